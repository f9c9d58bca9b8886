// Entry points of the window's parts that are built on their own: hotkeys,
// the keypad exchange, the options panel and the tray.
// Each keeps its final name here, so the window calls it where its part
// says, and does no more than is safe until that part is built.

#include "ui/MainWindow.h"

#include <QComboBox>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

// Hotkeys and the keypad exchange.
void MainWindow::refreshHotkeyList() {}
void MainWindow::onCommandTimeout() {}
void MainWindow::toggleOptionsPanel() {}
void MainWindow::closeOptionsPanel() {
    ui.optionsPanel->move(ui.optionsPanel->x(), -650);
}
void MainWindow::cancelHotkeySelector() {
    ui.hotkeySelector->hide();
}
void MainWindow::deleteSelectedHotkey() {}


} // namespace tavelo
