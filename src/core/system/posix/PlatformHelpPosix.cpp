#include "system/PlatformHelp.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>

namespace tavelo {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool waylandReachable() {
    namespace fs = std::filesystem;
    const std::string_view wayland = environment("WAYLAND_DISPLAY");
    if (wayland.empty())
        return false;
    fs::path socket{std::string(wayland)};
    if (socket.is_relative())
        socket = fs::path(std::string(environment("XDG_RUNTIME_DIR"))) / socket;
    std::error_code ec;
    return fs::exists(socket, ec);
}

// An X display whose local socket exists; a display on another host is taken
// as reachable.
bool x11Reachable() {
    const std::string name(environment("DISPLAY"));
    if (name.empty())
        return false;
    if (name.front() != ':')
        return true;
    const std::string number = name.substr(1, name.find('.') - 1);
    std::error_code ec;
    return std::filesystem::exists("/tmp/.X11-unix/X" + number, ec);
}

} // namespace

const PlatformHelpTexts& platformHelpTexts() {
    static const PlatformHelpTexts texts{
        "/home/me/Documents/Tavelo6/HD_Webcam/desk.ccs",
        "the Documents folder (XDG_DOCUMENTS_DIR)",
        "$XDG_DATA_HOME (~/.local/share)",
        "standard error",
        "~/Documents/Tavelo6",
        '/',
        "$XDG_CONFIG_HOME/autostart/" TAVELO_DESKTOP_ID ".desktop (~/.config/autostart)",
        "/dev/video*",
    };
    return texts;
}

bool displayReachable() {
    const std::string_view platform = environment("QT_QPA_PLATFORM");
    if (platform.starts_with("xcb"))
        return x11Reachable();
    if (platform.starts_with("wayland"))
        return waylandReachable();
    if (!platform.empty())
        return true; // offscreen, vnc, eglfs ... need no display server
    return waylandReachable() || x11Reachable();
}

std::string missingDisplayText() {
    const std::string_view display = environment("DISPLAY");
    const std::string_view wayland = environment("WAYLAND_DISPLAY");
    if (display.empty() && wayland.empty())
        return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string text = "no display can be reached at";
    if (!display.empty())
        text += " DISPLAY=" + std::string(display);
    if (!wayland.empty())
        text += " WAYLAND_DISPLAY=" + std::string(wayland);
    return text;
}

} // namespace tavelo
