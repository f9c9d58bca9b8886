// The camera list, the camera change and the filling of the control rows
// from the camera.

#include "camera/CameraControl.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/TForm1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>
#include <QThread>

#include <cmath>

namespace tavelo {

namespace {

QString nameOf(PropNo no) {
    const auto* entry = catalogueEntry(no);
    return QString::fromLatin1(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
}

// The general floating-point text of a power of two: a plain integer for
// whole numbers, otherwise the shortest form.
QString generalText(double value) { return QString::number(value, 'g', 15); }

// Ends a batch update of a widget (no repaint in between), also on errors.
class BatchUpdate {
public:
    explicit BatchUpdate(QWidget* widget) : m_widget(widget), m_was(widget->updatesEnabled()) {
        m_widget->setUpdatesEnabled(false);
    }
    ~BatchUpdate() { end(); }
    void end() {
        if (m_widget) {
            m_widget->setUpdatesEnabled(m_was);
            m_widget = nullptr;
        }
    }

private:
    QWidget* m_widget;
    bool m_was;
};

} // namespace

QString TForm1::exposureText(std::int32_t value) const {
    QString extra;
    if (cameraControl().GetExposureUnit() == ExposureUnit::HundredMicroseconds) {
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

std::int32_t TForm1::FillCamList(const QString& caller) {
    Userlog(QStringLiteral("-->   Entered FillCamList"));
    (void)caller;
    JustAboutToRebuildCamlist = true;
    NumCams = std::min(GetCameraCount(), static_cast<std::int32_t>(MaxCameras));
    Userlog(QStringLiteral("-->   NumCams : ") + QString::number(NumCams));

    ui.ComboBoxCameras->clear();
    int toSelect = -1;
    for (std::int32_t i = 0; i < NumCams; ++i) {
        Userlog(QStringLiteral("-->   Retrieving friendly name of camera number ") + QString::number(i + 1));
        const QString name = QString::fromStdString(GetCameraIdentity(i, 1));
        Userlog(QStringLiteral("-->   ") + QString::number(i + 1) + QStringLiteral(" : ") + name);
        ui.ComboBoxCameras->addItem(name);
        TCameraData& data = CameraData[static_cast<std::size_t>(i)];
        data.CamActiveProfile.clear();
        data.CamHasUnsavedItems = false;
        data.CamName = name.toStdString();
        if (i == ActiveCam)
            toSelect = i;
        try {
            ResetUndo();
        } catch (...) {
            // The history starts anew with the next reset.
        }
    }

    Userlog(QString());
    Userlog(QStringLiteral("-->   Checking Support and Autocapabilities"));
    for (std::int32_t j = 0; j < NumCams; ++j) {
        TCameraData& data = CameraData[static_cast<std::size_t>(j)];
        const QString cameraName = QString::fromStdString(data.CamName);
        for (PropNo p = FirstProperty; p <= FrequencyProperty; ++p) {
            auto& flags = data.CamSupportInfo[static_cast<std::size_t>(p)];
            flags = {};
            try {
                if (IsPropertySupported(j, p)) {
                    flags.supported = true;
                    Userlog(QStringLiteral("-->    ") + cameraName + QLatin1Char(' ') + nameOf(p) +
                            QStringLiteral(" is supported"));
                    if (IsPropertyAutoCapable(j, p))
                        flags.autoCapable = true;
                }
            } catch (const std::exception&) {
                // Counts as unsupported (or as not auto-capable).
            }
        }
        auto& lowLight = data.CamSupportInfo[static_cast<std::size_t>(LowLightProperty)];
        lowLight = {};
        try {
            GetPropertyValue(j, LowLightProperty);
            lowLight.supported = true;
            Userlog(QStringLiteral("-->    ") + cameraName + QLatin1Char(' ') + nameOf(LowLightProperty) +
                    QStringLiteral(" is supported"));
        } catch (const std::exception&) {
            // A camera without low-light compensation.
        }
    }

    // A camera without any adjustable property is listed in red. The probe
    // above already asked every property, so its answer decides.
    for (std::int32_t i = 0; i < NumCams; ++i) {
        const TCameraData& data = CameraData[static_cast<std::size_t>(i)];
        bool configurable = false;
        for (PropNo p = FirstProperty; p <= LastOrdinaryProperty; ++p)
            configurable = configurable || data.supported(p);
        QFont font = ui.ComboBoxCameras->font();
        font.setPixelSize(12);
        ui.ComboBoxCameras->setItemData(i, font, Qt::FontRole);
        ui.ComboBoxCameras->setItemData(i, QColor(configurable ? 0xFF000000u : 0xFFFF0000u), Qt::ForegroundRole);
    }

    // A camera that is listed but cannot be used says why, with the fix.
    const auto& list = cameraControl().cameraList();
    for (std::int32_t i = 0; i < NumCams && i < static_cast<std::int32_t>(list.size()); ++i) {
        const auto& problem = list[static_cast<std::size_t>(i)].Problem;
        if (problem.empty())
            continue;
        SetLastmessage(QString::fromStdString(list[static_cast<std::size_t>(i)].Name + ": " + problem));
        ui.logPanel->show();
    }

    ui.ComboBoxCameras->setCurrentIndex(toSelect);
    JustAboutToRebuildCamlist = false;
    Userlog(QString());
    Userlog(QStringLiteral("-->   FillCamList exited"));
    return NumCams;
}

void TForm1::ComboBoxCamerasChange() {
    Userlog(QStringLiteral(" ====> ComboBoxCamerasChange started "));
    if (JustAboutToRebuildCamlist)
        return;
    const int index = ui.ComboBoxCameras->currentIndex();
    if (index < 0 || index >= MaxCameras)
        return; // the list was emptied
    ActiveCam = index;
    SetLastmessage(QStringLiteral("Camera changed to ") + QString::fromStdString(GetCameraIdentity(ActiveCam, 1)));
    ActiveProfile = QString::fromStdString(activeCameraData().CamActiveProfile);
    ResetUndo();
    SetUndoColors();
    ReadSortOrder(ActiveCam);
    ApplyLocks(ActiveCam);
    if (!Global_FormCreate_NotFinished)
        CreateUI(QStringLiteral("ComboBoxCamerasChange"));
    LoadProfiles();
}

// The low-light row from the camera: enabled and checked as the camera says,
// disabled when the camera has no low-light compensation.
void TForm1::showLowLightRow() {
    Userlog(QStringLiteral("-->   Special treatment of LowLightCompensation"));
    const QString lowLightName = nameOf(LowLightProperty);
    try {
        if (activeCameraData().supported(LowLightProperty)) {
            Userlog(QStringLiteral("-->    ") + lowLightName + QStringLiteral(" is supported, enabling control checkbox"));
            ui.LowLightMasterLayout->setEnabled(true);
            ui.LowLightCompensation_Classic->setChecked(GetPropertyValue(ActiveCam, LowLightProperty) == 1);
        } else {
            ui.LowLightMasterLayout->setEnabled(false);
            Userlog(QStringLiteral("-->    ") + lowLightName + QStringLiteral(" is NOT supported"));
        }
    } catch (const std::exception&) {
        ui.LowLightMasterLayout->setEnabled(false);
        Userlog(QStringLiteral("   ") + lowLightName + QStringLiteral(" is NOT supported"));
    }
}

void TForm1::CreateUI(const QString& caller) {
    Userlog(QStringLiteral("-->   "));
    Userlog(QStringLiteral("-->   Entered CreateUI, called from ") + caller);
    BatchUpdate batch(ui.ClassicPanel);
    Userlog(QStringLiteral("-->   ActiveCam : ") + QString::number(ActiveCam));
    SupportedRowCount = 0;
    const TCameraData& data = activeCameraData();
    const QString cameraName = QString::fromStdString(data.CamName);

    Userlog(QStringLiteral("-->   Disabling all AUTO"));
    Global_Auto_change = true;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        ui.row(no).autoBox->setChecked(false);
        ui.row(no).autoBox->hide();
    }
    Userlog(QStringLiteral("-->   Disabling all AUTO - done"));
    Global_Auto_change = false;

    Userlog(QStringLiteral("-->   Enbling supported layouts"));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        if (data.supported(no)) {
            row.layout->setEnabled(true);
            setOpacity(row.layout, 1.0);
            Userlog(QStringLiteral("-->    ") + nameOf(no) + QStringLiteral(" is supported"));
            ++SupportedRowCount;
        } else {
            row.layout->setEnabled(false);
            setOpacity(row.layout, 0.2);
        }
    }
    Userlog(QStringLiteral("-->   Enbling supported layouts - done"));

    showLowLightRow();
    Userlog(QStringLiteral("-->   Done with special treatment of LowLightCompensation"));

    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ui.row(no).trackBar->hide();
    Userlog(QStringLiteral("-->   Setting trackbar values to current camera values"));

    const bool elgato = cameraName.toUpper().contains(QStringLiteral("ELGATO"));
    QString reading; // the property being read, for the driver message
    try {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            if (data.supported(no))
                Userlog(cameraName + QStringLiteral(": ") + nameOf(no) + QStringLiteral(", is supported"));

        for (PropNo i = FirstProperty; i <= LastOrdinaryProperty; ++i) {
            const ControlRow& row = ui.row(i);
            const QString name = nameOf(i);
            Userlog(QStringLiteral("-------------------> I = ") + QString::number(i));
            row.value->clear();
            if (!data.supported(i))
                continue;
            if (elgato)
                QThread::msleep(150);
            reading = name;
            // One read gives the value and the AUTO state.
            const PropertyReading current = cameraControl().ReadProperty(ActiveCam, i).value_or(PropertyReading{-1, 0});
            const std::int32_t value = current.value;
            Userlog(QStringLiteral("-->   Setting trackbar value for ") + name + QStringLiteral(" to ") +
                    QString::number(value));
            try {
                Userlog(QString());
                Userlog(QLatin1Char(' ') + name + QStringLiteral(" made visible"));
                row.value->setText(QString::number(value));
                const TFRange range = cameraControl().GetPropertyRange(ActiveCam, i).value_or(TFRange{-1, -1, -1, 0});
                {
                    // Code sets the slider; only the user's changes go to the camera.
                    const QSignalBlocker blocker(row.trackBar);
                    row.trackBar->setMaximum(range.Max);
                    row.trackBar->setMinimum(range.Min);
                    row.trackBar->setSingleStep(std::max(1, range.Delta));
                    row.trackBar->setPageStep(std::max(1, range.Delta) * 10);
                    Userlog(QLatin1Char(' ') + name + QStringLiteral(", value before =") + QString::number(value));
                    row.trackBar->setValue(value);
                }
                row.trackBar->show();
                row.trackBar->setEnabled(true);
            } catch (const std::exception&) {
                Userlog(QStringLiteral("############ sum ting ugly with ") + name);
                Userlog(QString());
            }
            if (i == prop::Exposure) {
                Userlog(QStringLiteral("-->     Special treatment of  ") + name);
                const QString text = exposureText(value);
                Userlog(QStringLiteral("-->     Done with special treatment of Exposure - extra info is ") +
                        text.mid(text.indexOf(QLatin1Char(' ')) + 1));
                row.value->setText(text);
            }
            if (data.autoCapable(i)) {
                Global_Auto_change = true;
                row.autoBox->show();
                Userlog(QStringLiteral("-->    Enabling AUTO for ") + name);
                Global_Auto_change = false;
                if (current.inAuto()) {
                    row.trackBar->setEnabled(false);
                    Userlog(QStringLiteral("-->    Checking ") + row.autoBox->objectName());
                    Global_Auto_change = true;
                    row.autoBox->setChecked(true);
                    Global_Auto_change = false;
                } else {
                    row.trackBar->setEnabled(true);
                }
            }
        }

        reading = nameOf(FrequencyProperty);
        Userlog(QStringLiteral("-->    Special treatment of  ") + reading);
        if (data.supported(FrequencyProperty)) {
            ui.FrequencyMasterLayout->setEnabled(true);
            const int item = GetCameraFrequency(ActiveCam) == 50 ? 0 : 1;
            Global_ComboBox3_change = true;
            ui.ComboBox3->setCurrentIndex(item);
            Global_ComboBox3_change = false;
            Userlog(QStringLiteral("-->    Done with special treatment of Power line Frequency"));
        } else {
            ui.FrequencyMasterLayout->setEnabled(false);
        }
        Userlog(QStringLiteral("-->   Done with setting trackbar values to current camera values"));
        ReadSortOrder(ActiveCam);
        ApplyLocks(ActiveCam);
    } catch (const std::exception&) {
        Global_Auto_change = false;
        Global_ComboBox3_change = false;
        batch.end();
        Dialogs::showMessage(this, QStringLiteral("Tavelo has encountered an issue with ") + cameraName +
                                       QStringLiteral("'s driver. It reports \"") + reading +
                                       QStringLiteral("\" to be supported, but when Tavelo tries to get the current ") +
                                       reading + QStringLiteral(" value it returns an exception"));
    }
    batch.end();
    Userlog(QStringLiteral("-->   CreateUI exited"));
}

void TForm1::ComboBox3Change() {
    if (Global_ComboBox3_change)
        return;
    SetCameraFrequency(ActiveCam, ui.ComboBox3->currentIndex() != 0 ? 60 : 50);
    IncreaseUndo(QStringLiteral("ComboBox3Change"));
    SetUndoColors();
    CreateUI(QStringLiteral("ComboBox3Change"));
}

void TForm1::LowLightCompensation_ClassicClick() {
    // The box has already toggled: its new state is what the user asked for.
    SetPropertyValue(ActiveCam, LowLightProperty, ui.LowLightCompensation_Classic->isChecked() ? 1 : 0);
    IncreaseUndo(QStringLiteral("LowLightCompensation_ClassicClick"));
    SetUndoColors();
}

} // namespace tavelo
