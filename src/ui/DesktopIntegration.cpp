// The window and the desktop: the tray, cameras plugged in or out, starting
// at login, ending on request. These objects live for the whole run: a
// camera-list refresh keeps them, so a window in the tray keeps its icon and a
// camera plugged in during a refresh is still noticed.

#include "ui/MainWindow.h"

#include "profiles/PathText.h"
#include "system/AutostartEntry.h"
#include "system/SystemTrayAvailability.h"
#include "system/TrayController.h"
#include "system/UsbWatcher.h"
#include "ui/LogPanel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QThread>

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
    connect(m_tray.get(), &TrayController::restoreRequested, this, [this] { guarded([this] { restoreFromTray(); }); });
    connect(m_tray.get(), &TrayController::sendToTrayRequested, this, [this] { guarded([this] { sendToTray(); }); });
    connect(m_tray.get(), &TrayController::exitRequested, this, [this] { guarded([this] { exitProgram(); }); });
    ui.trayMenu = m_tray->menu();

    m_usbWatcher = new UsbWatcher(this);
    m_usbWatcher->setRefreshEnabled(false); // until the settings say otherwise
    connect(m_usbWatcher, &UsbWatcher::refreshRequested, this, [this] { guarded([this] { onCamerasPlugged(); }); });
    connect(ui.watchUsbCheckBox, &QCheckBox::toggled, this, [this](bool on) { m_usbWatcher->setRefreshEnabled(on); });

    m_autostart = createAutostartEntry();
    connect(ui.startAtLoginCheckBox, &QCheckBox::toggled, this, [this](bool on) { onStartAtLoginToggled(on); });
}

void MainWindow::showTrayAvailability() {
    ui.noTrayLabel->setVisible(!m_trayAvailability->isAvailable());
}

void MainWindow::sendToTray() {
    if (!m_tray->showInTray()) {
        // No tray on this desktop: the window would be unreachable if hidden.
        showMinimized();
        return;
    }
    hide();
}

void MainWindow::restoreFromTray() {
    m_tray->leaveTray();
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::bringToFront() {
    restoreFromTray();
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
    try {
        if (dialogOpen)
            writeSettings();
        else
            shutDown();
    } catch (const std::exception& error) {
        const QString message = QString::fromUtf8(error.what());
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
    if (!result)
        std::fprintf(stderr, "Tavelo: %s\n", result.message().c_str());
}

} // namespace tavelo
