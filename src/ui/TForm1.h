#pragma once

// The main window. It owns the program's state (the property table, the
// per-camera records, the active camera and profile) and the auxiliary
// objects; the behaviour of each part of the window lives in its own source
// file:
//   StartupSequence.cpp  start-up pass, refresh, caption, link buttons
//   CloseQuery.cpp       close question and shut-down
//   CameraRows.cpp       camera list, camera change, filling the rows
//   LiveEditing.cpp      sliders, wheel, keys, AUTO, slowdown, factory defaults, camera dialog
//   Locks.cpp            row locks
//   WindowSettings.cpp   options, window position, labels and row order in the settings file
//   Monitoring.cpp       monitoring mode and the camera's change events
//   ForceMode.cpp        force mode
//   RowOrder.cpp         sort mode, moving rows, relabelling
//   Autoload.cpp         the autoload step of the start-up pass
//   LaterParts.cpp       the entry points of undo, profiles, hotkeys and tray

#include "camera/Catalogue.h"
#include "ui/CameraData.h"
#include "ui/MainWindowUi.h"

#include <QString>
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

class TWinGlobalHotkeyHandler;
class TUsbClass;
class TrayIcon;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs the start-up pass.
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    MainWindowUi ui;

    // Program state.
    TCamFunctions CamFunctions{};
    TCameraDataTable CameraData{};
    std::int32_t ActiveCam = 0;
    std::int32_t NumCams = 0;
    QString ActiveProfile;
    bool TraceOn = false;

    // Window flags.
    bool Global_FormCreate_NotFinished = true;
    bool JustAboutToRebuildCamlist = false;
    std::int32_t Global_LastCamUsed = 0;
    bool Global_Sysdialog_in_Progess = false;
    bool Auto_Doit = false;
    bool Auto_Silent = false;
    bool Global_Auto_change = false;
    bool Global_ComboBox3_change = false;
    QString Global_TrackBarName;
    QString Global_Rename_Candidate;
    QString Global_Caption;
    std::int32_t SupportedRowCount = 0;
    bool UndoBusy = false;
    bool RedoBusy = false;

    // Auxiliary objects, created by each start-up pass and freed by refresh.
    std::unique_ptr<TWinGlobalHotkeyHandler> FWinGlobalHotkey;
    std::unique_ptr<TUsbClass> USB;
    std::unique_ptr<TrayIcon> Tray;

    // Start-up and shut-down.
    void FormCreate(QObject* sender);
    void RefreshButtonClick();
    void SetFormCaption();
    void BootTimerTimer();
    void Button16Click();
    void SupportClick();
    void Image2Click();
    void NameShiftURLClick();
    void ChangeEvent();
    bool FormCloseQuery();
    void FormClose();
    // The close question for the cameras with unsaved settings, in list order.
    static QString closeQuestion(const std::vector<QString>& unsavedCameras);

    // Camera list and rows.
    std::int32_t FillCamList(const QString& caller);
    void ComboBoxCamerasChange();
    void CreateUI(const QString& caller);
    void showLowLightRow();
    void ComboBox3Change();
    void LowLightCompensation_ClassicClick();
    // The value text of the exposure row: value, a space and the time.
    QString exposureText(std::int32_t value) const;

    // Live editing.
    void BacklightCompensationTrackBar_ClassicChange(QSlider* slider);
    void BacklightCompensationTrackBar_ClassicClick(QSlider* slider);
    bool BacklightCompensationTrackBar_ClassicMouseWheel(QSlider* slider, QWheelEvent* event);
    void TrackingCheckBoxChange();
    void Brightness_Auto_classicChange(QCheckBox* box);
    void Brightness_LockClick(ClickableLabel* lock);
    void SmoothPTZCheckBoxChange();
    void SmoothingTrackBarChange();
    bool FormKeyDown(QKeyEvent* event);
    bool FormMouseWheel(QWheelEvent* event);
    void Button4Click();
    void SystemDialogBtnClick();
    void ApplyLocks(std::int32_t cam);
    void SaveLocks(std::int32_t cam);

    // Log and trace.
    void SetLastmessage(const QString& text);
    void Userlog(const QString& text) const;
    void LogButtonClick();
    void showHelpText();

    // Settings file.
    void ReadSettings();
    void WriteSettings();
    void ReadSortOrder(std::int32_t cam);
    void WriteSortOrder(std::int32_t cam);
    void ApplySortOrder();

    // Entry points of the parts built elsewhere (undo, profiles, command
    // line, hotkeys, monitoring, force mode, row order, tray).
    void IncreaseUndo(const QString& sender);
    void ResetUndo();
    void SetUndoColors();
    void Undo();
    void Redo();
    // Profile bar (ProfileBar.cpp) and undo (UndoRedo.cpp).
    bool ShowNoProfile();
    void LoadProfiles();
    void ComboBoxProfilesChange();
    void Button18Click();
    void NewClick();
    void SaveProfileButton_classicClick();
    void DeleteProfileButton_classicClick();
    bool AreSettingsSameAsLoadedProfile() const;
    // Applies the profile selected in the profile box to the camera shown.
    void LoadProfileGo();
    bool Loadprofile(const QString& name);
    bool Saveprofile(const QString& name);
    // The file of a profile of the camera shown; nullopt for a name that is no file name.
    std::optional<std::filesystem::path> profilePath(const QString& name) const;
    QLabel* propertyLabel(PropNo no) const;
    void setLabelColour(PropNo no, const QColor& colour);
    // Command line (CommandLineAutomation.cpp).
    void CommandLineBranch();
    void LoadParamFile(const QString& fileName);
    QString ReadIniAutoLoad(const QString& cameraName);
    void RefreshHotKeyList();
    void CommandTimerTimer();
    void USBRefreshTimerTimer();
    void Button15Click();
    void MonitorTimerTimer();
    void ForceButtonClick();
    void ForcetimerTimer();
    void ForcetimerFlickerTimer();
    void SortTrackbarsButtonClick();
    void endSorting();
    void MoveUpButtonClick();
    void MoveDownButtonClick();

    // Monitoring (Monitoring.cpp).
    void ListenToOthers(const QString& caller);
    // Row order and labels (RowOrder.cpp).
    void Button12Click();
    void Button7Click();
    void Button10Click();
    void BacklightCompensationLayout_ClassicClick(QWidget* layout);
    void BrightnessLayout_ClassicMouseDown(QWidget* layout, QMouseEvent* event);
    void BrightnessLayout_ClassicMouseMove(QWidget* layout, QMouseEvent* event);
    void BrightnessLayout_ClassicMouseUp(QWidget* layout, QMouseEvent* event);
    void BrightnessLayout_ClassicMouseLeave(QWidget* layout);
    void RelabelClick();
    void MenuItem2Click();
    // Autoload (Autoload.cpp): each camera's autoload profile, in list order.
    void autoloadProfiles();
    void HotkeyButtonClick();
    void closeOptionsPanel();
    void cancelHotkeySelector();
    void deleteSelectedHotkey();
    void ExplorerButtonClick();
    void SendToTray();

    // The row of a property 1..17, or nullptr.
    const ControlRow* rowOf(PropNo no) const;
    const TCameraData& activeCameraData() const;
    // Runs a handler; an error that escapes it is shown as the program's
    // standard error message instead of ending the program.
    void guarded(const std::function<void()>& handler);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectHandlers();
    void setStartupTags();
    void setTrackbarTags();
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
    QWidget* selectedRowLayout() const;
    // The label the relabel menu acts on and its stem ("WhiteBalance"); empty stem for others.
    QLabel* renameCandidate(QString* stem) const;

    QSocketNotifier* m_cameraEvents = nullptr;
    int m_cameraEventHandle = -1;
    bool m_monitorTickRunning = false;
    bool m_forceTickRunning = false;
    bool m_forceSecondPicture = false;
    bool m_dragging = false;
    double m_dragPressY = 0.0;

    QString m_applicationTitle;
    QString m_commandLineFile;
};

// The program's title: name and version.
QString programTitle();

} // namespace tavelo
