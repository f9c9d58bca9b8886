#pragma once

// Chooses the hotkey backend for the running desktop.

#include "desktop/HotkeyService.h"

#include <QString>

#include <memory>

namespace tavelo {

enum class HotkeyBackend { X11, Portal, Win32, None };

// What the choice depends on.
struct HotkeyEnvironment {
    QString platformName;         // QGuiApplication::platformName()
    QString sessionType;          // $XDG_SESSION_TYPE
    bool waylandDisplay = false;  // $WAYLAND_DISPLAY is set
    bool portalAvailable = false; // the GlobalShortcuts portal answers with version >= 1
    QString forced;               // $TAVELO_HOTKEYS: "x11", "portal" or "none" overrides the choice
};

struct HotkeyBackendChoice {
    HotkeyBackend backend = HotkeyBackend::None;
    QString note; // a line for the log when the choice has a catch (empty otherwise)
};

// The rules (Windows builds always take Win32):
//   platform "wayland*": the portal if it answers, else none;
//   platform "xcb" in a Wayland session (XWayland): the portal if it answers,
//     else X11 grabs, which then see keys only while an X11 window has focus;
//   platform "xcb": X11 grabs;
//   anything else (offscreen, minimal): none.
HotkeyBackendChoice chooseHotkeyBackend(const HotkeyEnvironment& environment);

struct CreatedHotkeyService {
    std::unique_ptr<HotkeyService> service;
    QString note; // for the log
};

// The backend for this process's desktop (needs a QGuiApplication). The
// implementation is the platform's (one file per platform).
CreatedHotkeyService createHotkeyService(QObject* parent = nullptr);

} // namespace tavelo
