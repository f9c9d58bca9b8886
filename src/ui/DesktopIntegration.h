#pragma once

// The window and the desktop: the tray and the fallback where the desktop
// shows no tray icons, cameras plugged in or out, starting at login, ending on
// request. These objects live for the whole run: a camera-list refresh keeps
// them, so a window in the tray keeps its icon and a camera plugged in during
// a refresh is still noticed.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace tavelo {

class AutostartEntry;
class TrayAvailability;
class TrayController;
class UsbWatcher;
class WriteResult;
struct MainWindowUi;
struct WindowState;

// What desktop integration asks of the window.
class DesktopIntegrationHost {
public:
    virtual ~DesktopIntegrationHost() = default;
    // Cameras were plugged in or out: the camera list and the rows are read again.
    virtual void readCamerasAgain() = 0;
    // A start-up pass (or a refresh) runs: a failure goes to the log, not into a box.
    virtual bool startupPassRunning() const = 0;
    // The program ends: the settings are written, and the camera is let go
    // unless letCamerasGo is false (a dialog still uses it).
    virtual WriteResult endProgram(bool letCamerasGo) = 0;
};

class DesktopIntegration : public QObject {
    Q_OBJECT
public:
    // window: the main window, which goes to the tray and comes back.
    DesktopIntegration(QWidget& window, MainWindowUi& ui, const WindowState& state, DesktopIntegrationHost& host);
    ~DesktopIntegration() override;

    // Where windows learn whether the desktop shows tray icons; tests put a fake here.
    using TrayAvailabilityFactory = std::function<std::unique_ptr<TrayAvailability>()>;
    static void setTrayAvailabilityFactory(TrayAvailabilityFactory factory);

    // The tray button's tooltip where the desktop shows tray icons, and where it shows none.
    static QString trayButtonTip();
    static QString noTrayButtonTip();

    // The window as the program's start leaves it: shown, or kept for the
    // tray when "Hide in tray after start" is on, or hidden for "-silent".
    void showAtStart();
    // "Hide in tray after start" on: the window goes there shortly after the
    // program's first start-up pass.
    void hideInTrayAfterStart();
    // The tray button and the options panel as the desktop is now.
    void showTrayAvailability();
    // Whether the window can go to the tray now ("Never exit" holds it there).
    bool canLeaveToTray() const;
    void sendToTray();
    void restoreFromTray();
    // A second start of the program asked for this window.
    // activationToken: the one the other start was launched with, if any.
    void bringToFront(const QString& activationToken = {});
    // "Exit Tavelo", and the end the desktop asks for (logout, kill): the
    // settings are written, nothing is asked.
    void exitProgram();
    // The program ends on request: closing the window then asks nothing.
    bool exiting() const { return m_exiting; }

    TrayController& trayController() { return *m_tray; }
    UsbWatcher& usbWatcher() { return *m_usbWatcher; }

private:
    void watchTrayAvailability();
    void minimiseOnceShown(int triesLeft);
    void onBootTimeout();
    void onCamerasPlugged();
    void onStartAtLoginToggled(bool on);

    QWidget& m_window;
    MainWindowUi& ui;
    const WindowState& m_state;
    DesktopIntegrationHost& m_host;
    std::unique_ptr<TrayAvailability> m_trayAvailability;
    std::unique_ptr<TrayController> m_tray;
    UsbWatcher* m_usbWatcher = nullptr;
    std::unique_ptr<AutostartEntry> m_autostart;
    bool m_exiting = false;
};

} // namespace tavelo
