#pragma once

// Every control of the main window, by the names automation and the code use.
// Built once per window by buildMainWindow (bars and rows) and buildPanels
// (the panels out of sight and menus).

#include "camera/Catalogue.h"
#include "ui/Widgets.h"

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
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
    QWidget* container = nullptr;   // <Name>Row
    QLabel* label = nullptr;        // <Name>Label
    QSlider* slider = nullptr;      // <Name>Slider
    QLabel* value = nullptr;        // <Name>Value
    QCheckBox* autoBox = nullptr;   // <Name>AutoBox
    ClickableLabel* lock = nullptr; // <Name>Lock
};

struct MainWindowUi {
    QWidget* mainPanel = nullptr;
    QLabel* noCamerasLabel = nullptr;

    // Top bar
    QWidget* topBar = nullptr;
    QComboBox* cameraCombo = nullptr;
    QToolButton* monitorButton = nullptr; // monitoring
    QToolButton* refreshButton = nullptr; // refresh
    QToolButton* undoButton = nullptr;
    QToolButton* redoButton = nullptr;
    QToolButton* sortButton = nullptr;

    // Row area
    QFrame* rowsFrame = nullptr;
    QWidget* rowsArea = nullptr;
    QWidget* rowsHeader = nullptr;
    PropertyArray<ControlRow, LastOrdinaryProperty> rows{};
    QFrame* selectionOutline = nullptr;
    QLabel* handIcon = nullptr;
    QWidget* specialRows = nullptr;
    QWidget* powerLineRow = nullptr;
    QLabel* powerLineLabel = nullptr;
    ClickableLabel* powerLineLock = nullptr;
    QComboBox* powerLineCombo = nullptr;
    QWidget* lowLightRow = nullptr;
    QLabel* lowLightLabel = nullptr;
    QCheckBox* lowLightCheckBox = nullptr;
    ClickableLabel* lowLightLock = nullptr;

    // Profile bar
    QWidget* profileBar = nullptr;
    QComboBox* profileCombo = nullptr;
    QToolButton* saveProfileButton = nullptr;
    QToolButton* reloadProfileButton = nullptr;
    QToolButton* forceButton = nullptr;
    QToolButton* deleteProfileButton = nullptr;
    QLineEdit* newProfileName = nullptr;
    QToolButton* saveAsNewButton = nullptr;

    // Tool bar
    QWidget* toolBar = nullptr;
    ClickableLabel* pluginImage = nullptr;
    QToolButton* optionsButton = nullptr;
    QToolButton* profileFolderButton = nullptr;
    QToolButton* logButton = nullptr;
    QToolButton* supportButton = nullptr;
    QToolButton* factoryDefaultsButton = nullptr;
    QToolButton* cameraDialogButton = nullptr;
    QToolButton* trayButton = nullptr;

    // Activity line
    QWidget* activityBar = nullptr;
    QFrame* activityFrame = nullptr;
    QLabel* activityLabel = nullptr;

    // Panels out of sight or hidden
    QFrame* movePanel = nullptr;
    QToolButton* moveUpButton = nullptr;
    QToolButton* moveDownButton = nullptr;
    QToolButton* storedOrderButton = nullptr;    // the stored order
    QToolButton* catalogueOrderButton = nullptr; // the catalogue order
    QToolButton* endSortingButton = nullptr;     // end sorting
    LogPanel* logPanel = nullptr;                // LogPanel, holding memo and CornerButton4
    QFrame* optionsPanel = nullptr;
    QFrame* infoPanel = nullptr;
    QLabel* infoLabel = nullptr;
    ClickableLabel* renamingToolLink = nullptr;
    QCheckBox* noInfoAgainCheckBox = nullptr;
    QPushButton* infoOkButton = nullptr;
    QFrame* disablePanel = nullptr;

    // Options panel
    QPushButton* closeOptionsButton = nullptr;
    QListWidget* hotkeyProfileList = nullptr;
    QCheckBox* startInTrayCheckBox = nullptr;
    QCheckBox* startAtLoginCheckBox = nullptr;
    QCheckBox* watchUsbCheckBox = nullptr;
    QCheckBox* trayOnCloseCheckBox = nullptr;
    QCheckBox* trackingCheckBox = nullptr;
    QLabel* noTrayLabel = nullptr;
    QWidget* smoothingRow = nullptr;
    QCheckBox* smoothMotionCheckBox = nullptr;
    QLabel* smoothingLabel = nullptr;
    QSlider* smoothingSlider = nullptr;
    QLabel* smoothingValueLabel = nullptr;
    QCheckBox* autoloadCheckBox = nullptr;
    QFrame* hotkeySelector = nullptr;
    QLabel* hotkeySelectorHeader = nullptr; // names the entry that gets the hotkey
    QCheckBox* ctrlCheckBox = nullptr;
    QCheckBox* altCheckBox = nullptr;
    QComboBox* keyCombo = nullptr;
    QPushButton* cancelHotkeyButton = nullptr;
    QPushButton* assignHotkeyButton = nullptr;

    // Menus
    QMenu* labelMenu = nullptr;
    QMenu* trayMenu = nullptr; // the tray icon's menu (owned by the tray controller)
    QMenu* hotkeyMenu = nullptr;
    QAction* assignHotkeyAction = nullptr;
    QAction* removeHotkeyAction = nullptr;
    QAction* makeAutoloadAction = nullptr;
    QAction* removeAutoloadAction = nullptr;

    // Timers
    QTimer* bootTimer = nullptr;
    QTimer* monitorTimer = nullptr;
    QTimer* forceTimer = nullptr;
    QTimer* forceBlinkTimer = nullptr;

    const ControlRow& row(PropNo no) const { return rows[no]; }
};

// Bars, the row area and the activity line (in MainWindowLayout.cpp).
void buildMainWindow(QWidget* window, MainWindowUi& ui);
// Panels, menus and timers (in MainWindowPanels.cpp).
void buildPanels(QWidget* window, MainWindowUi& ui);

// The camera's other controls (OtherControls) below the row area: the
// section, height high (0: none), and what lies below it moved down by as
// much; the window grows with it (in MainWindowLayout.cpp).
void placeOtherControls(QWidget* window, MainWindowUi& ui, QWidget* section, int height);

} // namespace tavelo
