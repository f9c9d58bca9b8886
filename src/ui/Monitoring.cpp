// Monitoring mode: the window becomes a read-only view of the shown camera
// and follows what other programs do to it, ten times a second and, on
// stacks that report changes, as soon as a change is reported.
//
// One monitoring tick reads each supported property once (value and AUTO
// state in one call) and takes the ranges the camera's binding already
// knows; the rows end up as a full rebuild would leave them.

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavelo {

namespace {

const QString kMonitoringMessage = QStringLiteral(
    "Monitoring is now active. In this mode all controls are disabled, they only reflect what's happening to your "
    "cam from elsewhere. Click button above again to get back to normal");

QString nameOf(PropNo no) {
    const auto* entry = catalogueEntry(no);
    return QString::fromLatin1(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
}

// Sets a flag for the life of the scope.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagScope() { m_flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
};

} // namespace

void MainWindow::toggleMonitoring() {
    const bool on = ui.monitorButton->isChecked();
    if (on) {
        ui.monitorButton->setIcon(ownIcon("monitor-active.svg"));
        Dialogs::showMessage(this, kMonitoringMessage);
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

void MainWindow::onMonitorTimeout() {
    // A tick that comes while an earlier one shows a message waits for it;
    // one that comes while the rows are being rebuilt has nothing to add.
    if (m_monitorTickRunning || m_rowsRebuilding)
        return;
    const FlagScope running(m_monitorTickRunning);
    watchCameraEvents(); // the shown camera may have changed since the last tick
    traceLog(QStringLiteral("-->   Entered MonitorTimerTimer"));
    std::optional<CameraReadFailure> failure;
    {
        const PaintFreeze batch(ui.mainPanel);
        clearRowsForReading();
        failure = readCameraIntoRows(QStringLiteral("MonitorTimerTimer"));
    }
    if (failure)
        cameraStoppedAnswering(*failure, true);
}

void MainWindow::followCamera(const QString& caller) {
    std::optional<CameraReadFailure> failure;
    {
        const PaintFreeze batch(ui.mainPanel);
        failure = readCameraIntoRows(caller);
    }
    if (failure)
        cameraStoppedAnswering(*failure, false);
}

// What a rebuild of the rows does before it reads the camera: AUTO boxes
// unchecked and hidden, rows faded by support, sliders hidden.
void MainWindow::clearRowsForReading() {
    const CameraRecord& data = activeCameraRecord();
    m_state.supportedRowCount = 0;
    {
        const FlagScope guard(m_state.settingAutoBox);
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            ui.row(no).autoBox->setChecked(false);
            ui.row(no).autoBox->hide();
        }
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        const bool supported = data.supported(no);
        row.container->setEnabled(supported);
        setOpacity(row.container, supported ? 1.0 : 0.2);
        if (supported)
            ++m_state.supportedRowCount;
        row.slider->hide();
    }
    ui.powerLineRow->setEnabled(data.supported(FrequencyProperty));
}

std::optional<MainWindow::CameraReadFailure> MainWindow::readCameraIntoRows(const QString& caller) {
    traceLog(QStringLiteral("-->   "));
    traceLog(QStringLiteral("-->   Entered ListenToOthers, called from ") + caller);
    traceLog(QStringLiteral("-->   ActiveCam : ") + QString::number(m_state.activeCamera + 1));
    const CameraRecord& data = activeCameraRecord();
    CameraControl& facade = m_facade;

    showLowLightRow();

    traceLog(QStringLiteral("-->   Setting trackbar values to current camera values"));
    // Values and AUTO states of every supported setting, in one batched read
    // where the camera's stack has one.
    std::vector<PropNo> supported;
    for (PropNo i = FirstProperty; i <= LastOrdinaryProperty; ++i)
        if (data.supported(i))
            supported.push_back(i);
    const std::vector<PropertyValue> readings = facade.readProperties(m_state.activeCamera, supported);
    std::size_t next = 0;
    for (PropNo i = FirstProperty; i <= LastOrdinaryProperty; ++i) {
        const ControlRow& row = ui.row(i);
        const QString name = nameOf(i);
        row.value->clear();
        if (!data.supported(i))
            continue;
        const PropertyValue& batched = readings[next++];
        PropertyReading current{batched.value, batched.flags};
        if (hr::failed(batched.result)) {
            // Asked alone, which says why it fails.
            const CameraResult<PropertyReading> alone = facade.readProperty(m_state.activeCamera, i);
            if (alone.driverFailed())
                return CameraReadFailure{name, QString::fromStdString(alone.message())};
            current = alone.valueOr(PropertyReading{-1, 0});
        }
        traceLog(QStringLiteral("-->   Setting trackbar value for ") + name + QStringLiteral(" to ") +
                 QString::number(current.value));
        row.value->setText(QString::number(current.value));
        // The range as the binding knows it: no driver call unless it changed.
        if (const CameraResult<PropertyRange> known = facade.knownPropertyRange(m_state.activeCamera, i);
            !known.driverFailed()) {
            const PropertyRange range = known.valueOr(PropertyRange{-1, -1, -1, 0});
            {
                const QSignalBlocker blocker(row.slider);
                row.slider->setMaximum(range.max);
                row.slider->setMinimum(range.min);
                row.slider->setSingleStep(std::max(1, range.step));
                // Ten steps, within int for a driver whose step is huge.
                const std::int64_t pageStep = std::int64_t{std::max(1, range.step)} * 10;
                row.slider->setPageStep(
                    static_cast<int>(std::min<std::int64_t>(pageStep, std::numeric_limits<int>::max())));
                row.slider->setValue(current.value);
            }
            row.slider->show();
            row.slider->setEnabled(true);
        } else {
            traceLog(QStringLiteral("############ sum ting ugly with ") + name);
            traceLog(QString());
        }
        if (i == prop::Exposure)
            row.value->setText(exposureText(current.value));
        if (data.autoCapable(i)) {
            {
                const FlagScope guard(m_state.settingAutoBox);
                row.autoBox->show();
            }
            traceLog(QStringLiteral("-->    Enabling AUTO for ") + name);
            if (current.inAuto()) {
                row.slider->setEnabled(false);
                traceLog(QStringLiteral("-->    Checking ") + row.autoBox->objectName());
                const FlagScope guard(m_state.settingAutoBox);
                row.autoBox->setChecked(true);
            } else {
                row.slider->setEnabled(true);
            }
        }
    }

    traceLog(QStringLiteral("-->    Special treatment of  ") + nameOf(FrequencyProperty));
    if (data.supported(FrequencyProperty)) {
        // A failing camera: the combo box keeps what it showed.
        if (const CameraResult<std::int32_t> hz = facade.cameraFrequency(m_state.activeCamera); !hz.driverFailed()) {
            const int item = hz.valueOr(-1) == 50 ? 0 : 1;
            const FlagScope guard(m_state.settingPowerLineCombo);
            ui.powerLineCombo->setCurrentIndex(item);
        }
        traceLog(QStringLiteral("-->    Done with special treatment of Power line Frequency"));
    }
    traceLog(QStringLiteral("-->   Done with setting trackbar values to current camera values"));
    readSortOrder(m_state.activeCamera);
    applyLocks(m_state.activeCamera);
    traceLog(QStringLiteral("-->   ListenToOthers exited"));
    return std::nullopt;
}

// A camera that stops answering (unplugged, taken by another program) ends
// monitoring, not the program: the other cameras' settings and unsaved state
// stay, and the window says the camera is gone as a failed slider change does.
void MainWindow::cameraStoppedAnswering(const CameraReadFailure& failure, bool afterRowRebuild) {
    setTimerInterval(ui.monitorTimer, 0);
    stopWatchingCameraEvents();
    const QString cameraName = QString::fromStdString(activeCameraRecord().name);
    if (afterRowRebuild) {
        // What the rebuild of the rows reports for a failing read.
        Dialogs::showMessage(this, QStringLiteral("Tavelo has encountered an issue with ") + cameraName +
                                       QStringLiteral("'s driver. It reports \"") + failure.property +
                                       QStringLiteral("\" to be supported, but when Tavelo tries to get the current ") +
                                       failure.property + QStringLiteral(" value it returns an exception"));
    }
    Dialogs::showMessage(this, QStringLiteral("Tavelo has encountered an issue with the camera driver of ") +
                                   cameraName +
                                   QStringLiteral(" - the camera seems plugged in, but it is not reachable. If you use "
                                                  "it in OBS, you may want to deactivate and activate it again."));
    if (ui.monitorButton->isChecked()) {
        ui.monitorButton->setChecked(false);
        toggleMonitoring();
    }
    ui.disablePanel->show();
    ui.disablePanel->raise();
    addLogLine(QStringLiteral("Monitoring stopped: ") + cameraName + QStringLiteral(" is not reachable (") +
               failure.problem + QStringLiteral(")"));
}

// Stacks that report changes (V4L2) give a descriptor that signals when the
// camera changed; monitoring then reads the camera at once. V4L2 signals its
// control events as priority data: waiting for "readable" there would wake
// the loop without end on a node that is not streaming.
void MainWindow::watchCameraEvents() {
    const int handle = m_state.cameraCount > 0 ? m_facade.cameraEventHandle(m_state.activeCamera).valueOr(-1) : -1;
    if (handle == m_cameraEventHandle && (handle < 0 || (m_cameraEvents && m_cameraEvents->isEnabled())))
        return;
    stopWatchingCameraEvents();
    m_cameraEventHandle = handle;
    if (handle < 0)
        return;
    const auto type =
        m_facade.cameraEventsArePriority(m_state.activeCamera) ? QSocketNotifier::Exception : QSocketNotifier::Read;
    m_cameraEvents = new QSocketNotifier(handle, type, this);
    connect(m_cameraEvents, &QSocketNotifier::activated, this, [this] { cameraEventsArrived(); });
}

void MainWindow::stopWatchingCameraEvents() {
    if (m_cameraEvents) {
        m_cameraEvents->setEnabled(false);
        m_cameraEvents->deleteLater();
        m_cameraEvents = nullptr;
    }
    m_cameraEventHandle = -1;
}

void MainWindow::cameraEventsArrived() {
    const CameraResult<std::vector<ControlEvent>> taken = m_facade.takeCameraEvents(m_state.activeCamera);
    if (showCameraFailure(taken))
        return;
    const std::vector<ControlEvent>& events = taken.value();
    if (!ui.monitorButton->isChecked() || m_monitorTickRunning || events.empty())
        return;
    if (m_rowsRebuilding) {
        // The rebuild reads the camera again from the start.
        m_rebuildRowsAgain = true;
        return;
    }
    const FlagScope running(m_monitorTickRunning);
    for (const ControlEvent& event : events) {
        if (event.kind == ControlEvent::Kind::DeviceGone) {
            cameraStoppedAnswering({QString(), QStringLiteral("the device is gone")}, false);
            return;
        }
    }
    followCamera(QStringLiteral("CameraEvent"));
}

} // namespace tavelo
