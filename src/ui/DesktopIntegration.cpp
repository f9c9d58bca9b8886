#include "ui/DesktopIntegration.h"

#include "desktop/SystemTrayAvailability.h"
#include "desktop/TrayController.h"
#include "desktop/UsbWatcher.h"
#include "desktop/WindowActivation.h"
#include "profiles/AtomicFile.h"
#include "profiles/PathText.h"
#include "system/AutostartEntry.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"
#include "ui/MainWindowUi.h"
#include "ui/WindowState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWindow>

#include <cstdio>

namespace tavelo {

namespace {

DesktopIntegration::TrayAvailabilityFactory& trayAvailabilityFactory() {
    static DesktopIntegration::TrayAvailabilityFactory factory = [] {
        return std::make_unique<SystemTrayAvailability>();
    };
    return factory;
}

} // namespace

void DesktopIntegration::setTrayAvailabilityFactory(TrayAvailabilityFactory factory) {
    trayAvailabilityFactory() = std::move(factory);
}

DesktopIntegration::DesktopIntegration(QWidget& window, MainWindowUi& ui, const WindowState& state,
                                       DesktopIntegrationHost& host)
    : QObject(&window), m_window(window), ui(ui), m_state(state), m_host(host) {
    m_trayAvailability = trayAvailabilityFactory()();
    m_tray = std::make_unique<TrayController>(*m_trayAvailability, this);
    m_tray->setTooltip(TrayController::defaultTooltip());
    connect(m_tray.get(), &TrayController::restoreRequested, this, &DesktopIntegration::restoreFromTray);
    connect(m_tray.get(), &TrayController::sendToTrayRequested, this, &DesktopIntegration::sendToTray);
    connect(m_tray.get(), &TrayController::exitRequested, this, &DesktopIntegration::exitProgram);
    ui.trayMenu = m_tray->menu();
    connect(ui.trayButton, &QToolButton::clicked, this, &DesktopIntegration::sendToTray);
    connect(ui.bootTimer, &QTimer::timeout, this, &DesktopIntegration::onBootTimeout);
    watchTrayAvailability();

    m_usbWatcher = new UsbWatcher(this);
    m_usbWatcher->setRefreshEnabled(false); // until the settings say otherwise
    connect(m_usbWatcher, &UsbWatcher::refreshRequested, this, &DesktopIntegration::onCamerasPlugged);
    connect(ui.watchUsbCheckBox, &QCheckBox::toggled, this, [this](bool on) { m_usbWatcher->setRefreshEnabled(on); });

    m_autostart = createAutostartEntry();
    connect(ui.startAtLoginCheckBox, &QCheckBox::toggled, this, &DesktopIntegration::onStartAtLoginToggled);
}

DesktopIntegration::~DesktopIntegration() = default;

void DesktopIntegration::showTrayAvailability() {
    const bool available = m_trayAvailability->isAvailable();
    ui.noTrayLabel->setVisible(!available);
    // Without a tray the button would only hide the window somewhere the
    // user may not find it again (a desktop without a task bar): it says why
    // it does nothing instead.
    ui.trayButton->setEnabled(available);
    ui.trayButton->setToolTip(available ? trayButtonTip() : noTrayButtonTip());
}

QString DesktopIntegration::trayButtonTip() {
    return QStringLiteral("Send Tavelo to system tray");
}

QString DesktopIntegration::noTrayButtonTip() {
    return QStringLiteral("This desktop shows no tray icons, so Tavelo cannot go to the system tray");
}

void DesktopIntegration::watchTrayAvailability() {
    // A tray host may come after the program (both started at login) or go:
    // the button and the options panel follow it.
    auto* timer = new QTimer(this);
    timer->setObjectName(QStringLiteral("trayAvailabilityTimer"));
    connect(timer, &QTimer::timeout, this, [this] {
        if (ui.trayButton->isEnabled() != m_trayAvailability->isAvailable())
            showTrayAvailability();
    });
    timer->start(2000);
}

bool DesktopIntegration::canLeaveToTray() const {
    return m_trayAvailability->isAvailable();
}

void DesktopIntegration::sendToTray() {
    if (!m_tray->showInTray()) {
        // No tray on this desktop: the window would be unreachable if hidden.
        minimiseOnceShown(40);
        return;
    }
    m_window.hide();
}

void DesktopIntegration::minimiseOnceShown(int triesLeft) {
    // A desktop ignores the request to minimise a window it has not put on
    // the screen yet (its window manager or compositor is still at it, as
    // at start-up): the request waits until the window is there.
    const QWindow* handle = m_window.windowHandle();
    if (!m_window.isVisible() || (handle && handle->isExposed()) || triesLeft <= 0) {
        m_window.showMinimized();
        return;
    }
    QTimer::singleShot(50, this, [this, triesLeft] { minimiseOnceShown(triesLeft - 1); });
}

void DesktopIntegration::hideInTrayAfterStart() {
    if (ui.startInTrayCheckBox->isChecked())
        setTimerInterval(ui.bootTimer, 200);
}

void DesktopIntegration::onBootTimeout() {
    setTimerInterval(ui.bootTimer, 0);
    ui.bootTimer->stop();
    sendToTray();
}

void DesktopIntegration::showAtStart() {
    if (m_state.silent)
        return;
    // "Hide in tray after start": where the desktop shows a tray, the window
    // waits for the boot timer, which sends it there without it ever coming
    // up. The timer may also have gone off already, while the start-up pass
    // let events run as it applied the autoload profiles: the window is in
    // the tray then and stays there. Without a tray the window comes up and
    // the timer minimises it (a window that never came up cannot be
    // minimised on every desktop).
    if (m_tray->isInTray() || (ui.bootTimer->isActive() && canLeaveToTray()))
        return;
    if (!m_window.isVisible())
        m_window.show();
}

void DesktopIntegration::restoreFromTray() {
    m_tray->leaveTray();
    m_window.showNormal();
    m_window.raise();
    m_window.activateWindow();
}

void DesktopIntegration::bringToFront(const QString& activationToken) {
    m_tray->leaveTray();
    bringWindowForward(m_window, activationToken);
}

void DesktopIntegration::exitProgram() {
    if (m_exiting)
        return;
    m_exiting = true;
    m_tray->leaveTray();
    // A message, a question or the camera settings dialog may be open, each
    // with its own event loop inside a call that still uses the camera: the
    // settings are written now, the camera is let go once those calls have
    // returned (at the program's end).
    const bool dialogOpen = QThread::currentThread()->loopLevel() > 1;
    // Ending always ends: a settings file that cannot be written (a pipe, a
    // device, a folder, a full disk) is reported, not a reason to stay.
    if (const WriteResult written = m_host.endProgram(!dialogOpen); !written) {
        ui.logPanel->addLogLine(QString::fromStdString(written.message()));
        std::fprintf(stderr, "Tavelo: %s\n", written.message().c_str());
    }
    // exit() leaves every loop running, the dialogs' included, and makes any
    // dialog opened on the way out return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QApplication::quit();
}

void DesktopIntegration::onCamerasPlugged() {
    m_host.readCamerasAgain();
    ui.logPanel->addLogLine(UsbWatcher::refreshLogLine());
}

void DesktopIntegration::onStartAtLoginToggled(bool on) {
    if (!m_autostart)
        return;
    // The path in the platform's form (backslashes on Windows), from UTF-8.
    const auto program = pathFromUtf8(QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString());
    const WriteResult result = on ? m_autostart->enable(program) : m_autostart->disable();
    if (result)
        return;
    // The box shows what is in place, not what was asked for: an entry that
    // could not be written does not start the program at login.
    {
        const QSignalBlocker blocker(ui.startAtLoginCheckBox);
        ui.startAtLoginCheckBox->setChecked(m_autostart->exists());
    }
    const QString text = QString::fromStdString(result.message());
    std::fprintf(stderr, "Tavelo: %s\n", result.message().c_str());
    ui.logPanel->addLogLine(text);
    // The start-up pass (the option read from the settings) goes on; the log says it.
    if (!m_host.startupPassRunning())
        Dialogs::showMessage(&m_window, text);
}

} // namespace tavelo
