// Entry points of the window's parts that are built on their own: hotkeys,
// the keypad exchange, the options panel and the tray.
// Each keeps its final name here, so the window calls it where its part
// says, and does no more than is safe until that part is built.

#include "ui/TForm1.h"

#include <QComboBox>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

// Hotkeys and the keypad exchange.
void TForm1::RefreshHotKeyList() {}
void TForm1::CommandTimerTimer() {}
void TForm1::HotkeyButtonClick() {}
void TForm1::closeOptionsPanel() { ui.HotkeyPanel->move(ui.HotkeyPanel->x(), -650); }
void TForm1::cancelHotkeySelector() { ui.Hotkey_Selector->hide(); }
void TForm1::deleteSelectedHotkey() {}

// USB events.
void TForm1::USBRefreshTimerTimer() {
    setTimerInterval(ui.USBRefreshTimer, 0);
    RefreshButtonClick();
}

// Tray.
void TForm1::SendToTray() {}

} // namespace tavelo
