// Entry points of the window's parts that are built on their own: hotkeys,
// the keypad exchange, the options panel and the tray.
// Each keeps its final name here, so the window calls it where its part
// says, and does no more than is safe until that part is built.

#include "ui/MainWindow.h"

#include <QComboBox>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

// USB events.
void MainWindow::onUsbRefreshTimeout() {
    setTimerInterval(ui.usbRefreshTimer, 0);
    refresh();
}

// Tray.
void MainWindow::sendToTray() {}

} // namespace tavelo
