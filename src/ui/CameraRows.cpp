// The camera list, the camera change and the filling of the control rows
// from the camera.

#include "camera/CameraControl.h"
#include "camera/CameraErrors.h"
#include "camera/CameraNames.h"
#include "profiles/StartupSteps.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"
#include "ui/Widgets.h"
#include "ui/WindowApplyHost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPalette>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tavelo {

namespace {

QString nameOf(PropNo no) {
    const auto* entry = catalogueEntry(no);
    return QString::fromLatin1(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
}

// The general floating-point text of a power of two: a plain integer for
// whole numbers, otherwise the shortest form.
QString generalText(double value) {
    return QString::number(value, 'g', 15);
}

// The closed box shows the selected entry in the entry's own colour (red
// for a camera without settings). Only the active and inactive states: a
// disabled box still looks disabled.
void showSelectedEntryColour(QComboBox* combo) {
    const QVariant colour = combo->currentData(Qt::ForegroundRole);
    QPalette palette = combo->palette();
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

QString MainWindow::exposureText(std::int32_t value) const {
    QString extra;
    if (m_facade.exposureUnit() == ExposureUnit::HundredMicroseconds) {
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

std::int32_t MainWindow::fillCameraList() {
    traceLog(QStringLiteral("-->   Entered FillCamList"));
    m_state.rebuildingCameraList = true;
    m_state.cameraCount = std::min(m_facade.cameraCount(), static_cast<std::int32_t>(MaxCameras));
    traceLog(QStringLiteral("-->   NumCams : ") + QString::number(m_state.cameraCount));

    ui.cameraCombo->clear();
    int toSelect = -1;
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < m_state.cameraCount; ++i)
        names.push_back(m_facade.cameraIdentity(i, CameraIdentity::FriendlyName));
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
        resetUndo();
    }

    traceLog(QString());
    traceLog(QStringLiteral("-->   Checking Support and Autocapabilities"));
    for (std::int32_t j = 0; j < m_state.cameraCount; ++j) {
        CameraRecord& data = m_state.cameras[static_cast<std::size_t>(j)];
        const QString cameraName = QString::fromStdString(data.name);
        data.support = probeCameraSupport(m_facade, j, [&](PropNo p) {
            traceLog(QStringLiteral("-->    ") + cameraName + QLatin1Char(' ') + nameOf(p) +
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
    for (const std::string& line : cameraProblemLines(m_facade, m_state.cameraCount)) {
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

void MainWindow::showSelectedCamera() {
    traceLog(QStringLiteral(" ====> ComboBoxCamerasChange started "));
    showSelectedEntryColour(ui.cameraCombo);
    if (m_state.rebuildingCameraList)
        return;
    const int index = ui.cameraCombo->currentIndex();
    if (index < 0 || index >= MaxCameras)
        return; // the list was emptied
    m_state.activeCamera = index;
    addLogLine(QStringLiteral("Camera changed to ") +
               QString::fromStdString(m_facade.cameraIdentity(m_state.activeCamera, CameraIdentity::FriendlyName)));
    m_state.activeProfile = QString::fromStdString(activeCameraRecord().activeProfile);
    resetUndo();
    updateUndoColours();
    readSortOrder(m_state.activeCamera);
    applyLocks(m_state.activeCamera);
    if (!m_state.startupRunning)
        rebuildRows(QStringLiteral("ComboBoxCamerasChange"));
    fillProfileList();
}

// The low-light row from the camera: enabled and checked as the camera says,
// disabled when the camera has no low-light compensation.
void MainWindow::showLowLightRow() {
    traceLog(QStringLiteral("-->   Special treatment of LowLightCompensation"));
    const QString lowLightName = nameOf(LowLightProperty);
    if (!activeCameraRecord().supported(LowLightProperty)) {
        ui.lowLightRow->setEnabled(false);
        // No tick left over from the camera shown before.
        ui.lowLightCheckBox->setChecked(false);
        traceLog(QStringLiteral("-->    ") + lowLightName + QStringLiteral(" is NOT supported"));
        return;
    }
    traceLog(QStringLiteral("-->    ") + lowLightName + QStringLiteral(" is supported, enabling control checkbox"));
    ui.lowLightRow->setEnabled(true);
    const CameraResult<std::int32_t> lowLight = m_facade.propertyValue(m_state.activeCamera, LowLightProperty);
    if (lowLight.driverFailed()) {
        ui.lowLightRow->setEnabled(false);
        ui.lowLightCheckBox->setChecked(false);
        traceLog(QStringLiteral("   ") + lowLightName + QStringLiteral(" is NOT supported"));
        return;
    }
    ui.lowLightCheckBox->setChecked(lowLight.valueOr(-1) == 1);
}

void MainWindow::rebuildRows(const QString& caller) {
    // A rebuild asked for while one runs (the pause some cameras need between
    // reads lets the window answer) makes the running one start again, from
    // the camera shown then.
    if (m_rowsRebuilding) {
        m_rebuildRowsAgain = true;
        return;
    }
    m_rowsRebuilding = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_rowsRebuilding};
    do {
        m_rebuildRowsAgain = false;
    } while (!fillRowsFromCamera(caller) || m_rebuildRowsAgain);
}

bool MainWindow::fillRowsFromCamera(const QString& caller) {
    traceLog(QStringLiteral("-->   "));
    traceLog(QStringLiteral("-->   Entered CreateUI, called from ") + caller);
    PaintFreeze batch(ui.mainPanel);
    traceLog(QStringLiteral("-->   ActiveCam : ") + QString::number(m_state.activeCamera));
    m_state.supportedRowCount = 0;
    const CameraRecord& data = activeCameraRecord();
    const QString cameraName = QString::fromStdString(data.name);

    traceLog(QStringLiteral("-->   Disabling all AUTO"));
    m_state.settingAutoBox = true;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        ui.row(no).autoBox->setChecked(false);
        ui.row(no).autoBox->hide();
    }
    traceLog(QStringLiteral("-->   Disabling all AUTO - done"));
    m_state.settingAutoBox = false;

    traceLog(QStringLiteral("-->   Enbling supported layouts"));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        if (data.supported(no)) {
            row.container->setEnabled(true);
            setOpacity(row.container, 1.0);
            traceLog(QStringLiteral("-->    ") + nameOf(no) + QStringLiteral(" is supported"));
            ++m_state.supportedRowCount;
        } else {
            row.container->setEnabled(false);
            setOpacity(row.container, 0.2);
        }
    }
    traceLog(QStringLiteral("-->   Enbling supported layouts - done"));

    showLowLightRow();
    traceLog(QStringLiteral("-->   Done with special treatment of LowLightCompensation"));

    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).slider->hide();
    traceLog(QStringLiteral("-->   Setting trackbar values to current camera values"));

    const bool elgato = cameraName.toUpper().contains(QStringLiteral("ELGATO"));
    QString reading;       // the property being read, for the driver message
    QString failedReading; // the first setting the camera failed to read
    // A camera that is gone (or fails to give its frequency) ends the fill:
    // the log and a message say which setting could not be read.
    const auto readFailed = [&] {
        m_state.settingAutoBox = false;
        m_state.settingPowerLineCombo = false;
        batch.end();
        addLogLine(cameraName + QStringLiteral(": ") + reading + QStringLiteral(" could not be read"));
        if (!m_startupPassRunning)
            showDriverReadMessage(cameraName, reading);
        batch.end();
        traceLog(QStringLiteral("-->   CreateUI exited"));
        return true;
    };
    {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            if (data.supported(no))
                traceLog(cameraName + QStringLiteral(": ") + nameOf(no) + QStringLiteral(", is supported"));

        for (PropNo i = FirstProperty; i <= LastOrdinaryProperty; ++i) {
            const ControlRow& row = ui.row(i);
            const QString name = nameOf(i);
            traceLog(QStringLiteral("-------------------> I = ") + QString::number(i));
            row.value->clear();
            row.value->setToolTip(QString());
            if (!data.supported(i))
                continue;
            if (elgato) {
                // These cameras need a moment between reads; the window
                // keeps answering meanwhile.
                waitKeepingWindowAlive(std::chrono::milliseconds(150));
                if (m_rebuildRowsAgain) {
                    m_state.settingAutoBox = false;
                    return false;
                }
            }
            reading = name;
            // One read gives the value and the AUTO state. A setting the
            // camera fails to read leaves its row saying so; the other rows
            // are filled all the same.
            const CameraResult<PropertyReading> answer = m_facade.readProperty(m_state.activeCamera, i);
            if (answer.cameraGone())
                return readFailed();
            if (answer.refused()) {
                showFailedRead(row, cameraName, name, QString::fromStdString(answer.message()));
                if (failedReading.isEmpty())
                    failedReading = name;
                continue;
            }
            const PropertyReading current = answer.valueOr(PropertyReading{-1, 0});
            const std::int32_t value = current.value;
            traceLog(QStringLiteral("-->   Setting trackbar value for ") + name + QStringLiteral(" to ") +
                     QString::number(value));
            traceLog(QString());
            traceLog(QLatin1Char(' ') + name + QStringLiteral(" made visible"));
            row.value->setText(QString::number(value));
            // The range as the binding knows it: no driver call unless it changed.
            const CameraResult<PropertyRange> known = m_facade.knownPropertyRange(m_state.activeCamera, i);
            if (known.driverFailed()) {
                traceLog(QStringLiteral("############ sum ting ugly with ") + name);
                traceLog(QString());
            } else {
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
                    traceLog(QLatin1Char(' ') + name + QStringLiteral(", value before =") + QString::number(value));
                    row.slider->setValue(value);
                }
                row.slider->show();
                row.slider->setEnabled(true);
            }
            if (i == prop::Exposure) {
                traceLog(QStringLiteral("-->     Special treatment of  ") + name);
                const QString text = exposureText(value);
                traceLog(QStringLiteral("-->     Done with special treatment of Exposure - extra info is ") +
                         text.mid(text.indexOf(QLatin1Char(' ')) + 1));
                row.value->setText(text);
            }
            if (data.autoCapable(i)) {
                m_state.settingAutoBox = true;
                row.autoBox->show();
                traceLog(QStringLiteral("-->    Enabling AUTO for ") + name);
                m_state.settingAutoBox = false;
                if (current.inAuto()) {
                    row.slider->setEnabled(false);
                    traceLog(QStringLiteral("-->    Checking ") + row.autoBox->objectName());
                    m_state.settingAutoBox = true;
                    row.autoBox->setChecked(true);
                    m_state.settingAutoBox = false;
                } else {
                    row.slider->setEnabled(true);
                }
            }
        }

        reading = nameOf(FrequencyProperty);
        traceLog(QStringLiteral("-->    Special treatment of  ") + reading);
        if (data.supported(FrequencyProperty)) {
            ui.powerLineRow->setEnabled(true);
            const CameraResult<std::int32_t> hz = m_facade.cameraFrequency(m_state.activeCamera);
            if (hz.driverFailed())
                return readFailed();
            const int item = hz.valueOr(-1) == 50 ? 0 : 1;
            m_state.settingPowerLineCombo = true;
            ui.powerLineCombo->setCurrentIndex(item);
            m_state.settingPowerLineCombo = false;
            traceLog(QStringLiteral("-->    Done with special treatment of Power line Frequency"));
        } else {
            ui.powerLineRow->setEnabled(false);
        }
        traceLog(QStringLiteral("-->   Done with setting trackbar values to current camera values"));
        readSortOrder(m_state.activeCamera);
        applyLocks(m_state.activeCamera);
        // The start-up pass goes on: the rows and the log say what failed.
        if (!failedReading.isEmpty() && !m_startupPassRunning) {
            batch.end();
            showDriverReadMessage(cameraName, failedReading);
        }
    }
    batch.end();
    traceLog(QStringLiteral("-->   CreateUI exited"));
    return true;
}

void MainWindow::showFailedRead(const ControlRow& row, const QString& cameraName, const QString& setting,
                                const QString& error) {
    row.value->setText(QStringLiteral("Error"));
    row.value->setToolTip(setting + QStringLiteral(" could not be read: ") + error);
    row.slider->hide();
    const QString line =
        cameraName + QStringLiteral(": ") + setting + QStringLiteral(" could not be read (") + error + QLatin1Char(')');
    // The start-up pass builds a camera's rows more than once: one line for each failure.
    if (m_startupPassRunning && m_failedReadsLogged.contains(line))
        return;
    m_failedReadsLogged.insert(line);
    addLogLine(line);
}

void MainWindow::showDriverReadMessage(const QString& cameraName, const QString& setting) {
    Dialogs::showMessage(this, QStringLiteral("Tavelo has encountered an issue with ") + cameraName +
                                   QStringLiteral("'s driver. It reports \"") + setting +
                                   QStringLiteral("\" to be supported, but when Tavelo tries to get the current ") +
                                   setting + QStringLiteral(" value it returns an exception"));
}

void MainWindow::onPowerLineComboChanged() {
    if (m_state.settingPowerLineCombo)
        return;
    if (showCameraFailure(
            m_facade.setCameraFrequency(m_state.activeCamera, ui.powerLineCombo->currentIndex() != 0 ? 60 : 50)))
        return;
    recordUndoStep();
    updateUndoColours();
    rebuildRows(QStringLiteral("ComboBox3Change"));
}

void MainWindow::onLowLightCheckBoxClicked() {
    // The box has already toggled: its new state is what the user asked for.
    // A refusal is no failure here: the box keeps what the user asked for.
    static_cast<void>(
        m_facade.setPropertyValue(m_state.activeCamera, LowLightProperty, ui.lowLightCheckBox->isChecked() ? 1 : 0));
    recordUndoStep();
    updateUndoColours();
}

} // namespace tavelo
