// The camera rows: the camera list, the camera change and the filling of
// the control rows from the camera.

#include "ui/CameraRows.h"
#include "camera/CameraControl.h"
#include "camera/CameraNames.h"
#include "profiles/StartupSteps.h"
#include "ui/Dialogs.h"
#include "ui/Icons.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/Widgets.h"
#include "ui/WindowApplyHost.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace tavelo {

namespace {

// The general floating-point text of a power of two: a plain integer for
// whole numbers, otherwise the shortest form.
QString generalText(double value) {
    // With up to 15 significant digits, 8.0 gives "8" and 0.5 gives "0.5", without trailing zeros.
    return QString::number(value, 'g', 15);
}

// The closed box shows the selected entry in the entry's own colour (red
// for a camera without settings). Only the active and inactive states: a
// disabled box still looks disabled.
void showSelectedEntryColour(QComboBox* combo) {
    // Without a current entry the data is an invalid variant, which cannot become a colour, so the
    // standard colour is used.
    const QVariant colour = combo->currentData(Qt::ForegroundRole);
    QPalette palette = combo->palette();
    // The standard colours come from the parent, because the box's own palette may still carry the
    // red set by an earlier call.
    const QPalette standard = combo->parentWidget() ? combo->parentWidget()->palette() : QPalette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (const QPalette::ColorRole role : {QPalette::ButtonText, QPalette::Text}) {
            palette.setColor(group, role,
                             colour.canConvert<QColor>() ? colour.value<QColor>() : standard.color(group, role));
        }
    }
    combo->setPalette(palette);
}

} // namespace

PropertySnapshot settingAsRead(std::int32_t value, bool inAuto) {
    PropertySnapshot setting;
    setting.value = value;
    setting.autoCapable = true;
    setting.autoOn = inAuto;
    setting.supported = true;
    return setting;
}

QString exposureText(std::int32_t value, ExposureUnit unit) {
    QString extra;
    if (unit == ExposureUnit::HundredMicroseconds) {
        // value * 100 µs
        if (value <= 0)
            extra = QStringLiteral("(0 s)");
        else if (value < 10000)
            extra = QStringLiteral("(1/") + QString::number(std::lround(10000.0 / value)) + QStringLiteral(" s)");
        else
            extra = QLatin1Char('(') + QString::number(value / 10000.0, 'g', 4) + QStringLiteral(" s)");
    } else {
        const float t = std::pow(2.0f, static_cast<float>(value));
        if (t < 1.0f)
            extra = QStringLiteral("(1/") + generalText(static_cast<double>(1.0f / t)) + QStringLiteral(" s)");
        else
            extra = QLatin1Char('(') + generalText(static_cast<double>(t)) + QStringLiteral(" s)");
    }
    return QString::number(value) + QLatin1Char(' ') + extra;
}

CameraRows::CameraRows(MainWindowUi& ui, WindowState& state, CameraControl& camera, CameraRowsHost& host,
                       QWidget& window)
    : ui(ui), m_state(state), m_camera(camera), m_host(host), m_window(window),
      m_lockClosed(ownPixmap("lock-closed.svg", 20, 20)), m_lockOpen(ownPixmap("lock-open.svg", 20, 20)) {}

QString CameraRows::exposureText(std::int32_t value) const {
    return tavelo::exposureText(value, m_camera.exposureUnit());
}

void CameraRows::knowSetting(PropNo no, const PropertySnapshot& setting) {
    if (m_state.activeCamera >= 0 && m_state.activeCamera < MaxCameras)
        m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)].know(no, setting);
}

void CameraRows::knowLowLight(const CameraResult<std::int32_t>& lowLight) {
    // As an undo step records it: a camera that fails the read has none.
    PropertySnapshot setting;
    setting.supported = !lowLight.driverFailed();
    setting.value = lowLight.driverFailed() ? 0 : lowLight.valueOr(-1);
    knowSetting(LowLightProperty, setting);
}

void CameraRows::traceLog(const QString& text) const {
    m_host.trace(text);
}

void CameraRows::addLogLine(const QString& text) {
    ui.logPanel->addLogLine(text);
}

