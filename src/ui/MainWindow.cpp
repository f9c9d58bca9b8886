#include "ui/MainWindow.h"

#include "desktop/TrayAvailability.h"
#include "desktop/TrayController.h"
#include "desktop/UsbWatcher.h"
#include "profiles/CommandLine.h"
#include "system/AutostartEntry.h"
#include "system/Trace.h"
#include "ui/CameraSettingsDialog.h"
#include "ui/Dialogs.h"
#include "ui/HotkeyList.h"
#include "ui/Icons.h"
#include "ui/KeypadCommands.h"
#include "ui/LogPanel.h"
#include "ui/OptionsPanel.h"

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
    return QStringLiteral("Tavelo " TAVELO_VERSION);
}

MainWindow::MainWindow(CameraControl& facade, QWidget* parent) : QWidget(parent), m_facade(facade) {
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(applicationIcon());
    // A single, not resizable border without a maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(439, 568);
    buildMainWindow(this, ui);
    buildPanels(this, ui);
    connectHandlers();
    setupDesktopIntegration();
    createRemoteControl();
    installCameraSettingsDialog();
    qApp->installEventFilter(this);
    runStartup(nullptr);
}

MainWindow::~MainWindow() {
    qApp->removeEventFilter(this);
}

const ControlRow* MainWindow::rowOf(PropNo no) const {
    return isOrdinaryProperty(no) ? &ui.row(no) : nullptr;
}

const CameraRecord& MainWindow::activeCameraRecord() const {
    static const CameraRecord none;
    return m_state.activeCamera >= 0 && m_state.activeCamera < MaxCameras
               ? m_state.cameras[static_cast<std::size_t>(m_state.activeCamera)]
               : none;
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
    on(ui.monitorButton, &QToolButton::clicked, &MainWindow::toggleMonitoring);
    on(ui.refreshButton, &QToolButton::clicked, &MainWindow::refresh);
    connect(ui.undoButton, &QToolButton::clicked, this, [this] {
        undo();
        updateUndoColours();
    });
    connect(ui.redoButton, &QToolButton::clicked, this, [this] {
        redo();
        updateUndoColours();
    });
    on(ui.sortButton, &QToolButton::clicked, &MainWindow::toggleSortMode);

    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = ui.row(no);
        QSlider* slider = row.slider;
        connect(slider, &QSlider::valueChanged, this, [this, slider] { onSliderChanged(slider); });
        QCheckBox* box = row.autoBox;
        connect(box, &QCheckBox::toggled, this, [this, box] { onAutoBoxChanged(box); });
        ClickableLabel* lock = row.lock;
        connect(lock, &ClickableLabel::clicked, this, [this, lock] { toggleLock(lock); });
    }
    for (ClickableLabel* lock : {ui.powerLineLock, ui.lowLightLock})
        connect(lock, &ClickableLabel::clicked, this, [this, lock] { toggleLock(lock); });
    on(ui.powerLineCombo, &QComboBox::currentIndexChanged, &MainWindow::onPowerLineComboChanged);
    on(ui.lowLightCheckBox, &QCheckBox::clicked, &MainWindow::onLowLightCheckBoxClicked);

    on(ui.profileCombo, &QComboBox::currentIndexChanged, &MainWindow::onProfileSelected);
    on(ui.saveProfileButton, &QToolButton::clicked, &MainWindow::saveActiveProfile);
    on(ui.deleteProfileButton, &QToolButton::clicked, &MainWindow::deleteSelectedProfile);
    on(ui.saveAsNewButton, &QToolButton::clicked, &MainWindow::saveAsNewProfile);
    on(ui.reloadProfileButton, &QToolButton::clicked, &MainWindow::reloadProfile);
    on(ui.forceButton, &QToolButton::clicked, &MainWindow::toggleForceMode);

    on(ui.pluginImage, &ClickableLabel::clicked, &MainWindow::openPluginPage);
    on(ui.profileFolderButton, &QToolButton::clicked, &MainWindow::openProfileFolder);
    on(ui.logButton, &QToolButton::clicked, &MainWindow::toggleLogPanel);
    on(ui.supportButton, &QToolButton::clicked, &MainWindow::openSupportPage);
    on(ui.factoryDefaultsButton, &QToolButton::clicked, &MainWindow::resetToFactoryDefaults);
    on(ui.cameraDialogButton, &QToolButton::clicked, &MainWindow::showCameraSettingsDialog);
    on(ui.trayButton, &QToolButton::clicked, &MainWindow::sendToTray);

    on(ui.infoOkButton, &QPushButton::clicked, &MainWindow::closeInfoPanel);
    on(ui.renamingToolLink, &ClickableLabel::clicked, &MainWindow::openRenamingToolPage);
    on(ui.trackingCheckBox, &QCheckBox::toggled, &MainWindow::onTrackingCheckBoxChanged);
    on(ui.smoothMotionCheckBox, &QCheckBox::toggled, &MainWindow::onSmoothMotionCheckBoxChanged);
    on(ui.smoothingSlider, &QSlider::valueChanged, &MainWindow::onSmoothingSliderChanged);

    on(ui.bootTimer, &QTimer::timeout, &MainWindow::onBootTimeout);
    on(ui.monitorTimer, &QTimer::timeout, &MainWindow::onMonitorTimeout);
    on(ui.forceTimer, &QTimer::timeout, &MainWindow::onForceTimeout);
    on(ui.forceBlinkTimer, &QTimer::timeout, &MainWindow::onForceBlinkTimeout);
    connectRowOrder();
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
    applySelectedProfile();
}

const ProfileLoadReport& MainWindow::lastProfileLoad() const {
    return m_lastProfileLoad;
}

void MainWindow::showEntriesAgain(const Shown& shown) {
    ui.cameraCombo->setCurrentIndex(shown.camera);
    if (shown.profile >= 0 && shown.profile < ui.profileCombo->count())
        ui.profileCombo->setCurrentIndex(shown.profile);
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
                (isOrdinaryProperty(tagOf(slider)) && slider == ui.row(tagOf(slider)).slider)) {
                return onSliderWheel(slider, static_cast<QWheelEvent*>(event));
            }
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == this && ui.selectionOutline->isVisible()) {
            return handleWindowWheel(static_cast<QWheelEvent*>(event));
        }
        break;
    }
    case QEvent::MouseButtonPress: {
        auto* slider = qobject_cast<QSlider*>(watched);
        if (slider && slider->window() == this)
            onSliderPressed(slider);
        break;
    }
    case QEvent::Enter: {
        // Label hover: the label the relabel menu acts on.
        auto* label = qobject_cast<QLabel*>(watched);
        if (label && label->window() == this &&
            label->objectName().endsWith(QStringLiteral("Label"), Qt::CaseInsensitive))
            m_state.relabelCandidate = label->objectName();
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
    if (m_exiting) {
        event->accept();
        return;
    }
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    // A settings file that cannot be written is said; the window closes all the same.
    if (const WriteResult written = shutDown(); !written)
        Dialogs::showMessage(this, QString::fromStdString(written.message()));
    event->accept();
}

} // namespace tavelo
