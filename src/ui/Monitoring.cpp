// Monitoring mode: the window becomes a read-only view of the shown camera
// and follows what other programs do to it, ten times a second and, on
// stacks that report changes, as soon as a change is reported.
//
// One monitoring tick reads each supported property once (value and AUTO
// state in one call) and takes the ranges the camera's binding already
// knows; the rows end up as a full rebuild would leave them.

#include "ui/Monitoring.h"

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/Widgets.h"
#include "ui/WindowState.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>

#include <vector>

namespace tavelo {

namespace {

const QString kMonitoringMessage = QStringLiteral(
    "Monitoring is now active. In this mode all controls are disabled, they only reflect what's happening to your "
    "cam from elsewhere. Click button above again to get back to normal");

} // namespace

Monitoring::Monitoring(MainWindowUi& ui, WindowState& state, CameraControl& camera, CameraRows& rows,
                       MonitoringHost& host, QWidget& window)
    : ui(ui), m_state(state), m_camera(camera), m_rows(rows), m_host(host), m_window(window) {}

Monitoring::~Monitoring() = default;

void Monitoring::toggle() {
    const bool on = ui.monitorButton->isChecked();
    if (on) {
        ui.monitorButton->setIcon(ownIcon("monitor-active.svg"));
        Dialogs::showMessage(&m_window, kMonitoringMessage);
        setTimerInterval(ui.monitorTimer, 100);
        watchCameraEvents();
    } else {
        ui.monitorButton->setIcon(ownIcon("monitor.svg"));
        setTimerInterval(ui.monitorTimer, 0);
        stopWatchingCameraEvents();
    }
    ui.rowsFrame->setEnabled(!on);
    const bool enabled = ui.rowsFrame->isEnabled();
    ui.toolBar->setEnabled(enabled);
    ui.profileBar->setEnabled(enabled);
    ui.cameraCombo->setEnabled(enabled);
}

void Monitoring::tick() {
    // A tick that comes while an earlier one shows a message waits for it;
    // one that comes while the rows are being rebuilt has nothing to add.
    if (m_tickRunning || m_rows.rebuilding())
        return;
    const QScopedValueRollback running(m_tickRunning, true);
    watchCameraEvents(); // the shown camera may have changed since the last tick
    if (const auto failure = m_rows.follow(QStringLiteral("MonitorTimerTimer")))
        cameraStoppedAnswering(*failure, true);
}

void Monitoring::follow(const QString& caller) {
    if (const auto failure = m_rows.follow(caller))
        cameraStoppedAnswering(*failure, false);
}

// A camera that stops answering (unplugged, taken by another program) ends
// monitoring, not the program: the other cameras' settings and unsaved state
// stay, and the window says the camera is gone as a failed slider change does.
void Monitoring::cameraStoppedAnswering(const CameraRows::ReadFailure& failure, bool afterRowRebuild) {
    setTimerInterval(ui.monitorTimer, 0);
    stopWatchingCameraEvents();
    const QString cameraName = QString::fromStdString(m_state.activeCameraRecord().name);
    if (afterRowRebuild) {
        // What the rebuild of the rows reports for a failing read.
        m_rows.showDriverReadMessage(cameraName, failure.property);
    }
    Dialogs::showMessage(&m_window,
                         QStringLiteral("Tavelo has encountered an issue with the camera driver of ") + cameraName +
                             QStringLiteral(" - the camera seems plugged in, but it is not reachable. If you use "
                                            "it in OBS, you may want to deactivate and activate it again."));
    if (ui.monitorButton->isChecked()) {
        ui.monitorButton->setChecked(false);
        toggle();
    }
    ui.disablePanel->show();
    ui.disablePanel->raise();
    ui.logPanel->addLogLine(QStringLiteral("Monitoring stopped: ") + cameraName +
                            QStringLiteral(" is not reachable (") + failure.problem + QStringLiteral(")"));
}

// Stacks that report changes (V4L2) give a descriptor that signals when the
// camera changed; monitoring then reads the camera at once. V4L2 signals its
// control events as priority data: waiting for "readable" there would wake
// the loop without end on a node that is not streaming.
void Monitoring::watchCameraEvents() {
    const int handle = m_state.cameraCount > 0 ? m_camera.cameraEventHandle(m_state.activeCamera).valueOr(-1) : -1;
    if (handle == m_cameraEventHandle && (handle < 0 || (m_cameraEvents && m_cameraEvents->isEnabled())))
        return;
    stopWatchingCameraEvents();
    m_cameraEventHandle = handle;
    if (handle < 0)
        return;
    const auto type =
        m_camera.cameraEventsArePriority(m_state.activeCamera) ? QSocketNotifier::Exception : QSocketNotifier::Read;
    m_cameraEvents = new QSocketNotifier(handle, type, this);
    connect(m_cameraEvents, &QSocketNotifier::activated, this, &Monitoring::takeCameraEvents);
}

void Monitoring::stopWatchingCameraEvents() {
    if (m_cameraEvents) {
        m_cameraEvents->setEnabled(false);
        m_cameraEvents->deleteLater();
        m_cameraEvents = nullptr;
    }
    m_cameraEventHandle = -1;
}

void Monitoring::takeCameraEvents() {
    const CameraResult<std::vector<ControlEvent>> taken = m_camera.takeCameraEvents(m_state.activeCamera);
    if (m_host.reportCameraFailure(taken))
        return;
    const std::vector<ControlEvent>& events = taken.value();
    if (!ui.monitorButton->isChecked() || m_tickRunning || events.empty())
        return;
    if (m_rows.rebuilding()) {
        // The rebuild reads the camera again from the start.
        m_rows.rebuildAgain();
        return;
    }
    const QScopedValueRollback running(m_tickRunning, true);
    for (const ControlEvent& event : events) {
        if (event.kind == ControlEvent::Kind::DeviceGone) {
            cameraStoppedAnswering({QString(), QStringLiteral("the device is gone")}, false);
            return;
        }
    }
    m_host.showOtherControlChanges(events);
    follow(QStringLiteral("CameraEvent"));
}

} // namespace tavelo
