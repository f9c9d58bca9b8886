// The window's values in the settings file: the options of the options
// panel, the window position, the row labels and the row order.

#include "camera/CameraControl.h"
#include "profiles/SettingsFile.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/MainWindowUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace tavelo {

namespace {

// The label of catalogue entry 1..19 (the low-light label for 19); nullptr when the window lacks it.
QLabel* rowLabel(const MainWindow& form, PropNo no) {
    return findControlAs<QLabel>(&form, propertyName(no) + QStringLiteral("Label"));
}

// The options as the window shows them.
GeneralSettings shownSettings(const MainWindow& form) {
    const MainWindowUi& ui = form.ui;
    GeneralSettings options;
    options.startAtLogin = ui.startAtLoginCheckBox->isChecked();
    options.smoothMotion = ui.smoothMotionCheckBox->isChecked();
    options.smoothingPause = ui.smoothingSlider->value();
    options.windowX = form.x();
    options.windowY = form.y();
    options.startInTray = ui.startInTrayCheckBox->isChecked();
    options.trayOnClose = ui.trayOnCloseCheckBox->isChecked();
    options.showLogAfterAutoload = ui.showLogAfterAutoloadCheckBox->isChecked();
    options.initialInfo = ui.noInfoAgainCheckBox->isChecked();
    options.watchUsb = ui.watchUsbCheckBox->isChecked();
    options.lastCameraUsed = ui.cameraCombo->currentIndex();
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        if (const QLabel* label = rowLabel(form, no))
            options.labels[no] = label->text().toStdString();
    }
    options.programPath = QCoreApplication::applicationFilePath().toStdString();
    return options;
}
} // namespace

void MainWindow::readSettings() {
    // A settings file that cannot be read (a FIFO, a device, too large, no
    // permission) leaves the defaults in place and is never written over.
    if (const std::string report = unreadableSettingsReport(*readSettingsFile(settingsPath())); !report.empty()) {
        addLogLine(QString::fromStdString(report));
        if (firstTwoArgsEqual("-silent")) // the window stays hidden
            std::fprintf(stderr, "Tavelo: %s\n", report.c_str());
    }
    const GeneralSettings options = tavelo::loadGeneralSettings();
    ui.startAtLoginCheckBox->setChecked(options.startAtLogin);
    ui.smoothMotionCheckBox->setChecked(options.smoothMotion);
    onSmoothMotionCheckBoxChanged();
    ui.smoothingSlider->setValue(options.smoothingPause);
    onSmoothingSliderChanged();
    placeWindow(options.windowX, options.windowY);
    ui.startInTrayCheckBox->setChecked(options.startInTray);
    ui.trayOnCloseCheckBox->setChecked(options.trayOnClose);
    ui.showLogAfterAutoloadCheckBox->setChecked(options.showLogAfterAutoload);
    ui.watchUsbCheckBox->setChecked(options.watchUsb);
    ui.noInfoAgainCheckBox->setChecked(options.initialInfo);
    m_state.lastCameraUsed = options.lastCameraUsed < 0 ? -1 : options.lastCameraUsed;
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        const auto& text = options.labels[no];
        if (QLabel* label = rowLabel(*this, no); label && text && !text->empty())
            label->setText(QString::fromStdString(*text));
    }
    m_settingsAsRead = std::make_shared<GeneralSettings>(shownSettings(*this));
}

WriteResult MainWindow::writeSettings() {
    const GeneralSettings options = shownSettings(*this);
    if (WriteResult written = tavelo::saveGeneralSettings(options, m_settingsAsRead.get()); !written)
        return written;
    m_settingsAsRead = std::make_shared<GeneralSettings>(options);
    return WriteResult::success();
}

void MainWindow::readSortOrder(std::int32_t cam) {
    // A camera without a complete stored order gets the default order, and
    // so does one whose stored order does not place each row once (a
    // hand-edited or foreign settings file).
    SortOrder order = tavelo::loadSortOrder(m_facade.cameraIdentity(cam, CameraIdentity::FriendlyName));
    std::array<bool, LastOrdinaryProperty> placed{};
    for (const std::int32_t position : order) {
        if (position < 1 || position > LastOrdinaryProperty || placed[static_cast<std::size_t>(position - 1)]) {
            order = defaultSortOrder();
            break;
        }
        placed[static_cast<std::size_t>(position - 1)] = true;
    }
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        setTag(ui.row(no).container, order[no]);
    applySortOrder();
}

void MainWindow::writeSortOrder(std::int32_t cam) {
    SortOrder order{};
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        order[no] = tagOf(ui.row(no).container);
    if (const WriteResult written =
            tavelo::saveSortOrder(m_facade.cameraIdentity(cam, CameraIdentity::FriendlyName), order);
        !written)
        Dialogs::showMessage(this, QString::fromStdString(written.message()));
}

void MainWindow::applySortOrder() {
    // Rows are placed by their numbers (position 1 at the top).
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        QWidget* layout = ui.row(no).container;
        // A number from the settings file can be anything: keep the row
        // within the rows area (and the arithmetic within int).
        const int position = std::clamp(tagOf(layout), 1, static_cast<int>(LastOrdinaryProperty));
        layout->move(layout->x(), RowsTop + (position - 1) * RowHeight);
        layout->setVisible(true);
        layout->setEnabled(true);
    }
}

} // namespace tavelo
