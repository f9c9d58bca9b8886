// The window's values in the settings file: the options of the options
// panel, the window position, the row labels and the row order.

#include "camera/CameraControl.h"
#include "ui/MainWindowUi.h"
#include "ui/TForm1.h"
#include "profiles/SettingsFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>

#include <cmath>
#include <stdexcept>

namespace tavelo {

namespace {

QString nameOf(PropNo no) {
    const auto* entry = catalogueEntry(no);
    return QString::fromLatin1(entry->name.data(), static_cast<qsizetype>(entry->name.size()));
}

// The label of catalogue entry 1..19 (the low-light label for 19); nullptr when the window lacks it.
QLabel* rowLabel(const TForm1& form, PropNo no) {
    return findControlAs<QLabel>(&form, nameOf(no) + QStringLiteral("Label_classic"));
}

} // namespace

void TForm1::ReadSettings() {
    const GeneralSettings options = tavelo::ReadSettings();
    ui.StartWithWindowsCheckBox->setChecked(options.StartWithWindows);
    ui.SmoothPTZCheckBox->setChecked(options.SmoothPTZ);
    SmoothPTZCheckBoxChange();
    ui.SmoothingTrackBar->setValue(options.Smoothing);
    SmoothingTrackBarChange();
    placeWindow(options.WindowPosX, options.WindowPosY);
    ui.StartIntoTrayCheckBox->setChecked(options.StartIntoTray);
    ui.SendToTrayOnExitCheckBox->setChecked(options.SendToTrayOnExit);
    ui.ShowLogAfterAutoloadCheckBox->setChecked(options.ShowLogAfterAutoload);
    ui.MonitorUSBCheckBox->setChecked(options.MonitorUSB);
    ui.NoInitMessageCheckBox->setChecked(options.InitialInfo);
    Global_LastCamUsed = options.LastCamUsed < 0 ? -1 : options.LastCamUsed;
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        const auto& text = options.labels[static_cast<std::size_t>(no - 1)];
        if (QLabel* label = rowLabel(*this, no); label && text && !text->empty())
            label->setText(QString::fromStdString(*text));
    }
}

void TForm1::WriteSettings() {
    GeneralSettings options;
    options.StartWithWindows = ui.StartWithWindowsCheckBox->isChecked();
    options.SmoothPTZ = ui.SmoothPTZCheckBox->isChecked();
    options.Smoothing = ui.SmoothingTrackBar->value();
    options.WindowPosX = x();
    options.WindowPosY = y();
    options.StartIntoTray = ui.StartIntoTrayCheckBox->isChecked();
    options.SendToTrayOnExit = ui.SendToTrayOnExitCheckBox->isChecked();
    options.ShowLogAfterAutoload = ui.ShowLogAfterAutoloadCheckBox->isChecked();
    options.InitialInfo = ui.NoInitMessageCheckBox->isChecked();
    options.MonitorUSB = ui.MonitorUSBCheckBox->isChecked();
    options.LastCamUsed = ui.ComboBoxCameras->currentIndex();
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        if (const QLabel* label = rowLabel(*this, no))
            options.labels[static_cast<std::size_t>(no - 1)] = label->text().toStdString();
    }
    options.ExePath = QCoreApplication::applicationFilePath().toStdString();
    if (const WriteResult written = tavelo::WriteSettings(options); !written)
        throw std::runtime_error(written.message());
}

void TForm1::ReadSortOrder(std::int32_t cam) {
    // A camera without a complete stored order gets the default order.
    const SortOrder order = tavelo::ReadSortOrder(GetCameraIdentity(cam, 1));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        setTag(ui.row(no).layout, order[static_cast<std::size_t>(no - 1)]);
    ApplySortOrder();
}

void TForm1::WriteSortOrder(std::int32_t cam) {
    SortOrder order{};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        order[static_cast<std::size_t>(no - 1)] = tagOf(ui.row(no).layout);
    if (const WriteResult written = tavelo::WriteSortOrder(GetCameraIdentity(cam, 1), order); !written)
        throw std::runtime_error(written.message());
}

void TForm1::ApplySortOrder() {
    // Rows are placed by their numbers (position 1 at the top).
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        QWidget* layout = ui.row(no).layout;
        const int position = tagOf(layout);
        layout->move(layout->x(), RowsTop + (position - 1) * RowHeight);
        layout->setVisible(true);
        layout->setEnabled(true);
    }
}

} // namespace tavelo
