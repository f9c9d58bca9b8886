// Entry points of the window's parts that are built on their own: undo and
// redo, the profile bar, the command line, hotkeys, the keypad exchange,
// the options panel and the tray.
// Each keeps its final name here, so the window calls it where its part
// says, and does no more than is safe until that part is built.

#include "ui/TForm1.h"

#include <QComboBox>
#include <QTimer>
#include <QToolButton>

namespace tavelo {

// Undo and redo.
void TForm1::IncreaseUndo(const QString& sender) { (void)sender; }
void TForm1::ResetUndo() {}
void TForm1::SetUndoColors() {
    UndoBusy = false;
    RedoBusy = false;
}
void TForm1::Undo() {}
void TForm1::Redo() {}

// Profile bar.
bool TForm1::ShowNoProfile() {
    ui.ComboBoxProfiles->setCurrentIndex(-1);
    return true;
}
void TForm1::LoadProfiles() {}
void TForm1::ComboBoxProfilesChange() { ui.DeleteProfileButton_classic->setEnabled(true); }

// Command line: "-help", "-file:" and "-silent".
void TForm1::CommandLineBranch() {}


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

// Profiles folder.
void TForm1::ExplorerButtonClick() {}

// Tray.
void TForm1::SendToTray() {}

} // namespace tavelo
