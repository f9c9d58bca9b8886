// The start-up pass of the main window, which a refresh runs again on the
// same window; the caption and the link buttons. The pass calls on every part
// of the window in turn, so it stays on the window as its wiring.

#include "camera/CameraControl.h"
#include "desktop/UsbWatcher.h"
#include "profiles/CommandLine.h"
#include "profiles/PlatformTexts.h"
#include "profiles/SettingsFile.h"
#include "profiles/StartupProbe.h"
#include "system/ProgramArgs.h"
#include "system/SplitList.h"
#include "ui/CommandLineAutomation.h"
#include "ui/HotkeyList.h"
#include "ui/KeepAtProfile.h"
#include "ui/KeypadCommands.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"
#include "ui/Monitoring.h"
#include "ui/OptionsPanel.h"
#include "ui/PictureWindow.h"
#include "ui/ProfileBar.h"
#include "ui/StartupTip.h"
#include "ui/UndoRedo.h"
#include "ui/WindowSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSlider>
#include <QToolButton>
#include <QUrl>

#ifndef TAVELO_URL_SUPPORT
#define TAVELO_URL_SUPPORT ""
#endif
#ifndef TAVELO_URL_PLUGIN
#define TAVELO_URL_PLUGIN ""
#endif
#ifndef TAVELO_URL_NAMESHIFT
#define TAVELO_URL_NAMESHIFT ""
#endif

namespace tavelo {

namespace {

void openAddress(const char* address) {
    if (address && *address)
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(address)));
}

} // namespace

QString MainWindow::stackName() const {
    const std::string name = m_facade.stackName();
    return name.empty() ? QStringLiteral("V4L2") : QString::fromStdString(name);
}

