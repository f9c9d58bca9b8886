#include "desktop/WindowActivation.h"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace tavelo {

namespace {

xcb_atom_t atom(xcb_connection_t* connection, const char* name) {
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : XCB_NONE;
}

// X11 startup notification: the window carries the startup id of the launch
// that asked for it, and asks the window manager for the focus with the time
// of that launch ("..._TIME<server time>"), which a window manager that
// guards against focus stealing weighs against the user's last input.
void handOverStartupId(QWidget& window, const QString& startupId) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || startupId.isEmpty())
        return;
    xcb_connection_t* connection = x11->connection();
    const auto windowId = static_cast<xcb_window_t>(window.winId());
    const QByteArray id = startupId.toUtf8();
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, windowId, atom(connection, "_NET_STARTUP_ID"),
                        atom(connection, "UTF8_STRING"), 8, static_cast<std::uint32_t>(id.size()), id.constData());
    const qsizetype at = id.lastIndexOf("_TIME");
    bool ok = false;
    const std::uint32_t time = at < 0 ? 0 : id.mid(at + 5).toUInt(&ok);
    if (ok && time != 0) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = windowId;
        event.type = atom(connection, "_NET_ACTIVE_WINDOW");
        event.data.data32[0] = 1; // asked for by an application
        event.data.data32[1] = time;
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        if (screen)
            xcb_send_event(connection, 0, screen->root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                           reinterpret_cast<const char*>(&event));
    }
    xcb_flush(connection);
}

} // namespace

QString launchActivationToken() {
    // Wayland launchers set the first, X11 launchers (startup notification) the second.
    const QString wayland = qEnvironmentVariable("XDG_ACTIVATION_TOKEN");
    return wayland.isEmpty() ? qEnvironmentVariable("DESKTOP_STARTUP_ID") : wayland;
}

void bringWindowForward(QWidget& window, const QString& activationToken) {
    const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
    if (wayland) {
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
    if (!wayland)
        handOverStartupId(window, activationToken);
    window.raise();
    window.activateWindow();
}

} // namespace tavelo
