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
#include "ui/TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QSocketNotifier>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

namespace {

const QString kMonitoringMessage = QStringLiteral(
    "Monitoring is now active. In this mode all controls are disabled, they only reflect what's happening to your "
    "cam from elsewhere. Click button above again to get back to normal");

QString nameOf(PropNo no) {
    const auto* entry = catalogueEntry(no);
    return QString::fromLatin1(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
}

// No repaint of the widget until the pass ends, also when it ends early.
class BatchUpdate {
public:
    explicit BatchUpdate(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
    }
    ~BatchUpdate() { m_widget->setUpdatesEnabled(m_was); }
    BatchUpdate(const BatchUpdate&) = delete;
    BatchUpdate& operator=(const BatchUpdate&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};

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

void TForm1::Button15Click() {
    const bool on = ui.Button15->isChecked();
    if (on) {
        ui.Button15->setIcon(ownIcon("monitor-active.svg"));
        Dialogs::showMessage(this, kMonitoringMessage);
        setTimerInterval(ui.MonitorTimer, 100);
        watchCameraEvents();
    } else {
        ui.Button15->setIcon(ownIcon("monitor.svg"));
        setTimerInterval(ui.MonitorTimer, 0);
        stopWatchingCameraEvents();
    }
    ui.ProdRectangle->setEnabled(!on);
    const bool enabled = ui.ProdRectangle->isEnabled();
    ui.Layout9->setEnabled(enabled);
    ui.LayoutClassicButtons->setEnabled(enabled);
    ui.ComboBoxCameras->setEnabled(enabled);
}

void TForm1::MonitorTimerTimer() {
    // A tick that comes while an earlier one shows a message waits for it.
    if (m_monitorTickRunning)
        return;
    const FlagScope running(m_monitorTickRunning);
    watchCameraEvents(); // the shown camera may have changed since the last tick
    Userlog(QStringLiteral("-->   Entered MonitorTimerTimer"));
    std::optional<CameraReadFailure> failure;
    {
        const BatchUpdate batch(ui.ClassicPanel);
        clearRowsForReading();
        failure = readCameraIntoRows(QStringLiteral("MonitorTimerTimer"));
    }
    if (failure)
        cameraStoppedAnswering(*failure, true);
}

void TForm1::ListenToOthers(const QString& caller) {
    std::optional<CameraReadFailure> failure;
    {
        const BatchUpdate batch(ui.ClassicPanel);
        failure = readCameraIntoRows(caller);
    }
    if (failure)
        cameraStoppedAnswering(*failure, false);
}

// What a rebuild of the rows does before it reads the camera: AUTO boxes
// unchecked and hidden, rows faded by support, sliders hidden.
void TForm1::clearRowsForReading() {
    const TCameraData& data = activeCameraData();
    SupportedRowCount = 0;
    {
        const FlagScope guard(Global_Auto_change);
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            ui.row(no).autoBox->setChecked(false);
            ui.row(no).autoBox->hide();
        }
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        const bool supported = data.supported(no);
        row.layout->setEnabled(supported);
        setOpacity(row.layout, supported ? 1.0 : 0.2);
        if (supported)
            ++SupportedRowCount;
        row.trackBar->hide();
    }
    ui.FrequencyMasterLayout->setEnabled(data.supported(FrequencyProperty));
}

std::optional<TForm1::CameraReadFailure> TForm1::readCameraIntoRows(const QString& caller) {
    Userlog(QStringLiteral("-->   "));
    Userlog(QStringLiteral("-->   Entered ListenToOthers, called from ") + caller);
    Userlog(QStringLiteral("-->   ActiveCam : ") + QString::number(ActiveCam + 1));
    const TCameraData& data = activeCameraData();
    auto& facade = cameraControl();

    showLowLightRow();

    Userlog(QStringLiteral("-->   Setting trackbar values to current camera values"));
    for (PropNo i = FirstProperty; i <= LastOrdinaryProperty; ++i) {
        const ControlRow& row = ui.row(i);
        const QString name = nameOf(i);
        row.value->clear();
        if (!data.supported(i))
            continue;
        PropertyReading current;
        try {
            // Value and AUTO state in one driver call.
            current = facade.ReadProperty(ActiveCam, i).value_or(PropertyReading{-1, 0});
        } catch (const std::exception& e) {
            return CameraReadFailure{name, QString::fromStdString(e.what())};
        }
        Userlog(QStringLiteral("-->   Setting trackbar value for ") + name + QStringLiteral(" to ") +
                QString::number(current.value));
        try {
            row.value->setText(QString::number(current.value));
            // The range as the binding knows it: no driver call unless it changed.
            const TFRange range = facade.GetKnownPropertyRange(ActiveCam, i).value_or(TFRange{-1, -1, -1, 0});
            {
                const QSignalBlocker blocker(row.trackBar);
                row.trackBar->setMaximum(range.Max);
                row.trackBar->setMinimum(range.Min);
                row.trackBar->setSingleStep(std::max(1, range.Delta));
                row.trackBar->setPageStep(std::max(1, range.Delta) * 10);
                row.trackBar->setValue(current.value);
            }
            row.trackBar->show();
            row.trackBar->setEnabled(true);
        } catch (const std::exception&) {
            Userlog(QStringLiteral("############ sum ting ugly with ") + name);
            Userlog(QString());
        }
        if (i == prop::Exposure)
            row.value->setText(exposureText(current.value));
        if (data.autoCapable(i)) {
            {
                const FlagScope guard(Global_Auto_change);
                row.autoBox->show();
            }
            Userlog(QStringLiteral("-->    Enabling AUTO for ") + name);
            if (current.inAuto()) {
                row.trackBar->setEnabled(false);
                Userlog(QStringLiteral("-->    Checking ") + row.autoBox->objectName());
                const FlagScope guard(Global_Auto_change);
                row.autoBox->setChecked(true);
            } else {
                row.trackBar->setEnabled(true);
            }
        }
    }

    Userlog(QStringLiteral("-->    Special treatment of  ") + nameOf(FrequencyProperty));
    if (data.supported(FrequencyProperty)) {
        try {
            const int item = facade.GetCameraFrequency(ActiveCam) == 50 ? 0 : 1;
            const FlagScope guard(Global_ComboBox3_change);
            ui.ComboBox3->setCurrentIndex(item);
        } catch (const std::exception&) {
            // The combo box keeps what it showed.
        }
        Userlog(QStringLiteral("-->    Done with special treatment of Power line Frequency"));
    }
    Userlog(QStringLiteral("-->   Done with setting trackbar values to current camera values"));
    ReadSortOrder(ActiveCam);
    ApplyLocks(ActiveCam);
    Userlog(QStringLiteral("-->   ListenToOthers exited"));
    return std::nullopt;
}

// A camera that stops answering (unplugged, taken by another program) ends
// monitoring, not the program: the other cameras' settings and unsaved state
// stay, and the window says the camera is gone as a failed slider change does.
void TForm1::cameraStoppedAnswering(const CameraReadFailure& failure, bool afterRowRebuild) {
    setTimerInterval(ui.MonitorTimer, 0);
    stopWatchingCameraEvents();
    const QString cameraName = QString::fromStdString(activeCameraData().CamName);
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
    if (ui.Button15->isChecked()) {
        ui.Button15->setChecked(false);
        Button15Click();
    }
    ui.DisablePanel->show();
    ui.DisablePanel->raise();
    SetLastmessage(QStringLiteral("Monitoring stopped: ") + cameraName + QStringLiteral(" is not reachable (") +
                   failure.problem + QStringLiteral(")"));
}

// Stacks that report changes (V4L2) give a descriptor that becomes readable
// when the camera changed; monitoring then reads the camera at once.
void TForm1::watchCameraEvents() {
    const int handle = NumCams > 0 ? cameraControl().CameraEventHandle(ActiveCam) : -1;
    if (handle == m_cameraEventHandle && (handle < 0 || (m_cameraEvents && m_cameraEvents->isEnabled())))
        return;
    stopWatchingCameraEvents();
    m_cameraEventHandle = handle;
    if (handle < 0)
        return;
    m_cameraEvents = new QSocketNotifier(handle, QSocketNotifier::Read, this);
    connect(m_cameraEvents, &QSocketNotifier::activated, this, [this] { guarded([this] { cameraEventsArrived(); }); });
}

void TForm1::stopWatchingCameraEvents() {
    if (m_cameraEvents) {
        m_cameraEvents->setEnabled(false);
        m_cameraEvents->deleteLater();
        m_cameraEvents = nullptr;
    }
    m_cameraEventHandle = -1;
}

void TForm1::cameraEventsArrived() {
    const std::vector<ControlEvent> events = cameraControl().TakeCameraEvents(ActiveCam);
    if (!ui.Button15->isChecked() || m_monitorTickRunning || events.empty())
        return;
    const FlagScope running(m_monitorTickRunning);
    for (const ControlEvent& event : events) {
        if (event.kind == ControlEvent::Kind::DeviceGone) {
            cameraStoppedAnswering({QString(), QStringLiteral("the device is gone")}, false);
            return;
        }
    }
    ListenToOthers(QStringLiteral("CameraEvent"));
}

} // namespace tavelo