void MainWindow::runStartup(QObject* sender) {
    // sender is null for the pass at program start, the refresh button for a refresh.
    const bool programStart = sender == nullptr;
    const QScopedValueRollback startupPass(m_startupPassRunning, true);
    m_cameraRows->forgetLoggedFailures();
    // The pass reads the settings file once, however many steps read from it,
    // and each camera property once, however many steps read it.
    const SettingsReadPass settingsPass;
    const CameraControl::ReadingPass readingPass(m_facade);
    // The picture lets the camera go while the list is read again.
    const PictureWindow::ListPass picturePass(*m_picture);
    // The pass at program start takes the cameras as the start-up probe
    // listed them, in the probe's reading pass until its own has begun.
    const std::unique_ptr<StartupProbe> probe = std::move(m_startupProbe);
    // The window hidden until ready.
    ui.mainPanel->hide();
    ui.hotkeySelector->hide();
    ui.smoothMotionCheckBox->setChecked(false);
    ui.smoothingLabel->setEnabled(false);
    ui.smoothingSlider->setEnabled(false);
    ui.smoothingValueLabel->setEnabled(false);
    m_startupTip->hideForPass();
    ui.disablePanel->hide();
    // A link without an address has no button.
    ui.supportButton->setVisible(*TAVELO_URL_SUPPORT != 0);
    ui.pluginImage->setVisible(*TAVELO_URL_PLUGIN != 0);
    ui.renamingToolLink->setVisible(platformtext::offersRenamingTool() && *TAVELO_URL_NAMESHIFT != 0);

    // The options panel out of sight; the hotkey service and the key choice list.
    m_optionsPanel->putAway();
    m_hotkeyList->createService();
    m_hotkeyList->clearKeyChoice();

    // The activity line and the tray icon.
    ui.activityLabel->clear();
    m_desktop->showTrayAvailability();

    // The trace switch.
    m_state.traceOn = false;
    if (firstTwoArgsEqual("-trace")) {
        addLogLine(QStringLiteral("Trace parameter detected"));
        m_state.traceOn = true;
    }

    // The rows frame and the caption; no log panel, camera dialog or sort mode.
    ui.rowsFrame->show();
    setWindowTitle(programTitle());
    ui.logPanel->hide();
    m_state.cameraDialogOpen = false;
    m_state.rebuildingCameraList = false;
    // Hints (tool tips) are on for the whole program.
    m_rowOrder->reset();

    // The rows tagged with their property numbers, nothing to save yet, the
    // first camera active.
    setStartupTags();
    ui.saveProfileButton->setEnabled(false);
    m_state.activeCamera = 0;
    m_state.cameraCount = 0;

    // The property table, the camera list, the settings file.
    addLogLine(programTitle() + QStringLiteral(" started"));
    m_state.properties = buildPropertyTable();
    if (probe)
        probe->writeListingTrace();
    else
        m_facade.initCameraList();
    ui.cameraDialogButton->setToolTip(QStringLiteral("Start standard camera system dialog (%1)").arg(stackName()));
    m_windowSettings->read();
    onSmoothMotionCheckBoxChanged();
    onSmoothingSliderChanged();

    // The camera combo filled.
    m_state.startupRunning = true;
    ui.noCamerasLabel->hide();
    if (m_cameraRows->fillCameraList(probe.get()) == 0) {
        // No camera.
        ui.rowsArea->show();
        ui.cameraCombo->setEnabled(true);
        rebuildRows(QStringLiteral("null cams"));
        updateCaption();
        ui.noCamerasLabel->show();
        // A script's silent run still ends with its exit code: no camera
        // matches the file then.
        if (readCommandLine(programArgs()).silent)
            m_commandLine->run();
        return;
    }

    // The camera used last (the first when it is gone).
    if (m_state.lastCameraUsed < 0 || m_state.lastCameraUsed > ui.cameraCombo->count() - 1)
        m_state.lastCameraUsed = 0;
    ui.cameraCombo->setCurrentIndex(m_state.lastCameraUsed);
    m_state.startupRunning = false;

    // The profile file given on the command line.
    m_commandLine->run();

    // The rows, the camera combo and the profile bar take input.
    ui.rowsArea->show();
    ui.cameraCombo->setEnabled(true);
    updateCaption();
    setSliderTags();
    ui.trackingCheckBox->setChecked(true);
    ui.selectionOutline->hide();
    ui.specialRows->setEnabled(true);
    ui.profileBar->setEnabled(true);

    // The rows filled, the undo history started, no profile shown.
    traceLog(QStringLiteral("-->  Calling CreateUI"));
    rebuildRows(QStringLiteral("FormCreate"));
    traceLog(QStringLiteral("-->  Returned from CreateUI"));
    m_undoRedo->reset();
    m_undoRedo->updateColours();
    traceLog(QStringLiteral("-->  ResetUndo done"));
    traceLog(QStringLiteral("-->  SetUndoColors done"));
    m_profileBar->showNoProfile();
    traceLog(QStringLiteral("-->  ShowNoProfile done"));

    // The keypad exchange, going to the tray, the hotkeys list.
    m_keypadCommands->start();
    // Going to the tray after start happens once per run, not after a refresh.
    if (programStart)
        m_desktop->hideInTrayAfterStart();
    m_hotkeyList->refresh();
    traceLog(QStringLiteral("-->  RefreshHotKeyList done"));

    // Autoload, camera by camera; the camera selected before stays shown.
    autoloadProfiles();
    m_startupTip->showAfterPass();
    traceLog(QStringLiteral("--> FormCreate exited"));
    ui.mainPanel->show();
}

void MainWindow::setStartupTags() {
    // The row's own widgets (<Name>AutoBox, <Name>Row), not a search of the window by name.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        setTag(ui.row(no).autoBox, no);
        setTag(ui.row(no).container, no);
    }
}

void MainWindow::setSliderTags() {
    for (const PropertyTableEntry& function : m_state.properties) {
        if (!isOrdinaryProperty(function.number))
            continue;
        setTag(ui.row(function.number).slider, function.number);
    }
}

void MainWindow::refresh() {
    m_monitoring->stopWatchingCameraEvents(); // the camera's handle closes with the component
    // Settings that stick: force mode's and the kept cameras' handles close too.
    m_forceMode->stopWatchingCameraEvents();
    m_keepAtProfile->stopWatching();
    // A settings file that cannot be written does not keep the cameras from
    // being listed again (a camera plugged in gets its profile): the log says so.
    if (const WriteResult written = m_windowSettings->write(); !written)
        addLogLine(QString::fromStdString(written.message()));
    m_facade.freeDeviceLayer();
    m_hotkeyList->dropService();
    runStartup(ui.refreshButton);
}

void MainWindow::updateCaption() {
    setWindowTitle(m_state.activeProfile.isEmpty() ? programTitle()
                                                   : m_state.activeProfile + QStringLiteral(" - ") + programTitle());
}

void MainWindow::openSupportPage() {
    openAddress(TAVELO_URL_SUPPORT);
}

void MainWindow::openPluginPage() {
    openAddress(TAVELO_URL_PLUGIN);
}

void MainWindow::openRenamingToolPage() {
    openAddress(TAVELO_URL_NAMESHIFT);
}

} // namespace tavelo
