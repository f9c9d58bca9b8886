// Force mode: the profile selected in the profile bar is applied to the shown
// camera again every 400 ms, so that what other programs change is put back;
// the force button and the caption blink while it is on.

#include "ui/ForceMode.h"

#include "camera/CameraControl.h"
#include "ui/CameraRows.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

namespace {

const QString kForceSuffix = QStringLiteral(" *** force mode ***");

} // namespace

ForceMode::ForceMode(MainWindowUi& ui, WindowState& state, CameraControl& camera, CameraRows& rows, ForceModeHost& host,
                     QWidget& window)
    : ui(ui), m_state(state), m_camera(camera), m_rows(rows), m_host(host), m_window(window) {}

void ForceMode::toggle() {
    if (ui.forceButton->isChecked()) {
        if (ui.profileCombo->currentIndex() < 0) {
            Dialogs::showMessage(&m_window, QStringLiteral("No profile selected to be forced repeatedly"));
            ui.forceButton->setChecked(false);
            return;
        }
        Dialogs::showMessage(&m_window,
                             QStringLiteral("Be advised: the experimental \"force mode\" is now active. Tavelo "
                                            "will set the active camera to the selected profile every 400 msec"));
        m_captionBase = m_window.windowTitle();
        m_secondPicture = false;
        m_matchedCamera = -1;
        watchCameraEvents();
        ui.forceTimer->start();
        ui.forceBlinkTimer->start();
        return;
    }
    ui.forceButton->setIcon(ownIcon("force.svg"));
    m_secondPicture = false;
    m_previousTickLines.clear();
    ui.forceBlinkTimer->stop();
    ui.forceTimer->stop();
    stopWatchingCameraEvents();
    m_window.setWindowTitle(m_captionBase);
}

void ForceMode::tick() {
    // A tick that comes while an earlier one still loads (or shows a message),
    // or while the rows are being rebuilt, waits for it.
    if (m_tickRunning || m_rows.rebuilding())
        return;
    watchCameraEvents(); // the camera shown may have changed since the last tick
    if (nothingNewSinceLastTick())
        return;
    m_tickRunning = true;
    m_tickLines.clear();
    const auto done = qScopeGuard([this] {
        m_tickRunning = false;
        m_tickLogging = false;
        m_previousTickLines = m_tickLines;
    });
    // One reading of the camera serves the check, the comparison with the
    // profile and the rows, as long as nothing is written.
    const CameraControl::ReadingPass readingPass(m_camera);
    // A camera that stopped answering (unplugged, taken by another program)
    // ends force mode: applying the profile again would show the driver's
    // message on every tick and leave no moment to release the button.
    if (const std::optional<QString> problem = unreachableCamera()) {
        const QString cameraName = QString::fromStdString(m_state.activeCameraRecord().name);
        ui.forceButton->setChecked(false);
        toggle();
        m_host.reportCameraGone(CameraOutcome::failure(CameraFailure::CameraGone, problem->toStdString()));
        ui.logPanel->addLogLine(QStringLiteral("Force mode stopped: ") + cameraName +
                                QStringLiteral(" is not reachable (") + *problem + QStringLiteral(")"));
        return;
    }
    // Whatever camera is shown now gets the selected profile, as far as it
    // differs from it: a camera that already matches is only read. A setting
    // the camera keeps refusing is logged on the first tick only, and again
    // once it was applied and then fails anew.
    m_tickLogging = true;
    m_host.applySelectedProfileDifferences();
    m_matchedCamera = m_state.activeCamera;
    m_matchedProfile = ui.profileCombo->currentText();
}

bool ForceMode::nothingNewSinceLastTick() const {
    return m_cameraEvents && m_eventCamera == m_state.activeCamera && m_matchedCamera == m_state.activeCamera &&
           m_matchedProfile == ui.profileCombo->currentText();
}

void ForceMode::cameraChangedInWindow() {
    m_matchedCamera = -1;
}

void ForceMode::watchCameraEvents() {
    if (!ui.forceButton->isChecked() || m_state.cameraCount <= 0) {
        stopWatchingCameraEvents();
        return;
    }
    const CamIndex cam = m_state.activeCamera;
    if (m_cameraEvents && m_eventCamera == cam)
        return;
    stopWatchingCameraEvents();
    // Events that also report force mode's own writes would wake it after
    // each one: the ticks stay there.
    if (m_camera.cameraEventsIncludeOwnChanges(cam))
        return;
    const int handle = m_camera.cameraEventHandle(cam).valueOr(-1);
    if (handle < 0)
        return;
    const auto type = m_camera.cameraEventsArePriority(cam) ? QSocketNotifier::Exception : QSocketNotifier::Read;
    m_cameraEvents = new QSocketNotifier(handle, type, this);
    m_eventCamera = cam;
    connect(m_cameraEvents, &QSocketNotifier::activated, this, &ForceMode::takeCameraEvents);
}

void ForceMode::stopWatchingCameraEvents() {
    if (m_cameraEvents) {
        m_cameraEvents->setEnabled(false);
        m_cameraEvents->deleteLater();
        m_cameraEvents = nullptr;
    }
    m_eventCamera = -1;
    m_matchedCamera = -1;
}

// A change another program made to the camera shown: the profile goes back
// at once (where it differs, so only what was changed is written).
void ForceMode::takeCameraEvents() {
    // Taken whatever comes next, or the handle would stay signalled.
    static_cast<void>(m_camera.takeCameraEvents(m_eventCamera));
    m_matchedCamera = -1;
    if (m_eventCamera == m_state.activeCamera && !m_tickRunning)
        tick();
}

bool ForceMode::logsLoadLine(const QString& text) {
    if (!m_tickLogging)
        return true;
    m_tickLines << text;
    return !m_previousTickLines.contains(text);
}

std::optional<QString> ForceMode::unreachableCamera() {
    if (m_state.cameraCount <= 0)
        return std::nullopt;
    const CameraRecord& data = m_state.activeCameraRecord();
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        if (!data.supported(no))
            continue;
        const CameraResult<PropertyReading> reading = m_camera.readProperty(m_state.activeCamera, no);
        if (reading.driverFailed())
            return QString::fromStdString(reading.message());
        return std::nullopt;
    }
    return std::nullopt; // nothing to ask
}

void ForceMode::blink() {
    m_secondPicture = !m_secondPicture;
    if (m_secondPicture) {
        ui.forceButton->setIcon(ownIcon("force-active.svg"));
        m_window.setWindowTitle(m_captionBase + kForceSuffix);
    } else {
        ui.forceButton->setIcon(ownIcon("force.svg"));
        m_window.setWindowTitle(m_captionBase);
    }
}

} // namespace tavelo