std::int32_t CameraRows::fillCameraList() {
    traceLog(QStringLiteral("-->   Entered FillCamList"));
    m_state.rebuildingCameraList = true;
    m_state.cameraCount = std::min(m_camera.cameraCount(), static_cast<std::int32_t>(MaxCameras));
    traceLog(QStringLiteral("-->   NumCams : ") + QString::number(m_state.cameraCount));

    ui.cameraCombo->clear();
    int toSelect = -1;
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < m_state.cameraCount; ++i)
        names.push_back(m_camera.cameraIdentity(i, CameraIdentity::FriendlyName));
    const std::vector<std::string> labels = cameraListLabels(names);
    for (std::int32_t i = 0; i < m_state.cameraCount; ++i) {
        traceLog(QStringLiteral("-->   Retrieving friendly name of camera number ") + QString::number(i + 1));
        const QString name = QString::fromStdString(names[static_cast<std::size_t>(i)]);
        traceLog(QStringLiteral("-->   ") + QString::number(i + 1) + QStringLiteral(" : ") + name);
        ui.cameraCombo->addItem(QString::fromStdString(labels[static_cast<std::size_t>(i)]), name);
        CameraRecord& data = m_state.cameras[static_cast<std::size_t>(i)];
        data.activeProfile.clear();
        data.hasUnsavedChanges = false;
        data.name = name.toStdString();
        if (i == m_state.activeCamera)
            toSelect = i;
        m_host.clearUndoHistory();
    }

    traceLog(QString());
    traceLog(QStringLiteral("-->   Checking Support and Autocapabilities"));
    for (std::int32_t j = 0; j < m_state.cameraCount; ++j) {
        CameraRecord& data = m_state.cameras[static_cast<std::size_t>(j)];
        const QString cameraName = QString::fromStdString(data.name);
        data.support = probeCameraSupport(m_camera, j, [&](PropNo p) {
            traceLog(QStringLiteral("-->    ") + cameraName + QLatin1Char(' ') + propertyName(p) +
                     QStringLiteral(" is supported"));
        });
    }

    // A camera without any adjustable property is listed in red. The probe
    // above already asked every property, so its answer decides.
    for (std::int32_t i = 0; i < m_state.cameraCount; ++i) {
        const CameraRecord& data = m_state.cameras[static_cast<std::size_t>(i)];
        const bool configurable = hasAdjustableProperty(data.support);
        QFont font = ui.cameraCombo->font();
        font.setPixelSize(12);
        ui.cameraCombo->setItemData(i, font, Qt::FontRole);
        ui.cameraCombo->setItemData(i, QColor(configurable ? 0xFF000000u : 0xFFFF0000u), Qt::ForegroundRole);
    }

    // A camera that is listed but cannot be used says why, with the fix.
    for (const std::string& line : cameraProblemLines(m_camera, m_state.cameraCount)) {
        addLogLine(QString::fromStdString(line));
        ui.logPanel->show();
    }

    ui.cameraCombo->setCurrentIndex(toSelect);
    showSelectedEntryColour(ui.cameraCombo);
    m_state.rebuildingCameraList = false;
    traceLog(QString());
    traceLog(QStringLiteral("-->   FillCamList exited"));
    return m_state.cameraCount;
}

void CameraRows::showSelectedCamera() {
    traceLog(QStringLiteral(" ====> ComboBoxCamerasChange started "));
    showSelectedEntryColour(ui.cameraCombo);
    if (m_state.rebuildingCameraList)
        return;
    const int index = ui.cameraCombo->currentIndex();
    if (index < 0 || index >= MaxCameras)
        return; // the list was emptied
    m_state.activeCamera = index;
    addLogLine(QStringLiteral("Camera changed to ") +
               QString::fromStdString(m_camera.cameraIdentity(m_state.activeCamera, CameraIdentity::FriendlyName)));
    m_state.activeProfile = QString::fromStdString(m_state.activeCameraRecord().activeProfile);
    m_host.clearUndoHistory();
    m_host.showUndoState();
    m_host.showStoredRowOrder(m_state.activeCamera);
    applyLocks(m_state.activeCamera);
    if (!m_state.startupRunning)
        rebuild(QStringLiteral("ComboBoxCamerasChange"));
    m_host.showCameraProfiles();
}

