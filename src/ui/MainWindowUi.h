#pragma once

// Every control of the main window, by the names automation and the code use.
// Built once per window by buildMainWindow (bars and rows) and buildPanels
// (the panels out of sight, menus and hidden helpers).

#include "camera/Catalogue.h"
#include "ui/Widgets.h"

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;

namespace tavelo {

class LogPanel;

// Geometry of the row area.
inline constexpr int RowHeight = 22;
inline constexpr int RowWidth = 427;
inline constexpr int RowsTop = 24; // below the header line and its rule

// The design's position (1..17) of each row, by property number.
int designRowPosition(PropNo no);
// The row's display name in the design ("Backlight", "White Balance", ...).
const char* designRowLabel(PropNo no);

// The controls of one property row (properties 1..17).
struct ControlRow {
    PropNo number = 0;
    QWidget* layout = nullptr;       // <Name>Layout_Classic
    QLabel* label = nullptr;         // <Name>Label_classic
    QSlider* trackBar = nullptr;     // <Name>TrackBar_Classic
    QLabel* value = nullptr;         // <Name>_Value_classic
    QCheckBox* autoBox = nullptr;    // <Name>_Auto_classic
    ClickableLabel* lock = nullptr;  // <Name>_Lock
};

struct MainWindowUi {
    QWidget* ClassicPanel = nullptr;
    QLabel* NocamsLabel = nullptr;

    // Top bar
    QWidget* Layout38 = nullptr;
    QComboBox* ComboBoxCameras = nullptr;
    QToolButton* Button15 = nullptr; // monitoring
    QToolButton* Button13 = nullptr; // refresh
    QToolButton* UndoButton = nullptr;
    QToolButton* RedoButton = nullptr;
    QToolButton* SortTrackbarsButton = nullptr;

    // Row area
    QFrame* ProdRectangle = nullptr;
    QWidget* LayoutVideo = nullptr;
    QWidget* Layout39 = nullptr;
    std::array<ControlRow, LastOrdinaryProperty + 1> rows{}; // [0] unused
    QFrame* FocusRectangle = nullptr;
    QLabel* hand = nullptr;
    QWidget* Layout5 = nullptr;
    QWidget* FrequencyMasterLayout = nullptr;
    QLabel* FrequencyLabel_classic = nullptr;
    ClickableLabel* Frequency_Lock = nullptr;
    QComboBox* ComboBox3 = nullptr;
    QWidget* LowLightMasterLayout = nullptr;
    QLabel* LowLightCompensationLabel_classic = nullptr;
    QCheckBox* LowLightCompensation_Classic = nullptr;
    ClickableLabel* LowLightCompensation_Lock = nullptr;

    // Profile bar
    QWidget* LayoutClassicButtons = nullptr;
    QComboBox* ComboBoxProfiles = nullptr;
    QToolButton* SaveProfileButton_classic = nullptr;
    QToolButton* Button18 = nullptr;
    QToolButton* ForceButton = nullptr;
    QToolButton* DeleteProfileButton_classic = nullptr;
    QLineEdit* Edit3 = nullptr;
    QToolButton* New = nullptr;

    // Tool bar
    QWidget* Layout9 = nullptr;
    ClickableLabel* Image2 = nullptr;
    QToolButton* HotkeyButton = nullptr;
    QToolButton* ExplorerButton = nullptr;
    QToolButton* LogButton = nullptr;
    QToolButton* Button5 = nullptr;
    QToolButton* Button4 = nullptr;
    QToolButton* SystemDialogBtn = nullptr;
    QToolButton* TrayButton = nullptr;

    // Activity line
    QWidget* Layout10 = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* StreamDeckMessage = nullptr;

    // Panels out of sight or hidden
    QFrame* MovecontrolPanel = nullptr;
    QToolButton* MoveUpButton = nullptr;
    QToolButton* MoveDownButton = nullptr;
    QToolButton* Button10 = nullptr; // the stored order
    QToolButton* Button7 = nullptr;  // the catalogue order
    QToolButton* Button12 = nullptr; // end sorting
    QLabel* LockedImage = nullptr;
    QLabel* UnlockedImage = nullptr;
    LogPanel* logPanel = nullptr; // LogPanel, holding LogMemo and CornerButton4
    QFrame* HotkeyPanel = nullptr;
    QFrame* InfoPanel = nullptr;
    QLabel* Infolabel = nullptr;
    ClickableLabel* NameShiftURL = nullptr;
    QCheckBox* NoInitMessageCheckBox = nullptr;
    QPushButton* Button16 = nullptr;
    QFrame* DisablePanel = nullptr;

    // Options panel
    QPushButton* Button17 = nullptr;
    QListWidget* KeyListBox = nullptr;
    QCheckBox* StartIntoTrayCheckBox = nullptr;
    QCheckBox* StartWithWindowsCheckBox = nullptr;
    QCheckBox* MonitorUSBCheckBox = nullptr;
    QCheckBox* SendToTrayOnExitCheckBox = nullptr;
    QCheckBox* TrackingCheckBox = nullptr;
    QWidget* SmoothnessLayout = nullptr;
    QCheckBox* SmoothPTZCheckBox = nullptr;
    QLabel* SmoothingLabel = nullptr;
    QSlider* SmoothingTrackBar = nullptr;
    QLabel* SmoothingLabelValue = nullptr;
    QCheckBox* AutoloadingCheckbox = nullptr;
    QCheckBox* ShowLogAfterAutoloadCheckBox = nullptr;
    QPushButton* DeleteHotKeyButton = nullptr;
    QLineEdit* KeyHotKeyEdit = nullptr;
    QFrame* Hotkey_Selector = nullptr;
    QCheckBox* CheckBoxCtrl = nullptr;
    QCheckBox* CheckBoxAlt = nullptr;
    QComboBox* KeyComboBox = nullptr;
    QPushButton* Button19 = nullptr;
    QPushButton* Button14 = nullptr;

    // Menus
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QMenu* PopupMenu3 = nullptr;

    // Hidden helpers
    QListWidget* ListBox1 = nullptr;
    QListWidget* ListBoxTemp = nullptr;
    QWidget* MemoLayout = nullptr;
    QPlainTextEdit* Helpmemo = nullptr;

    // Timers
    QTimer* BootTimer = nullptr;
    QTimer* CommandTimer = nullptr;
    QTimer* USBRefreshTimer = nullptr;
    QTimer* MonitorTimer = nullptr;
    QTimer* Forcetimer = nullptr;
    QTimer* ForcetimerFlicker = nullptr;

    const ControlRow& row(PropNo no) const { return rows[static_cast<std::size_t>(no)]; }
};

// Bars, the row area and the activity line (in MainWindowLayout.cpp).
void buildMainWindow(QWidget* window, MainWindowUi& ui);
// Panels, menus, hidden helpers and timers (in MainWindowPanels.cpp).
void buildPanels(QWidget* window, MainWindowUi& ui);

} // namespace tavelo
