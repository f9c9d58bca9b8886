#pragma once

// The main window. It owns the program's state (the property table, the
// per-camera records, the active camera and profile) and the auxiliary
// objects; the behaviour of each part of the window lives in a source file
// of its own, named after that part.

#include "camera/Catalogue.h"
#include "profiles/AtomicFile.h"
#include "profiles/ProfileEngine.h"
#include "ui/CameraRecord.h"
#include "ui/MainWindowUi.h"
#include "ui/RemoteApply.h"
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
class HotkeyList;
class KeypadCommands;
class OptionsPanel;
class TrayAvailability;
class TrayController;
class UsbWatcher;

class MainWindow : public QWidget, private RemoteApplyHost {
    Q_OBJECT
public:
    // Builds the window and runs the start-up pass on the cameras of facade,
    // which outlives the window.
    explicit MainWindow(CameraControl& facade, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowUi ui;

    WindowState& state() { return m_state; }
    const WindowState& state() const { return m_state; }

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

    // Camera list and rows.
    std::int32_t fillCameraList();
    void showSelectedCamera();
    void rebuildRows(const QString& caller);
    // One pass of rebuildRows; false when it was left for a new one.
    bool fillRowsFromCamera(const QString& caller);
    void showLowLightRow();
    // A setting the camera failed to read: its row and the log say so.
    void showFailedRead(const ControlRow& row, const QString& cameraName, const QString& setting, const QString& error);
    // The driver message for a setting that could not be read.
    void showDriverReadMessage(const QString& cameraName, const QString& setting);
    void onPowerLineComboChanged();
    void onLowLightCheckBoxClicked();
    // The value text of the exposure row: value, a space and the time.
    QString exposureText(std::int32_t value) const;

    // Live editing.
    void onSliderChanged(QSlider* slider);
    void onSliderPressed(QSlider* slider);
    bool onSliderWheel(QSlider* slider, QWheelEvent* event);
    void onTrackingCheckBoxChanged();
    void onAutoBoxChanged(QCheckBox* box);
    void toggleLock(ClickableLabel* lock);
    void onSmoothMotionCheckBoxChanged();
    void onSmoothingSliderChanged();
    bool handleWindowKey(QKeyEvent* event);
    bool handleWindowWheel(QWheelEvent* event);
    void resetToFactoryDefaults();
    void showCameraSettingsDialog();
    void applyLocks(std::int32_t cam);
    void saveLocks(std::int32_t cam);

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
    void toggleMonitoring();
    void onMonitorTimeout();
    void toggleForceMode();
    void onForceTimeout();
    void onForceBlinkTimeout();
    void toggleSortMode();
    void endSorting();
    void moveSelectedRowUp();
    void moveSelectedRowDown();

    // Monitoring (Monitoring.cpp).
    void followCamera(const QString& caller);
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

    // Remote control (RemoteApply, HotkeyList, OptionsPanel, KeypadCommands):
    // what tests that stand in for the profile list's refill or check the
    // keypad's folder watching reach.
    RemoteApply& remoteApply() { return *m_remoteApply; }
    const KeypadCommands& keypadCommands() const { return *m_keypadCommands; }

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

    // Monitoring: the first read that failed (property name, the camera's problem).
    struct CameraReadFailure {
        QString property;
        QString problem;
    };
    void connectRowOrder();
    void clearRowsForReading();
    std::optional<CameraReadFailure> readCameraIntoRows(const QString& caller);
    void cameraStoppedAnswering(const CameraReadFailure& failure, bool afterRowRebuild);
    void watchCameraEvents();
    // The camera's problem when the shown camera no longer answers.
    std::optional<QString> unreachableCamera();
    void stopWatchingCameraEvents();
    void cameraEventsArrived();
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

    // Remote control: hotkeys, the options panel, keypad commands, and
    // carrying out their commands (RemoteApply, HotkeyList, OptionsPanel,
    // KeypadCommands). The window lends them the camera list and profile bar.
    void createRemoteControl();
    void connectRemoteControl();
    Shown shownEntries() const override;
    int showCameraNamed(const QString& camera) override;
    bool selectProfileNamed(const QString& profile) override;
    void loadSelectedProfile() override;
    const ProfileLoadReport& lastProfileLoad() const override;
    void showEntriesAgain(const Shown& shown) override;
    // What the last load of the profile selected in the profile list did.
    ProfileLoadReport m_lastProfileLoad;
    std::unique_ptr<RemoteApply> m_remoteApply;
    std::unique_ptr<HotkeyList> m_hotkeyList;
    std::unique_ptr<OptionsPanel> m_optionsPanel;
    std::unique_ptr<KeypadCommands> m_keypadCommands;

    std::unique_ptr<TrayAvailability> m_trayAvailability;
    std::unique_ptr<TrayController> m_tray;
    UsbWatcher* m_usbWatcher = nullptr;
    std::unique_ptr<AutostartEntry> m_autostart;
    bool m_exiting = false;
    // While the start-up pass (or a refresh) runs: failures are logged and
    // shown in the window, never in a box that would hold the pass up.
    bool m_startupPassRunning = false;
    // The failed reads the log has named during this start-up pass.
    QSet<QString> m_failedReadsLogged;
    // The options as the window showed them after reading the settings file:
    // writing back only what differs keeps what other instances changed.
    std::shared_ptr<GeneralSettings> m_settingsAsRead;
    QSocketNotifier* m_cameraEvents = nullptr;
    int m_cameraEventHandle = -1;
    bool m_monitorTickRunning = false;
    bool m_forceTickRunning = false;
    // The profile-load lines of the running force tick and of the one before.
    bool m_forceTickLogging = false;
    QStringList m_forceTickLines;
    QStringList m_previousForceTickLines;
    // A row rebuild is running (it may let events run while a camera needs a
    // pause) and whether another was asked for meanwhile.
    bool m_rowsRebuilding = false;
    bool m_rebuildRowsAgain = false;
    // Filling the profile list selects the camera's profile without loading
    // it (the camera got it earlier in the same start-up pass).
    bool m_profilesListedOnly = false;
    bool m_forceSecondPicture = false;
    bool m_dragging = false;
    double m_dragPressY = 0.0;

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