// The low-light row from the camera: enabled and checked as the camera says,
// disabled when the camera has no low-light compensation.
void CameraRows::showLowLightRow(const PropertyValue* batched) {
    traceLog(QStringLiteral("-->   Special treatment of LowLightCompensation"));
    const QString lowLightName = propertyName(LowLightProperty);
    if (!m_state.activeCameraRecord().supported(LowLightProperty)) {
        ui.lowLightRow->setEnabled(false);
        // No tick left over from the camera shown before.
        ui.lowLightCheckBox->setChecked(false);
        traceLog(QStringLiteral("-->    ") + lowLightName + QStringLiteral(" is NOT supported"));
        return;
    }
    traceLog(QStringLiteral("-->    ") + lowLightName + QStringLiteral(" is supported, enabling control checkbox"));
    ui.lowLightRow->setEnabled(true);
    const CameraResult<std::int32_t> lowLight =
        batched && !hr::failed(batched->result) ? CameraResult<std::int32_t>(CameraControl::lowLightOn(batched->value))
                                                : m_camera.propertyValue(m_state.activeCamera, LowLightProperty);
    knowLowLight(lowLight);
    if (lowLight.driverFailed()) {
        ui.lowLightRow->setEnabled(false);
        ui.lowLightCheckBox->setChecked(false);
        traceLog(QStringLiteral("   ") + lowLightName + QStringLiteral(" is NOT supported"));
        return;
    }
    ui.lowLightCheckBox->setChecked(lowLight.valueOr(-1) == 1);
    traceLog(QStringLiteral("-->   Done with special treatment of LowLightCompensation"));
}

void CameraRows::rebuild(const QString& caller) {
    // A rebuild asked for while one runs (the pause some cameras need between
    // reads lets the window answer) makes the running one start again, from
    // the camera shown then.
    if (m_rebuilding) {
        m_rebuildAgain = true;
        return;
    }
    const QScopedValueRollback running(m_rebuilding, true);
    do {
        m_rebuildAgain = false;
    } while (!fillRowsFromCamera(caller) || m_rebuildAgain);
}

void CameraRows::clearRows() {
    const CameraRecord& data = m_state.activeCameraRecord();
    // What this pass reads is what the window knows from now on.
    if (m_state.activeCamera >= 0 && m_state.activeCamera < MaxCameras)
        m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)].forgetShown();
    m_state.supportedRowCount = 0;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        {
            const QSignalBlocker quiet(row.autoBox);
            row.autoBox->setChecked(false);
            row.autoBox->hide();
        }
        const bool supported = data.supported(no);
        row.container->setEnabled(supported);
        setOpacity(row.container, supported ? 1.0 : 0.2);
        if (supported) {
            traceLog(QStringLiteral("-->    ") + propertyName(no) + QStringLiteral(" is supported"));
            ++m_state.supportedRowCount;
        }
        row.slider->hide();
        row.value->clear();
        row.value->setToolTip(QString());
    }
    ui.powerLineRow->setEnabled(data.supported(FrequencyProperty));
}

