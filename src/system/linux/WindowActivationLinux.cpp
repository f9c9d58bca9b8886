#include "system/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>

namespace tavelo {

QString launchActivationToken() {
    // Wayland launchers set the first, X11 launchers (startup notification) the second.
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

void bringWindowForward(QWidget& window, const QString& activationToken) {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // A Wayland client cannot take its window out of the minimised state,
        // nor learn that it is in it: the window comes back as a new one,
        // which the compositor shows.
        if (window.isVisible())
            window.hide();
        // Qt's Wayland window hands this token to the compositor with the
        // activation request (xdg-activation), and uses it once.
        if (!activationToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
    }
    window.showNormal();
    window.raise();
    window.activateWindow();
}

} // namespace tavelo
