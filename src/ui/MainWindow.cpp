#include "ui/MainWindow.h"

#include "camera/CameraControl.h"
#include "camera/CameraStack.h"
#include "desktop/SleepWatcher.h"
#include "profiles/CommandLine.h"
#include "profiles/StartupProbe.h"
#include "system/Trace.h"
#include "ui/Autoload.h"
#include "ui/CameraSettingsDialog.h"
#include "ui/CloseQuery.h"
#include "ui/CommandLineAutomation.h"
#include "ui/Dialogs.h"
#include "ui/ForceMode.h"
#include "ui/HotkeyList.h"
#include "ui/Icons.h"
#include "ui/KeepAtProfile.h"
#include "ui/KeypadCommands.h"
#include "ui/LogPanel.h"
#include "ui/Monitoring.h"
#include "ui/OptionsPanel.h"
#include "ui/PictureWindow.h"
#include "ui/ProfileBar.h"
#include "ui/StartupTip.h"
#include "ui/UndoRedo.h"
#include "ui/WindowSettings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#ifndef TAVELO_VERSION
#define TAVELO_VERSION "7.4.3"
#endif

namespace tavelo {

QString programTitle() {
    // The version is joined to the title as adjacent string literals, so a TAVELO_VERSION set by
    // the build has to be a quoted string.
    return QStringLiteral("Tavelo " TAVELO_VERSION);
}

MainWindow::MainWindow(CameraControl& facade, QWidget* parent) : QWidget(parent), m_facade(facade) {
    // The cameras are listed and probed while the widgets are built, which
    // know nothing of the facade; the parts that use it come after the join.
    if (cameraStackChangesThreads())
        m_startupProbe = std::make_unique<StartupProbe>(m_facade, MaxCameras);
    setObjectName(QStringLiteral("Form1"));
    // The application's icon; a program that gave it to every window is not searched for it again.
    if (QApplication::windowIcon().isNull())
        setWindowIcon(applicationIcon());
    // A single, not resizable border without a maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(439, 568);
    buildMainWindow(this, ui);
    buildPanels(this, ui);
    if (m_startupProbe) {
        // While the cameras answer: the style's polish of the widgets and
        // the window font's first set-up, which showing the window would
        // otherwise do after the start-up pass.
        ensurePolished();
        (void)fontMetrics().height();
        m_startupProbe->join();
    }
    // Camera rows, monitoring and force mode.
    CameraRowsHost& rowsHost = *this;
    MonitoringHost& monitoringHost = *this;
    ForceModeHost& forceHost = *this;
    m_cameraRows = std::make_unique<CameraRows>(ui, m_state, m_facade, rowsHost, *this);
    // The camera's other controls, below the rows.
    m_otherControls =
        std::make_unique<OtherControls>(*ui.mainPanel, ui, m_state, m_facade, static_cast<OtherControlsHost&>(*this));
    m_monitoring = std::make_unique<Monitoring>(ui, m_state, m_facade, *m_cameraRows, monitoringHost, *this);
    m_forceMode = std::make_unique<ForceMode>(ui, m_state, m_facade, *m_cameraRows, forceHost, *this);
    createProfileParts();
    connectHandlers();
    // Row order, desktop integration, window settings and the start-up tip.
    m_rowOrder = std::make_unique<RowOrder>(*this, ui, m_state, m_facade, static_cast<RowOrderHost&>(*this));
    m_desktop = std::make_unique<DesktopIntegration>(*this, ui, m_state, static_cast<DesktopIntegrationHost&>(*this));
    m_windowSettings = std::make_unique<WindowSettings>(*this, ui, m_state);
    m_startupTip = std::make_unique<StartupTip>(ui, this);
    createRemoteControl();
    createStickyParts();
    installCameraSettingsDialog();
    // The picture window follows the camera shown.
    m_picture = std::make_unique<PictureWindow>(*this, *ui.pictureWindowButton, m_state, m_facade);
    connect(ui.cameraCombo, &QComboBox::currentIndexChanged, m_picture.get(), [this] { m_picture->followCamera(); });
    qApp->installEventFilter(this);
    runStartup(nullptr);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
    m_picture.reset(); // lets the camera go before the window's parts end
}

// Gives null for the numbers without a slider row, such as power line frequency and low light.
// Callers have to test for it, as onSliderChanged does.
const ControlRow* MainWindow::rowOf(PropNo no) const {
    return isOrdinaryProperty(no) ? &ui.row(no) : nullptr;
}

const CameraRecord& MainWindow::activeCameraRecord() const {
    return m_state.activeCameraRecord();
}

// Camera rows: what the window does for them, and what the window's other
// parts ask of them.
std::int32_t MainWindow::fillCameraList() {
    return m_cameraRows->fillCameraList();
}

void MainWindow::showSelectedCamera() {
    m_cameraRows->showSelectedCamera();
}

void MainWindow::rebuildRows(const QString& caller) {
    m_cameraRows->rebuild(caller);
}

void MainWindow::trace(const QString& text) const {
    traceLog(text);
}

void MainWindow::recordChange() {
    m_undoRedo->recordStep();
    m_undoRedo->updateColours();
    // Settings that stick: the user's own change is not fought.
    m_keepAtProfile->pauseForEdit();
    m_forceMode->cameraChangedInWindow();
}

void MainWindow::clearUndoHistory() {
    m_undoRedo->reset();
}

void MainWindow::showUndoState() {
    m_undoRedo->updateColours();
}

void MainWindow::showStoredRowOrder(CamIndex cam) {
    m_rowOrder->showStoredOrder(cam);
}

void MainWindow::showCameraProfiles() {
    m_profileBar->fillProfileList();
}

void MainWindow::showNoProfileLoaded() {
    m_profileBar->showNoProfile();
    updateCaption();
}

// The rows' and desktop integration's host.
bool MainWindow::startupPassRunning() const {
    return m_startupPassRunning;
}

bool MainWindow::reportCameraFailure(const CameraOutcome& outcome) {
    return showCameraFailure(outcome);
}

bool MainWindow::reportCameraGone(const CameraOutcome& outcome) {
    return showCameraFailure(outcome, CameraFailureView::GonePanel);
}

// The camera's other controls: they follow the rows; the window places them.
void MainWindow::rowsShown(RowsPass pass) {
    if (pass == RowsPass::Read)
        m_otherControls->showCamera();
    else
        m_otherControls->follow();
}

void MainWindow::showOtherControlChanges(const std::vector<ControlEvent>& events) {
    m_otherControls->showChanges(events);
}

void MainWindow::placeOtherControls(int height) {
    tavelo::placeOtherControls(this, ui, m_otherControls->section(), height);
}

void MainWindow::showCameraInRows(const QString& caller) {
    rebuildRows(caller);
}

// Force mode: the profile bar applies the profile.
void MainWindow::applySelectedProfileDifferences() {
    m_profileBar->applySelectedProfile(true);
}

bool MainWindow::showCameraFailure(const CameraOutcome& outcome, CameraFailureView view) {
    if (outcome.ok())
        return false;
    if (view == CameraFailureView::GonePanel) {
        ui.disablePanel->show();
        ui.disablePanel->raise();
    } else {
        Dialogs::showMessage(this, QString::fromStdString(outcome.message()));
    }
    return true;
}

void MainWindow::addLogLine(const QString& text) {
    ui.logPanel->addLogLine(text);
}

void MainWindow::addProfileLoadLine(const QString& text) {
    // In a force tick a line the previous tick logged is not logged again.
    if (m_forceMode->logsLoadLine(text))
        addLogLine(text);
}

void MainWindow::traceLog(const QString& text) const {
    if (m_state.traceOn)
        traceLine(text.toStdString());
}

void MainWindow::toggleLogPanel() {
    ui.logPanel->setVisible(!ui.logPanel->isVisible());
}

void MainWindow::showHelpText() {
    ui.logPanel->show();
    ui.logPanel->raise();
    for (const std::string& line : helpMemoLines())
        for (const QString& part : QString::fromStdString(line).split(QLatin1Char('\n')))
            ui.logPanel->appendPlain(part);
}

void MainWindow::connectHandlers() {
    const auto on = [this](auto* sender, auto signal, auto method) {
        connect(sender, signal, this, [this, method] { (this->*method)(); });
    };
    connect(ui.cameraCombo, &QComboBox::currentIndexChanged, this, [this] { showSelectedCamera(); });
    on(ui.refreshButton, &QToolButton::clicked, &MainWindow::refresh);
    connectRowParts();
    connectProfileParts();

    on(ui.pluginImage, &ClickableLabel::clicked, &MainWindow::openPluginPage);
    on(ui.logButton, &QToolButton::clicked, &MainWindow::toggleLogPanel);
    on(ui.supportButton, &QToolButton::clicked, &MainWindow::openSupportPage);

    on(ui.renamingToolLink, &ClickableLabel::clicked, &MainWindow::openRenamingToolPage);
    on(ui.smoothMotionCheckBox, &QCheckBox::toggled, &MainWindow::onSmoothMotionCheckBoxChanged);
    on(ui.smoothingSlider, &QSlider::valueChanged, &MainWindow::onSmoothingSliderChanged);
}

// Desktop integration's host.
void MainWindow::readCamerasAgain() {
    refresh();
}

WriteResult MainWindow::endProgram(bool letCamerasGo) {
    // A settings file that cannot be written is answered; the cameras are then kept.
    if (WriteResult written = m_windowSettings->write(); !written)
        return written;
    if (letCamerasGo) {
        // Settings that stick: the handles go before the cameras.
        m_forceMode->stopWatchingCameraEvents();
        m_keepAtProfile->stopWatching();
        m_facade.freeDeviceLayer();
    }
    return WriteResult::success();
}

// Row order's host.
void MainWindow::sortingEnded() {
    rebuildRows(ui.sortButton->objectName());
}

const CameraRecord& MainWindow::shownCameraRecord() const {
    return activeCameraRecord();
}

// Remote control: the parts and their wiring.
void MainWindow::createRemoteControl() {
    RemoteApplyHost& host = *this;
    m_remoteApply = std::make_unique<RemoteApply>(*this, *ui.activityLabel, host);
    m_hotkeyList = std::make_unique<HotkeyList>(ui, *this, *m_remoteApply);
    m_optionsPanel = std::make_unique<OptionsPanel>(ui, *this, m_state, *m_hotkeyList);
    m_keypadCommands = std::make_unique<KeypadCommands>(ui, *m_remoteApply);
    connectRemoteControl();
}

void MainWindow::connectRemoteControl() {
    const auto on = [this](auto* sender, auto signal, auto* part, auto method) {
        connect(sender, signal, this, [part, method] { (part->*method)(); });
    };
    OptionsPanel* panel = m_optionsPanel.get();
    HotkeyList* hotkeys = m_hotkeyList.get();
    on(ui.optionsButton, &QToolButton::clicked, panel, &OptionsPanel::open);
    on(ui.closeOptionsButton, &QPushButton::clicked, panel, &OptionsPanel::close);
    on(ui.cancelHotkeyButton, &QPushButton::clicked, panel, &OptionsPanel::cancelHotkeySelector);
    on(ui.assignHotkeyButton, &QPushButton::clicked, panel, &OptionsPanel::confirmHotkeySelector);
    on(ui.assignHotkeyAction, &QAction::triggered, panel, &OptionsPanel::showHotkeySelector);
    on(ui.removeHotkeyAction, &QAction::triggered, hotkeys, &HotkeyList::deleteSelected);
    on(ui.makeAutoloadAction, &QAction::triggered, hotkeys, &HotkeyList::makeSelectedAutoload);
    on(ui.removeAutoloadAction, &QAction::triggered, hotkeys, &HotkeyList::removeSelectedAutoload);
    on(ui.autoloadCheckBox, &QCheckBox::toggled, hotkeys, &HotkeyList::autoloadOptionChanged);
    const auto log = [this](const QString& text) { addLogLine(text); };
    const auto trace = [this](const QString& text) { traceLog(text); };
    connect(hotkeys, &HotkeyList::logLine, this, log);
    connect(hotkeys, &HotkeyList::traceLine, this, trace);
    connect(m_keypadCommands.get(), &KeypadCommands::logLine, this, log);
    connect(m_keypadCommands.get(), &KeypadCommands::traceLine, this, trace);
    // Hotkeys that came while the profile list was refilled follow once it is complete.
    connect(m_profileBar.get(), &ProfileBar::listFilled, m_remoteApply.get(), &RemoteApply::profileListComplete);
}

RemoteApplyHost::Shown MainWindow::shownEntries() const {
    return {ui.cameraCombo->currentIndex(), ui.profileCombo->currentIndex()};
}

int MainWindow::showCameraNamed(const QString& camera) {
    const int cam = ui.cameraCombo->findData(camera, CameraNameRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (cam >= 0)
        ui.cameraCombo->setCurrentIndex(cam);
    return cam;
}

bool MainWindow::selectProfileNamed(const QString& profile) {
    const int entry = ui.profileCombo->findText(profile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0)
        ui.profileCombo->setCurrentIndex(entry);
    return entry >= 0;
}

void MainWindow::loadSelectedProfile() {
    m_profileBar->applySelectedProfile();
}

const ProfileLoadReport& MainWindow::lastProfileLoad() const {
    return m_profileBar->lastLoad();
}

bool MainWindow::profileListFilling() const {
    return m_profileBar->isFilling();
}

void MainWindow::showEntriesAgain(const Shown& shown) {
    ui.cameraCombo->setCurrentIndex(shown.camera);
    if (shown.profile >= 0 && shown.profile < ui.profileCombo->count())
        ui.profileCombo->setCurrentIndex(shown.profile);
}

void MainWindow::connectRowParts() {
    const auto on = [this](auto* sender, auto signal, auto handler) { connect(sender, signal, this, handler); };
    CameraRows& rows = *m_cameraRows;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        QSlider* slider = row.slider;
        on(slider, &QSlider::valueChanged, [&rows, slider] { rows.onSliderChanged(slider); });
        QCheckBox* box = row.autoBox;
        on(box, &QCheckBox::toggled, [&rows, box] { rows.onAutoBoxChanged(box); });
        ClickableLabel* lock = row.lock;
        on(lock, &ClickableLabel::clicked, [&rows, lock] { rows.toggleLock(lock); });
    }
    for (ClickableLabel* lock : {ui.powerLineLock, ui.lowLightLock})
        on(lock, &ClickableLabel::clicked, [&rows, lock] { rows.toggleLock(lock); });
    on(ui.powerLineCombo, &QComboBox::currentIndexChanged, [&rows] { rows.onPowerLineComboChanged(); });
    on(ui.lowLightCheckBox, &QCheckBox::clicked, [&rows] { rows.onLowLightCheckBoxClicked(); });
    on(ui.factoryDefaultsButton, &QToolButton::clicked, [&rows] { rows.resetToFactoryDefaults(); });
    on(ui.cameraDialogButton, &QToolButton::clicked, [&rows] { rows.showCameraSettingsDialog(); });
    on(ui.trackingCheckBox, &QCheckBox::toggled, [&rows] { rows.onTrackingCheckBoxChanged(); });

    Monitoring& monitoring = *m_monitoring;
    on(ui.monitorButton, &QToolButton::clicked, [&monitoring] { monitoring.toggle(); });
    on(ui.monitorTimer, &QTimer::timeout, [&monitoring] { monitoring.tick(); });

    // The other controls' sliders track as the rows' do; monitoring makes them a view.
    OtherControls& others = *m_otherControls;
    on(ui.trackingCheckBox, &QCheckBox::toggled, [&others](bool tracking) { others.setTracking(tracking); });
    on(ui.monitorButton, &QToolButton::toggled, [&others](bool watching) { others.setEditable(!watching); });

    ForceMode& force = *m_forceMode;
    on(ui.forceButton, &QToolButton::clicked, [&force] { force.toggle(); });
    on(ui.forceTimer, &QTimer::timeout, [&force] { force.tick(); });
    on(ui.forceBlinkTimer, &QTimer::timeout, [&force] { force.blink(); });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress: {
        // The window's keys come first, whichever control has the focus; a key
        // the window acts on goes no further.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->window() != this)
            break;
        return handleWindowKey(static_cast<QKeyEvent*>(event));
    }
    case QEvent::Wheel: {
        auto* slider = qobject_cast<QSlider*>(watched);
        // In sort mode the sliders are disabled and the wheel moves the selected row.
        if (slider && slider->window() == this && ui.selectionOutline->isHidden()) {
            if (slider == ui.smoothingSlider ||
                (isOrdinaryProperty(tagOf(slider)) && slider == ui.row(tagOf(slider)).slider) ||
                m_otherControls->section()->isAncestorOf(slider)) {
                return m_cameraRows->onSliderWheel(slider, static_cast<QWheelEvent*>(event));
            }
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this)
            return m_rowOrder->moveSelectedRowByWheel(*static_cast<QWheelEvent*>(event));
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* slider = qobject_cast<QSlider*>(watched);
        if (slider && slider->window() == this)
            m_cameraRows->onSliderPressed(slider);
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Ending on request ("Exit Tavelo", logout, kill): the program has shut
    // down already and the application closes its windows on the way out.
    // Nothing is asked and the window is not sent to the tray, or the end
    // would be refused.
    if (m_desktop->exiting()) {
        event->accept();
        return;
    }
    if (!CloseQuery(*this, ui, m_state, *m_desktop, stackName()).allowsClose()) {
        event->ignore();
        return;
    }
    // A settings file that cannot be written is said; the window closes all the same.
    if (const WriteResult written = endProgram(true); !written)
        Dialogs::showMessage(this, QString::fromStdString(written.message()));
    event->accept();
}

// Profiles, undo, autoload, command line and the log.

// What the parts of the profile side ask of the window.
class MainWindow::ProfilePartsHost final : public UndoRedoHost,
                                           public ProfileBarHost,
                                           public AutoloadHost,
                                           public CommandLineHost {
public:
    explicit ProfilePartsHost(MainWindow& window) : m_window(window) {}

    void showCameraInRows(const QString& caller) override { m_window.rebuildRows(caller); }
    void updateCaption() override { m_window.updateCaption(); }
    void addProfileLoadLine(const QString& text) override { m_window.addProfileLoadLine(text); }
    void showSelectedCamera() override { m_window.showSelectedCamera(); }
    void listCameras() override { m_window.fillCameraList(); }
    bool showCameraFailure(const CameraOutcome& outcome) override { return m_window.showCameraFailure(outcome); }
    void showOtherControlColours() override { m_window.m_otherControls->updateColours(); }

private:
    MainWindow& m_window;
};

void MainWindow::createProfileParts() {
    m_profilePartsHost = std::make_unique<ProfilePartsHost>(*this);
    m_undoRedo = std::make_unique<UndoRedo>(ui, m_state, m_facade, *m_profilePartsHost);
    m_profileBar =
        std::make_unique<ProfileBar>(*this, ui, m_state, m_facade, *m_undoRedo, *ui.logPanel, *m_profilePartsHost);
    m_autoload = std::make_unique<Autoload>(ui, m_state, *m_profileBar, *m_profilePartsHost);
    m_commandLine =
        std::make_unique<CommandLineAutomation>(*this, ui, m_state, m_facade, *ui.logPanel, *m_profilePartsHost);
}

void MainWindow::connectProfileParts() {
    // The bar's handlers go with the bar (the widgets may still signal while the window is taken down).
    ProfileBar& bar = *m_profileBar;
    const auto on = [&bar](auto* sender, auto signal, auto action) { connect(sender, signal, &bar, action); };
    on(ui.profileCombo, &QComboBox::currentIndexChanged, [&bar] { bar.onProfileSelected(); });
    on(ui.saveProfileButton, &QToolButton::clicked, [&bar] { bar.saveActiveProfile(); });
    on(ui.deleteProfileButton, &QToolButton::clicked, [&bar] { bar.deleteSelectedProfile(); });
    on(ui.saveAsNewButton, &QToolButton::clicked, [&bar] { bar.saveAsNewProfile(); });
    on(ui.reloadProfileButton, &QToolButton::clicked, [&bar] { bar.reloadProfile(); });
    on(ui.profileFolderButton, &QToolButton::clicked, [&bar] { bar.openProfileFolder(); });
    UndoRedo& undoRedo = *m_undoRedo;
    on(ui.undoButton, &QToolButton::clicked, [&undoRedo] {
        undoRedo.undo();
        undoRedo.updateColours();
    });
    on(ui.redoButton, &QToolButton::clicked, [&undoRedo] {
        undoRedo.redo();
        undoRedo.updateColours();
    });
}

void MainWindow::autoloadProfiles() {
    m_autoload->run(m_commandLine->appliedCamera());
    // Settings that stick: a wake-up waiting got its profiles here; the
    // kept cameras of the new list are watched.
    m_resumeAutoload->autoloadRan();
    m_keepAtProfile->startupPassEnded();
}

// Settings that stick: the parts and their wiring.
void MainWindow::createStickyParts() {
    m_keepAtProfile = std::make_unique<KeepAtProfile>(ui, m_state, m_facade);
    ResumeAutoloadHost& resumeHost = *this;
    m_resumeAutoload = std::make_unique<ResumeAutoload>(createSleepWatcher(), m_desktop->usbWatcher(), resumeHost);
    KeepAtProfile* keep = m_keepAtProfile.get();
    const auto log = [this](const QString& text) { addLogLine(text); };
    connect(keep, &KeepAtProfile::logLine, this, log);
    connect(m_resumeAutoload.get(), &ResumeAutoload::logLine, this, log);
    connect(m_profileBar.get(), &ProfileBar::profileApplied, keep, &KeepAtProfile::profileLoaded);
    connect(m_profileBar.get(), &ProfileBar::profileSaved, keep, &KeepAtProfile::profileSaved);
    for (QToolButton* walk : {ui.undoButton, ui.redoButton})
        connect(walk, &QToolButton::clicked, keep, [this] {
            m_keepAtProfile->pauseForEdit();
            m_forceMode->cameraChangedInWindow();
        });
    // The option follows the panel's list; an autoload profile chosen or
    // removed changes what a kept camera is kept at.
    connect(ui.optionsButton, &QToolButton::clicked, keep, &KeepAtProfile::showOption);
    for (QAction* choice : {ui.makeAutoloadAction, ui.removeAutoloadAction})
        connect(choice, &QAction::triggered, keep, &KeepAtProfile::watchCameras);
}

void MainWindow::autoloadAfterResume() {
    m_autoload->run(-1);
    m_keepAtProfile->watchCameras();
}

} // namespace tavelo