void CameraRows::showRow(PropNo no, const PropertyReading& current) {
    const ControlRow& row = ui.row(no);
    const QString name = propertyName(no);
    traceLog(QStringLiteral("-->   Setting trackbar value for ") + name + QStringLiteral(" to ") +
             QString::number(current.value));
    row.value->setText(QString::number(current.value));
    knowSetting(no, settingAsRead(current.value, current.inAuto()));
    // The range as the binding knows it: no driver call unless it changed.
    if (const CameraResult<PropertyRange> known = m_camera.knownPropertyRange(m_state.activeCamera, no);
        !known.driverFailed()) {
        const PropertyRange range = known.valueOr(PropertyRange{-1, -1, -1, 0});
        {
            // Code sets the slider; only the user's changes go to the camera.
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
    if (no == prop::Exposure)
        row.value->setText(exposureText(current.value));
    const bool autoCapable = m_state.activeCameraRecord().autoCapable(no);
    {
        // Code sets the box; only the user's clicks go to the camera.
        const QSignalBlocker quiet(row.autoBox);
        row.autoBox->setVisible(autoCapable);
        row.autoBox->setChecked(autoCapable && current.inAuto());
    }
    if (autoCapable) {
        traceLog(QStringLiteral("-->    Enabling AUTO for ") + name +
                 (current.inAuto() ? QStringLiteral(", checked") : QString()));
        row.slider->setEnabled(!current.inAuto());
    }
}

void CameraRows::showPowerLine(std::int32_t hz) {
    knowSetting(FrequencyProperty, settingAsRead(hz, false));
    // Code sets the box; only the user's choice goes to the camera.
    const QSignalBlocker quiet(ui.powerLineCombo);
    ui.powerLineCombo->setCurrentIndex(hz == 50 ? 0 : 1);
    traceLog(QStringLiteral("-->    Done with special treatment of Power line Frequency"));
}

void CameraRows::finishPass() {
    traceLog(QStringLiteral("-->   Done with setting trackbar values to current camera values"));
    m_host.showStoredRowOrder(m_state.activeCamera);
    applyLocks(m_state.activeCamera);
}

bool CameraRows::fillRowsFromCamera(const QString& caller) {
    traceLog(QStringLiteral("-->   "));
    traceLog(QStringLiteral("-->   Entered CreateUI, called from ") + caller);
    PaintFreeze batch(ui.mainPanel);
    traceLog(QStringLiteral("-->   ActiveCam : ") + QString::number(m_state.activeCamera));
    const CameraRecord& data = m_state.activeCameraRecord();
    const QString cameraName = QString::fromStdString(data.name);

    clearRows();
    showLowLightRow();
    traceLog(QStringLiteral("-->   Setting trackbar values to current camera values"));

    const bool elgato = cameraName.toUpper().contains(QStringLiteral("ELGATO"));
    QString reading;       // the property being read, for the driver message
    QString failedReading; // the first setting the camera failed to read
    // A camera that is gone (or fails to give its frequency) ends the fill:
    // the log and a message say which setting could not be read.
    const auto readFailed = [&] {
        batch.end();
        addLogLine(cameraName + QStringLiteral(": ") + reading + QStringLiteral(" could not be read"));
        if (!m_host.startupPassRunning())
            showDriverReadMessage(cameraName, reading);
        traceLog(QStringLiteral("-->   CreateUI exited"));
        return true;
    };
    for (PropNo i = FirstProperty; i <= LastOrdinaryProperty; ++i) {
        const ControlRow& row = ui.row(i);
        const QString name = propertyName(i);
        if (!data.supported(i))
            continue;
        if (elgato) {
            // These cameras need a moment between reads; the window
            // keeps answering meanwhile.
            waitKeepingWindowAlive(std::chrono::milliseconds(150));
            if (m_rebuildAgain)
                return false;
        }
        reading = name;
        // One read gives the value and the AUTO state. A setting the
        // camera fails to read leaves its row saying so; the other rows
        // are filled all the same.
        const CameraResult<PropertyReading> answer = m_camera.readProperty(m_state.activeCamera, i);
        if (answer.cameraGone())
            return readFailed();
        if (answer.refused()) {
            showFailedRead(row, cameraName, name, QString::fromStdString(answer.message()));
            if (failedReading.isEmpty())
                failedReading = name;
            continue;
        }
        showRow(i, answer.valueOr(PropertyReading{-1, 0}));
    }

    reading = propertyName(FrequencyProperty);
    traceLog(QStringLiteral("-->    Special treatment of  ") + reading);
    if (data.supported(FrequencyProperty)) {
        const CameraResult<std::int32_t> hz = m_camera.cameraFrequency(m_state.activeCamera);
        if (hz.driverFailed())
            return readFailed();
        showPowerLine(hz.valueOr(-1));
    }
    finishPass();
    m_host.rowsShown(CameraRowsHost::RowsPass::Read);
    // The start-up pass goes on: the rows and the log say what failed.
    if (!failedReading.isEmpty() && !m_host.startupPassRunning()) {
        batch.end();
        showDriverReadMessage(cameraName, failedReading);
    }
    batch.end();
    traceLog(QStringLiteral("-->   CreateUI exited"));
    return true;
}

std::optional<CameraRows::ReadFailure> CameraRows::follow(const QString& caller) {
    traceLog(QStringLiteral("-->   "));
    traceLog(QStringLiteral("-->   Entered ListenToOthers, called from ") + caller);
    traceLog(QStringLiteral("-->   ActiveCam : ") + QString::number(m_state.activeCamera + 1));
    const PaintFreeze batch(ui.mainPanel);
    const CameraRecord& data = m_state.activeCameraRecord();

    clearRows();
    // Values and AUTO states of every supported setting, and the power-line
    // frequency and low light beside them, in one batched read where the
    // camera's stack has one: on V4L2 one read per control class.
    std::vector<PropNo> supported;
    for (PropNo i = FirstProperty; i <= LastOrdinaryProperty; ++i)
        if (data.supported(i))
            supported.push_back(i);
    const std::size_t ordinary = supported.size();
    for (const PropNo special : {FrequencyProperty, LowLightProperty})
        if (data.supported(special))
            supported.push_back(special);
    const std::vector<PropertyValue> readings = m_camera.readProperties(m_state.activeCamera, supported);
    const auto batchedReading = [&](PropNo no) -> const PropertyValue* {
        for (std::size_t k = ordinary; k < supported.size(); ++k)
            if (supported[k] == no)
                return &readings[k];
        return nullptr;
    };
    showLowLightRow(batchedReading(LowLightProperty));
    traceLog(QStringLiteral("-->   Setting trackbar values to current camera values"));
    for (std::size_t next = 0; next < ordinary; ++next) {
        const PropNo no = supported[next];
        const PropertyValue& batched = readings[next];
        PropertyReading current{batched.value, batched.flags};
        if (hr::failed(batched.result)) {
            // Asked alone, which says why it fails.
            const CameraResult<PropertyReading> alone = m_camera.readProperty(m_state.activeCamera, no);
            if (alone.driverFailed())
                return ReadFailure{propertyName(no), QString::fromStdString(alone.message())};
            current = alone.valueOr(PropertyReading{-1, 0});
        }
        showRow(no, current);
    }

    traceLog(QStringLiteral("-->    Special treatment of  ") + propertyName(FrequencyProperty));
    // A failing camera: the combo box keeps what it showed.
    if (data.supported(FrequencyProperty)) {
        // A failed batched answer is asked alone.
        const PropertyValue* batched = batchedReading(FrequencyProperty);
        const CameraResult<std::int32_t> hz =
            batched && !hr::failed(batched->result)
                ? CameraResult<std::int32_t>(CameraControl::frequencyHz(batched->value))
                : m_camera.cameraFrequency(m_state.activeCamera);
        if (!hz.driverFailed())
            showPowerLine(hz.valueOr(-1));
    }
    finishPass();
    m_host.rowsShown(CameraRowsHost::RowsPass::Followed);
    traceLog(QStringLiteral("-->   ListenToOthers exited"));
    return std::nullopt;
}

void CameraRows::showFailedRead(const ControlRow& row, const QString& cameraName, const QString& setting,
                                const QString& error) {
    row.value->setText(QStringLiteral("Error"));
    row.value->setToolTip(setting + QStringLiteral(" could not be read: ") + error);
    row.slider->hide();
    const QString line =
        cameraName + QStringLiteral(": ") + setting + QStringLiteral(" could not be read (") + error + QLatin1Char(')');
    // The start-up pass builds a camera's rows more than once: one line for each failure.
    if (m_host.startupPassRunning() && m_failedReadsLogged.contains(line))
        return;
    m_failedReadsLogged.insert(line);
    addLogLine(line);
}

void CameraRows::showDriverReadMessage(const QString& cameraName, const QString& setting) {
    Dialogs::showMessage(&m_window,
                         QStringLiteral("Tavelo has encountered an issue with ") + cameraName +
                             QStringLiteral("'s driver. It reports \"") + setting +
                             QStringLiteral("\" to be supported, but when Tavelo tries to get the current ") + setting +
                             QStringLiteral(" value it returns an exception"));
}

void CameraRows::onPowerLineComboChanged() {
    if (m_host.reportCameraFailure(
            m_camera.setCameraFrequency(m_state.activeCamera, ui.powerLineCombo->currentIndex() != 0 ? 60 : 50)))
        return;
    // The box shows what the camera then holds.
    const CameraResult<std::int32_t> hz = m_camera.cameraFrequency(m_state.activeCamera);
    if (m_host.reportCameraFailure(hz))
        return;
    showPowerLine(hz.valueOr(-1));
    m_host.recordChange();
}

void CameraRows::onLowLightCheckBoxClicked() {
    // The box has already toggled: its new state is what the user asked for.
    // A refusal is no failure here: the box keeps what the user asked for.
    static_cast<void>(
        m_camera.setPropertyValue(m_state.activeCamera, LowLightProperty, ui.lowLightCheckBox->isChecked() ? 1 : 0));
    // The undo step records what the camera then holds.
    knowLowLight(m_camera.propertyValue(m_state.activeCamera, LowLightProperty));
    m_host.recordChange();
}

} // namespace tavelo
