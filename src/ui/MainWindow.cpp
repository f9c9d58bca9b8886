#include "ui/MainWindow.h"

#include "camera/CameraControl.h"
#include "desktop/HotkeyService.h"
#include "desktop/KeypadExchangeWatcher.h"
#include "desktop/TrayAvailability.h"
#include "desktop/TrayController.h"
#include "desktop/UsbWatcher.h"
#include "system/AutostartEntry.h"
#include "system/Trace.h"
#include "ui/CameraSettingsDialog.h"
#include "ui/Dialogs.h"
#include "ui/ForceMode.h"
#include "ui/Icons.h"
#include "ui/LogPanel.h"
#include "ui/Monitoring.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    // Camera rows, monitoring and force mode.
    CameraRowsHost& rowsHost = *this;
    MonitoringHost& monitoringHost = *this;
    ForceModeHost& forceHost = *this;
    m_cameraRows = std::make_unique<CameraRows>(ui, m_state, m_facade, rowsHost, *this);
    m_monitoring = std::make_unique<Monitoring>(ui, m_state, m_facade, *m_cameraRows, monitoringHost, *this);
    m_forceMode = std::make_unique<ForceMode>(ui, m_state, m_facade, *m_cameraRows, forceHost, *this);
    connectHandlers();
    setupDesktopIntegration();
    connectOptionsPanel();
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
    recordUndoStep();
    updateUndoColours();
}

void MainWindow::clearUndoHistory() {
    resetUndo();
}

void MainWindow::showUndoState() {
    updateUndoColours();
}

void MainWindow::showStoredRowOrder(CamIndex cam) {
    readSortOrder(cam);
}

void MainWindow::showCameraProfiles() {
    fillProfileList();
}

void MainWindow::showNoProfileLoaded() {
    showNoProfile();
    updateCaption();
}

bool MainWindow::startupPassRunning() const {
    return m_startupPassRunning;
}

bool MainWindow::reportCameraFailure(const CameraOutcome& outcome) {
    return showCameraFailure(outcome);
}

bool MainWindow::reportCameraGone(const CameraOutcome& outcome) {
    return showCameraFailure(outcome, CameraFailureView::GonePanel);
}

// Force mode: the profile bar applies the profile.
void MainWindow::applySelectedProfileDifferences() {
    applySelectedProfile(true);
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
    if (m_remote.lastLoad.loading)
        m_remote.lastLoad.problem = text; // the last line of a load that ends early says why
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
    const QStringList lines = ui.helpText->toPlainText().split(QLatin1Char('\n'));
    for (const QString& line : lines)
        ui.logPanel->appendPlain(line);
}

void MainWindow::connectHandlers() {
    const auto on = [this](auto* sender, auto signal, auto method) {
        connect(sender, signal, this, [this, method] { (this->*method)(); });
    };
    connect(ui.cameraCombo, &QComboBox::currentIndexChanged, this, [this] { showSelectedCamera(); });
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
    connectRowParts();

    on(ui.profileCombo, &QComboBox::currentIndexChanged, &MainWindow::onProfileSelected);
    on(ui.saveProfileButton, &QToolButton::clicked, &MainWindow::saveActiveProfile);
    on(ui.deleteProfileButton, &QToolButton::clicked, &MainWindow::deleteSelectedProfile);
    on(ui.saveAsNewButton, &QToolButton::clicked, &MainWindow::saveAsNewProfile);
    on(ui.reloadProfileButton, &QToolButton::clicked, &MainWindow::reloadProfile);

    on(ui.pluginImage, &ClickableLabel::clicked, &MainWindow::openPluginPage);
    on(ui.optionsButton, &QToolButton::clicked, &MainWindow::toggleOptionsPanel);
    on(ui.profileFolderButton, &QToolButton::clicked, &MainWindow::openProfileFolder);
    on(ui.logButton, &QToolButton::clicked, &MainWindow::toggleLogPanel);
    on(ui.supportButton, &QToolButton::clicked, &MainWindow::openSupportPage);
    on(ui.trayButton, &QToolButton::clicked, &MainWindow::sendToTray);

    on(ui.infoOkButton, &QPushButton::clicked, &MainWindow::closeInfoPanel);
    on(ui.renamingToolLink, &ClickableLabel::clicked, &MainWindow::openRenamingToolPage);
    on(ui.closeOptionsButton, &QPushButton::clicked, &MainWindow::closeOptionsPanel);
    on(ui.cancelHotkeyButton, &QPushButton::clicked, &MainWindow::cancelHotkeySelector);
    on(ui.smoothMotionCheckBox, &QCheckBox::toggled, &MainWindow::onSmoothMotionCheckBoxChanged);
    on(ui.smoothingSlider, &QSlider::valueChanged, &MainWindow::onSmoothingSliderChanged);

    on(ui.bootTimer, &QTimer::timeout, &MainWindow::onBootTimeout);
    connectRowOrder();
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
                (isOrdinaryProperty(tagOf(slider)) && slider == ui.row(tagOf(slider)).slider)) {
                return m_cameraRows->onSliderWheel(slider, static_cast<QWheelEvent*>(event));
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
            m_cameraRows->onSliderPressed(slider);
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
