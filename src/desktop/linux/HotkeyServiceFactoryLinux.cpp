// The hotkey backend on Linux desktops: X11 key grabs, the desktop portal, or none.

#include "desktop/HotkeyServiceFactory.h"

#include "desktop/NullHotkeyService.h"
#include "desktop/portal/PortalHotkeyService.h"
#include "desktop/x11/X11HotkeyService.h"

#include <QGuiApplication>

namespace tavelo {

// Collects the facts about the session, lets chooseHotkeyBackend decide and builds the chosen
// service. The result always holds a service, so callers need no null check, and the note tells
// what was decided.
CreatedHotkeyService createHotkeyService(QObject* parent) {
    HotkeyEnvironment environment;
    environment.platformName = QGuiApplication::platformName();
    environment.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    environment.waylandDisplay = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    environment.forced = qEnvironmentVariable("TAVELO_HOTKEYS");
    // Asking the portal costs a round trip on the bus: only where it matters.
    const bool portalMatters = environment.forced == QLatin1String("portal") ||
                               environment.platformName.startsWith(QLatin1String("wayland")) ||
                               environment.sessionType == QLatin1String("wayland") || environment.waylandDisplay;
    // Forcing "x11" or "none" skips the blocking query even in a Wayland session; portalAvailable
    // then keeps its initial value.
    if (portalMatters && environment.forced != QLatin1String("x11") && environment.forced != QLatin1String("none"))
        environment.portalAvailable = PortalHotkeyService::isAvailable();

    const HotkeyBackendChoice choice = chooseHotkeyBackend(environment);
    CreatedHotkeyService created{nullptr, choice.note};
    if (choice.backend == HotkeyBackend::X11) {
        // Can come back null, in which case the reason replaces the chooser's note.
        created.service = X11HotkeyService::createForApplication(parent);
        if (!created.service)
            created.note =
                QStringLiteral("Hotkeys: no X11 connection on the platform \"%1\"").arg(environment.platformName);
    } else if (choice.backend == HotkeyBackend::Portal) {
        // Construction succeeds even without a session bus; apply then reports the bindings as
        // Unsupported.
        created.service = std::make_unique<PortalHotkeyService>(parent);
    }
    // Reached both when neither backend was chosen and when the X11 one could not be created.
    if (!created.service)
        created.service = std::make_unique<NullHotkeyService>(parent);
    return created;
}

} // namespace tavelo
