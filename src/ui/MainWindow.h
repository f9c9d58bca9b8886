#pragma once

// The main window. It owns the program's state (the property table, the
// per-camera records, the active camera and profile) and the auxiliary
// objects; the behaviour of each part of the window lives in a source file
// of its own, named after that part.

#include "camera/Catalogue.h"
#include "profiles/AtomicFile.h"
#include "profiles/ProfileEngine.h"
#include "ui/CameraRecord.h"
#include "ui/CameraRows.h"
#include "ui/ForceMode.h"
#include "ui/MainWindowUi.h"
#include "ui/Monitoring.h"
#include "ui/RemoteControlState.h"
#include "ui/WindowState.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QCheckBox;
class QColor;
class QKeyEvent;
class QMouseEvent;
class QSocketNotifier;
class QLabel;
class QSlider;
class QWheelEvent;

namespace tavelo {

class AutostartEntry;
class CameraControl;
struct GeneralSettings;
class HotkeyService;
class KeypadExchangeWatcher;
class TrayAvailability;
class TrayController;
struct HotkeyState;
struct KeypadCommand;
class UsbWatcher;

class MainWindow : public QWidget, private CameraRowsHost, private MonitoringHost, private ForceModeHost {
    Q_OBJECT
public:
    // Builds the window and runs the start-up pass on the cameras of facade,
    // which outlives the window.
    explicit MainWindow(CameraControl& facade, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowUi ui;

    WindowState& state() { return m_state; }
    const WindowState& state() const { return m_state; }

    // Auxiliary objects, created by each start-up pass and freed by refresh.
    std::unique_ptr<HotkeyService> m_hotkeys;

    // Desktop integration (DesktopIntegration.cpp): tray, cameras plugged in
    // or out, start at login, ending on request.
    // The window as the program's start leaves it: shown, or kept for the
    // tray when "Hide in tray after start" is on, or hidden for "-silent".
    void showAtStart();
    // The tray button's tooltip where the desktop shows tray icons, and where it shows none.
    static QString trayButtonTip();
    static QString noTrayButtonTip();
    void sendToTray();
    void restoreFromTray();
    // A second start of the program asked for this window.
    // activationToken: the one the other start was launched with, if any.
    void bringToFront(const QString& activationToken = {});
    // "Exit Tavelo", and the end the desktop asks for (logout, kill): the
    // settings are written, nothing is asked.
    void exitProgram();
    TrayController& trayController() { return *m_tray; }
    UsbWatcher& usbWatcher() { return *m_usbWatcher; }
    // Where windows learn whether the desktop shows tray icons; tests put a fake here.
    using TrayAvailabilityFactory = std::function<std::unique_ptr<TrayAvailability>()>;
    static void setTrayAvailabilityFactory(TrayAvailabilityFactory factory);

    // Start-up and shut-down.
    void runStartup(QObject* sender);
    void refresh();
    void updateCaption();
    void onBootTimeout();
    void closeInfoPanel();
    void openSupportPage();
    void openPluginPage();
    void openRenamingToolPage();
    bool confirmClose();
    // Writes the settings and lets the cameras go; a settings file that
    // cannot be written is answered (the cameras are then kept).
    [[nodiscard]] WriteResult shutDown();
    // The close question for the cameras with unsaved settings, in list order.
    static QString closeQuestion(const std::vector<QString>& unsavedCameras);

    // Log and trace.
    void addLogLine(const QString& text);
    // A line of a profile load (a refused setting, a camera gone); in a force
    // tick a line the previous tick logged is not logged again.
    void addProfileLoadLine(const QString& text);
    void traceLog(const QString& text) const;
    void toggleLogPanel();
    void showHelpText();

    // Settings file.
    void readSettings();
    [[nodiscard]] WriteResult writeSettings();
    void readSortOrder(std::int32_t cam);
    void writeSortOrder(std::int32_t cam);
    void applySortOrder();

    // Entry points of the parts built elsewhere (undo, profiles, command
    // line, hotkeys, monitoring, force mode, row order, tray).
    void recordUndoStep();
    void resetUndo();
    void updateUndoColours();
    void undo();
    void redo();
    // Profile bar (ProfileBar.cpp) and undo (UndoRedo.cpp).
    bool showNoProfile();
    void fillProfileList();
    void onProfileSelected();
    void reloadProfile();
    void saveAsNewProfile();
    bool acceptProfileName(const QString& name);
    void saveActiveProfile();
    void deleteSelectedProfile();
    bool settingsMatchLoadedProfile() const;
    // Applies the profile selected in the profile box to the camera shown.
    // onlyDifferences: write only the settings in which the camera differs
    // from the profile (the force tick).
    void applySelectedProfile(bool onlyDifferences = false);
    // Applies profile name to the camera shown; each setting the camera
    // refuses is logged.
    ProfileApplyResult loadProfile(const QString& name, bool onlyDifferences = false);
    bool saveProfile(const QString& name);
    // The file of a profile of the camera shown; nullopt for a name that is no file name.
    std::optional<std::filesystem::path> profilePath(const QString& name) const;
    QLabel* propertyLabel(PropNo no) const;
    void setLabelColour(PropNo no, const QColor& colour);
    // Command line (CommandLineAutomation.cpp).
    void runCommandLine();
    void applyCommandLineFile(const QString& fileName);
    void refreshHotkeyList();
    void toggleSortMode();
    void endSorting();
    void moveSelectedRowUp();
    void moveSelectedRowDown();

    // Row order and labels (RowOrder.cpp).
    void finishSorting();
    void restoreCatalogueOrder();
    void restoreStoredOrder();
    void selectRow(QWidget* layout);
    void onRowMousePressed(QWidget* layout, QMouseEvent* event);
    void onRowMouseMoved(QWidget* layout, QMouseEvent* event);
    void onRowMouseReleased(QWidget* layout, QMouseEvent* event);
    void onRowMouseLeft(QWidget* layout);
    void relabelRow();
    void restoreOriginalLabel();
    // Autoload (Autoload.cpp): each camera's autoload profile, in list order.
    void autoloadProfiles();
    void toggleOptionsPanel();
    void closeOptionsPanel();
    // The focus to the options panel: its key selector when open, else its list.
    void focusOptionsPanel();
    void cancelHotkeySelector();
    void deleteSelectedHotkey();

    // Options panel, hotkeys and autoload profiles (OptionsPanel.cpp, HotkeyList.cpp).
    void connectOptionsPanel();
    void createHotkeyService();
    void fillKeySelector();
    void showHotkeySelector();
    void confirmHotkeySelector();
    // Assigns the combination to the selected entry of the hotkeys list; the
    // key is a row of the key table.
    void assignHotkey(bool ctrl, bool alt, int keyRow);
    void disableHotkeyMenu();
    void updateHotkeyMenu();
    void copySelectedHotkey();
    void makeAutoloadProfile();
    void removeAutoloadProfile();
    void onAutoloadCheckBoxChanged();
    void showHotkeyStates(const QList<HotkeyState>& states);
    void onHotkeyActivated(const QString& id);
    // The next hotkey pressed while another profile was applied or the profile list refilled.
    void runPendingHotkeys();
    // Shows the camera and selects the profile, which applies it (also when
    // it was selected already); then shows the camera shown before again.
    // activity follows the time on the activity line when the profile was
    // applied; a load that failed is reported there under source's name
    // instead. False when the profile was not found.
    bool applyRemoteEntry(const QString& camera, const QString& profile, const QString& activity,
                          const QString& source);
    void setActivityLine(const QString& text);
    // Keypad file exchange (KeypadCommands.cpp).
    void startKeypadExchange();
    void carryOutKeypadCommand(const KeypadCommand& command);
    void reportKeypadFailure(const QString& message);
    std::unique_ptr<KeypadExchangeWatcher> m_keypadWatcher;
    RemoteControlState m_remote;
    void openProfileFolder();

    // The row of a property 1..17, or nullptr.
    const ControlRow* rowOf(PropNo no) const;
    const CameraRecord& activeCameraRecord() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void setStartupTags();
    void setSliderTags();
    void placeWindow(int x, int y);
    QString stackName() const;

    void connectRowOrder();
    void enterSortMode();
    void leaveSortMode(int panelStart);
    void slideMovePanel(int from, int to);
    void moveSelectedRow(int delta);
    QWidget* selectedRowContainer() const;
    // The label the relabel menu acts on and its stem ("WhiteBalance"); empty stem for others.
    QLabel* renameCandidate(QString* stem) const;

    void setupDesktopIntegration();
    void showTrayAvailability();
    void watchTrayAvailability();
    void minimiseOnceShown(int triesLeft);
    // Whether the window can go to the tray now ("Never exit" holds it there).
    bool canLeaveToTray() const;
    void onCamerasPlugged();
    void onStartAtLoginToggled(bool on);

    // The camera facade, given by the program; handed to whoever needs it.
    CameraControl& m_facade;
    // The one place a failed camera result reaches the user: the standard
    // message with the driver's text, or the camera-gone panel where an edit
    // found the camera unplugged. Answers whether outcome failed; an ok
    // outcome shows nothing.
    enum class CameraFailureView { Message, GonePanel };
    bool showCameraFailure(const CameraOutcome& outcome, CameraFailureView view = CameraFailureView::Message);

    WindowState m_state;
    std::unique_ptr<TrayAvailability> m_trayAvailability;
    std::unique_ptr<TrayController> m_tray;
    UsbWatcher* m_usbWatcher = nullptr;
    std::unique_ptr<AutostartEntry> m_autostart;
    bool m_exiting = false;
    // While the start-up pass (or a refresh) runs: failures are logged and
    // shown in the window, never in a box that would hold the pass up.
    bool m_startupPassRunning = false;
    // The options as the window showed them after reading the settings file:
    // writing back only what differs keeps what other instances changed.
    std::shared_ptr<GeneralSettings> m_settingsAsRead;
    // Filling the profile list selects the camera's profile without loading
    // it (the camera got it earlier in the same start-up pass).
    bool m_profilesListedOnly = false;
    bool m_dragging = false;
    double m_dragPressY = 0.0;

    // Camera rows (CameraRows.cpp, LiveEditing.cpp, Locks.cpp): the camera
    // list, the rows filled from the camera, live editing and locks.
    std::unique_ptr<CameraRows> m_cameraRows;
    void connectRowParts();
    std::int32_t fillCameraList();
    void showSelectedCamera();
    void rebuildRows(const QString& caller);
    void trace(const QString& text) const override;
    void recordChange() override;
    void clearUndoHistory() override;
    void showUndoState() override;
    void showStoredRowOrder(CamIndex cam) override;
    void showCameraProfiles() override;
    void showNoProfileLoaded() override;
    bool startupPassRunning() const override;
    // Failed camera results of the rows, monitoring and force mode: showCameraFailure.
    bool reportCameraFailure(const CameraOutcome& outcome) override;
    bool reportCameraGone(const CameraOutcome& outcome) override;
    // The window's own keys and wheel, and the slowdown controls (LiveEditing.cpp).
    bool handleWindowKey(QKeyEvent* event);
    bool handleWindowWheel(QWheelEvent* event);
    void onSmoothMotionCheckBoxChanged();
    void onSmoothingSliderChanged();

    // Monitoring (Monitoring.cpp): follows the camera shown while the monitor button is down.
    std::unique_ptr<Monitoring> m_monitoring;

    // Force mode (ForceMode.cpp): the selected profile again at each tick.
    std::unique_ptr<ForceMode> m_forceMode;
    void applySelectedProfileDifferences() override;

    // The start-up tip was shown in this run.
    bool m_infoTipShown = false;

    QString m_applicationTitle;
    QString m_commandLineFile;
    // The camera the command-line file was applied to in this start-up pass (-1: none).
    std::int32_t m_commandLineCamera = -1;
};

// The program's title: name and version.
QString programTitle();

} // namespace tavelo
