#include "desktop/HotkeyServiceFactory.h"

namespace tavelo {

HotkeyBackendChoice chooseHotkeyBackend(const HotkeyEnvironment& environment) {
    if (environment.forced == QLatin1String("x11"))
        return {HotkeyBackend::X11, QStringLiteral("Hotkeys: X11 key grabs, chosen by TAVELO_HOTKEYS")};
    if (environment.forced == QLatin1String("portal"))
        return {HotkeyBackend::Portal, QStringLiteral("Hotkeys: desktop portal, chosen by TAVELO_HOTKEYS")};
    if (environment.forced == QLatin1String("none"))
        return {HotkeyBackend::None, QStringLiteral("Hotkeys: off, chosen by TAVELO_HOTKEYS")};

    const QString& platform = environment.platformName;
    if (platform.startsWith(QLatin1String("wayland"))) {
        if (environment.portalAvailable)
            return {HotkeyBackend::Portal, {}};
        return {HotkeyBackend::None, QStringLiteral("Hotkeys: this Wayland desktop offers no global shortcuts portal")};
    }
    if (platform == QLatin1String("xcb")) {
        const bool waylandSession = environment.sessionType == QLatin1String("wayland") || environment.waylandDisplay;
        if (!waylandSession)
            return {HotkeyBackend::X11, {}};
        if (environment.portalAvailable)
            return {HotkeyBackend::Portal, {}};
        return {HotkeyBackend::X11,
                QStringLiteral("Hotkeys: X11 key grabs in a Wayland session see keys only while an X11 window has "
                               "focus; the desktop offers no global shortcuts portal")};
    }
    return {HotkeyBackend::None, {}};
}

} // namespace tavelo
