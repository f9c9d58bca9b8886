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
#include "ui/DesktopIntegration.h"
#include "ui/ForceMode.h"
#include "ui/MainWindowUi.h"
#include "ui/Monitoring.h"
#include "ui/OtherControls.h"
#include "ui/RemoteApply.h"
#include "ui/RowOrder.h"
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
class QSocketNotifier;
class QLabel;
class QSlider;
class QWheelEvent;

namespace tavelo {

class Autoload;
class CameraControl;
class CommandLineAutomation;
class HotkeyList;
class KeypadCommands;
class OptionsPanel;
class ProfileBar;
class StartupTip;
class UndoRedo;
class WindowSettings;

class MainWindow : public QWidget,
                   private DesktopIntegrationHost,
                   private RowOrderHost,
                   private RemoteApplyHost,
                   private CameraRowsHost,
                   private MonitoringHost,
                   private ForceModeHost,
                   private OtherControlsHost {
    Q_OBJECT
public:
    // Builds the window and runs the start-up pass on the cameras of facade,
    // which outlives the window.
    explicit MainWindow(CameraControl& facade, QWidget* parent = nullptr);
    ~MainWindow() override;

    MainWindowUi ui;

    WindowState& state() { return m_state; }
    const WindowState& state() const { return m_state; }

    // Profile bar (ProfileBar.cpp): what a test asks of it where it stands in
    // for the moment of a refill.
    const ProfileBar& profileBar() const { return *m_profileBar; }

    // Desktop integration (DesktopIntegration.cpp): the tray, cameras plugged
    // in or out, start at login, ending on request; the program's start, a
    // second start and the end of the session reach the window here.
    DesktopIntegration& desktop() { return *m_desktop; }

    // Remote control (RemoteApply, HotkeyList, OptionsPanel, KeypadCommands):
    // what a test that checks the keypad's folder watching reaches.
    const KeypadCommands& keypadCommands() const { return *m_keypadCommands; }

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
    QString stackName() const;

    // Start-up pass and shut-down (StartupSequence.cpp): the pass calls on
    // every part in turn, so it stays here as the window's wiring.
    void runStartup(QObject* sender);
    void refresh();
    void updateCaption();
    void openSupportPage();
    void openPluginPage();
    void openRenamingToolPage();
    // Desktop integration's host.
    void readCamerasAgain() override;
    bool startupPassRunning() const override;
    WriteResult endProgram(bool letCamerasGo) override;
    // Row order's host.
    void sortingEnded() override;
    const CameraRecord& shownCameraRecord() const override;

    // The camera facade, given by the program; handed to whoever needs it.
    CameraControl& m_facade;
    // The one place a failed camera result reaches the user: the standard
    // message with the driver's text, or the camera-gone panel where an edit
    // found the camera unplugged. Answers whether outcome failed; an ok
    // outcome shows nothing.
    enum class CameraFailureView { Message, GonePanel };
    bool showCameraFailure(const CameraOutcome& outcome, CameraFailureView view = CameraFailureView::Message);

    WindowState m_state;
    // The parts of desktop integration, row order, window settings and the
    // start-up tip, which live for the whole run.
    std::unique_ptr<DesktopIntegration> m_desktop;
    std::unique_ptr<RowOrder> m_rowOrder;
    std::unique_ptr<WindowSettings> m_windowSettings;
    std::unique_ptr<StartupTip> m_startupTip;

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
    bool profileListFilling() const override;
    void showEntriesAgain(const Shown& shown) override;
    std::unique_ptr<RemoteApply> m_remoteApply;
    std::unique_ptr<HotkeyList> m_hotkeyList;
    std::unique_ptr<OptionsPanel> m_optionsPanel;
    std::unique_ptr<KeypadCommands> m_keypadCommands;

    // While the start-up pass (or a refresh) runs: failures are logged and
    // shown in the window, never in a box that would hold the pass up.
    bool m_startupPassRunning = false;
    // Profiles, undo, autoload, command line and the log (ProfileBar.cpp,
    // UndoRedo.cpp, Autoload.cpp, CommandLineAutomation.cpp, LogPanel.cpp):
    // the parts, what they ask of the window (ProfilePartsHost), and the
    // entry points the other parts of the window call.
    class ProfilePartsHost;
    void createProfileParts();
    void connectProfileParts();
    void addLogLine(const QString& text);
    // A line of a profile load (a refused setting, a camera gone); in a force
    // tick a line the previous tick logged is not logged again.
    void addProfileLoadLine(const QString& text);
    void traceLog(const QString& text) const;
    void toggleLogPanel();
    void showHelpText();
    void autoloadProfiles();
    std::unique_ptr<ProfilePartsHost> m_profilePartsHost;
    std::unique_ptr<UndoRedo> m_undoRedo;
    std::unique_ptr<ProfileBar> m_profileBar;
    std::unique_ptr<Autoload> m_autoload;
    std::unique_ptr<CommandLineAutomation> m_commandLine;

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
    // Failed camera results of the rows, monitoring and force mode: showCameraFailure.
    bool reportCameraFailure(const CameraOutcome& outcome) override;
    bool reportCameraGone(const CameraOutcome& outcome) override;
    // The window's own keys and the slowdown controls (LiveEditing.cpp).
    bool handleWindowKey(QKeyEvent* event);
    void onSmoothMotionCheckBoxChanged();
    void onSmoothingSliderChanged();

    // Monitoring (Monitoring.cpp): follows the camera shown while the monitor button is down.
    std::unique_ptr<Monitoring> m_monitoring;

    // The camera's other controls (OtherControls.cpp): the section below the
    // rows, which follows every pass of the rows.
    std::unique_ptr<OtherControls> m_otherControls;
    void rowsShown(RowsPass pass) override;
    void showOtherControlChanges(const std::vector<ControlEvent>& events) override;
    void placeOtherControls(int height) override;
    void showCameraInRows(const QString& caller) override;

    // Force mode (ForceMode.cpp): the selected profile again at each tick.
    std::unique_ptr<ForceMode> m_forceMode;
    void applySelectedProfileDifferences() override;
};

// The program's title: name and version.
QString programTitle();

} // namespace tavelo
