/*
 * Moves the general options between the settings file and the window's controls. read() fills the
 * controls and then takes a snapshot of what they show; write() takes a new one and hands both to
 * the storage, which can tell from them what changed in this window. Both snapshots come from
 * shown(), so an option added to one direction has to be added to the other as well.
 */
#include "ui/WindowSettings.h"

#include "system/ProgramArgs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QSlider>
#include <QWidget>

#include <cstdio>

namespace tavelo {

namespace {

// The label of catalogue entry 1..19 (the low-light label for 19); nullptr when the window lacks it.
QLabel* rowLabel(const QWidget& window, PropNo no) {
    // Relies on the naming rule of the rows: the property "Brightness" has the label
    // "BrightnessLabel", in whatever case.
    return findControlAs<QLabel>(&window, propertyName(no) + QStringLiteral("Label"));
}

} // namespace

WindowSettings::WindowSettings(QWidget& window, MainWindowUi& ui, WindowState& state)
    : m_window(window), ui(ui), m_state(state) {}

GeneralSettings WindowSettings::shown() const {
    GeneralSettings options;
    options.startAtLogin = ui.startAtLoginCheckBox->isChecked();
    options.smoothMotion = ui.smoothMotionCheckBox->isChecked();
    options.smoothingPause = ui.smoothingSlider->value();
    // x() and y() include the window frame, as move() in placeWindow does, so a position read back
    // does not drift by the frame's size.
    options.windowX = m_window.x();
    options.windowY = m_window.y();
    options.startInTray = ui.startInTrayCheckBox->isChecked();
    options.trayOnClose = ui.trayOnCloseCheckBox->isChecked();
    options.showLogAfterAutoload = m_showLogAfterAutoload;
    options.initialInfo = ui.noInfoAgainCheckBox->isChecked();
    options.watchUsb = ui.watchUsbCheckBox->isChecked();
    options.lastCameraUsed = ui.cameraCombo->currentIndex();
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        // A row the window lacks leaves its entry as GeneralSettings set it up.
        if (const QLabel* label = rowLabel(m_window, no))
            options.labels[no] = label->text().toStdString();
    }
    options.programPath = QCoreApplication::applicationFilePath().toStdString();
    return options;
}

void WindowSettings::read() {
    // This pass is for the report alone; the values come from loadGeneralSettings below, which
    // runs either way.
    if (const std::string report = unreadableSettingsReport(*readSettingsFile(settingsPath())); !report.empty()) {
        ui.logPanel->addLogLine(QString::fromStdString(report));
        if (firstTwoArgsEqual("-silent")) // the window stays hidden
            std::fprintf(stderr, "Tavelo: %s\n", report.c_str());
    }
    const GeneralSettings options = tavelo::loadGeneralSettings();
    ui.startAtLoginCheckBox->setChecked(options.startAtLogin);
    ui.smoothMotionCheckBox->setChecked(options.smoothMotion);
    ui.smoothingSlider->setValue(options.smoothingPause);
    placeWindow(options.windowX, options.windowY);
    ui.startInTrayCheckBox->setChecked(options.startInTray);
    ui.trayOnCloseCheckBox->setChecked(options.trayOnClose);
    m_showLogAfterAutoload = options.showLogAfterAutoload;
    ui.watchUsbCheckBox->setChecked(options.watchUsb);
    ui.noInfoAgainCheckBox->setChecked(options.initialInfo);
    // Any negative index is stored as -1.
    m_state.lastCameraUsed = options.lastCameraUsed < 0 ? -1 : options.lastCameraUsed;
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        const auto& text = options.labels[no];
        // An absent or empty text keeps the label the window was built with.
        if (QLabel* label = rowLabel(m_window, no); label && text && !text->empty())
            label->setText(QString::fromStdString(*text));
    }
    // Taken from the controls, not from options: a slider limits a value to its range and
    // placeWindow may move the window, and neither should count as a change by the user.
    m_asRead = shown();
}

WriteResult WindowSettings::write() {
    const GeneralSettings options = shown();
    WriteResult written = tavelo::saveGeneralSettings(options, m_asRead ? &*m_asRead : nullptr);
    // After a failed write the old snapshot stays, so the same differences are still there for the
    // next attempt.
    if (written)
        m_asRead = options;
    return written;
}

void WindowSettings::placeWindow(int x, int y) {
    const QScreen* screen = m_window.screen() ? m_window.screen() : QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->virtualGeometry() : QRect(0, 0, 0, 0);
    const QSize outer = m_window.frameGeometry().size();
    // Each coordinate is judged alone and falls back to 0. On a desktop that starts at 0 and is
    // 1920 wide, a window 800 wide keeps x up to 1120, while 1200 becomes 0.
    const int left = (x >= desktop.left() && x <= desktop.width() - outer.width()) ? x : 0;
    const int top = (y >= desktop.top() && y <= desktop.height() - outer.height()) ? y : 0;
    m_window.move(left, top);
}

} // namespace tavelo
