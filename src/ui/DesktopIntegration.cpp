// The window and the desktop: the tray, cameras plugged in or out, starting
// at login, ending on request. These objects live for the whole run: a
// camera-list refresh keeps them, so a window in the tray keeps its icon and a
// camera plugged in during a refresh is still noticed.

#include "ui/MainWindow.h"

#include "desktop/SystemTrayAvailability.h"
#include "desktop/TrayController.h"
#include "desktop/UsbWatcher.h"
#include "desktop/WindowActivation.h"
#include "profiles/PathText.h"
#include "system/AutostartEntry.h"
#include "ui/Dialogs.h"
#include "ui/LogPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSignalBlocker>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <cstdio>
#include <exception>

namespace tavelo {

namespace {

MainWindow::TrayAvailabilityFactory& trayAvailabilityFactory() {
    static MainWindow::TrayAvailabilityFactory factory = [] { return std::make_unique<SystemTrayAvailability>(); };
    return factory;
}

} // namespace

void MainWindow::setTrayAvailabilityFactory(TrayAvailabilityFactory factory) {
    trayAvailabilityFactory() = std::move(factory);
}

void MainWindow::setupDesktopIntegration() {
    m_trayAvailability = trayAvailabilityFactory()();
    m_tray = std::make_unique<TrayController>(*m_trayAvailability, this);
    m_tray->setTooltip(TrayController::defaultTooltip());
    connect(m_tray.get(), &TrayController::restoreRequested, this, [this] { restoreFromTray(); });
    connect(m_tray.get(), &TrayController::sendToTrayRequested, this, [this] { sendToTray(); });
    connect(m_tray.get(), &TrayController::exitRequested, this, [this] { exitProgram(); });
    ui.trayMenu = m_tray->menu();
    watchTrayAvailability();

    m_usbWatcher = new UsbWatcher(this);
    m_usbWatcher->setRefreshEnabled(false); // until the settings say otherwise
    connect(m_usbWatcher, &UsbWatcher::refreshRequested, this, [this] { onCamerasPlugged(); });
    connect(ui.watchUsbCheckBox, &QCheckBox::toggled, this, [this](bool on) { m_usbWatcher->setRefreshEnabled(on); });

    m_autostart = createAutostartEntry();
    connect(ui.startAtLoginCheckBox, &QCheckBox::toggled, this, [this](bool on) { onStartAtLoginToggled(on); });
}

void MainWindow::showTrayAvailability() {
    const bool available = m_trayAvailability->isAvailable();
    ui.noTrayLabel->setVisible(!available);
    // Without a tray the button would only hide the window somewhere the
    // user may not find it again (a desktop without a task bar): it says why
    // it does nothing instead.
    ui.trayButton->setEnabled(available);
    ui.trayButton->setToolTip(available ? trayButtonTip() : noTrayButtonTip());
}

QString MainWindow::trayButtonTip() {
    return QStringLiteral("Send Tavelo to system tray");
}

QString MainWindow::noTrayButtonTip() {
    return QStringLiteral("This desktop shows no tray icons, so Tavelo cannot go to the system tray");
}

void MainWindow::watchTrayAvailability() {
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

bool MainWindow::canLeaveToTray() const {
    return m_trayAvailability->isAvailable();
}

void MainWindow::sendToTray() {
    if (!m_tray->showInTray()) {
        // No tray on this desktop: the window would be unreachable if hidden.
        minimiseOnceShown(40);
        return;
    }
    hide();
}

void MainWindow::minimiseOnceShown(int triesLeft) {
    // A desktop ignores the request to minimise a window it has not put on
    // the screen yet (its window manager or compositor is still at it, as
    // at start-up): the request waits until the window is there.
    const QWindow* window = windowHandle();
    if (!isVisible() || (window && window->isExposed()) || triesLeft <= 0) {
        showMinimized();
        return;
    }
    QTimer::singleShot(50, this, [this, triesLeft] { minimiseOnceShown(triesLeft - 1); });
}

void MainWindow::showAtStart() {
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
    if (!isVisible())
        show();
}

void MainWindow::restoreFromTray() {
    m_tray->leaveTray();
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::bringToFront(const QString& activationToken) {
    m_tray->leaveTray();
    bringWindowForward(*this, activationToken);
}

void MainWindow::exitProgram() {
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
    if (const WriteResult written = dialogOpen ? writeSettings() : shutDown(); !written) {
        const QString message = QString::fromStdString(written.message());
        addLogLine(message);
        std::fprintf(stderr, "Tavelo: %s\n", qPrintable(message));
    }
    // exit() leaves every loop running, the dialogs' included, and makes any
    // dialog opened on the way out return at once.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
    else
        QApplication::quit();
}

void MainWindow::onCamerasPlugged() {
    refresh();
    addLogLine(UsbWatcher::refreshLogLine());
}

void MainWindow::onStartAtLoginToggled(bool on) {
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
    addLogLine(text);
    // The start-up pass (the option read from the settings) goes on; the log says it.
    if (!m_startupPassRunning)
        Dialogs::showMessage(this, text);
}

} // namespace tavelo
