#pragma once

// Global hot keys on Windows: RegisterHotKey on a message-only window of our
// own, auto-repeat suppressed (MOD_NOREPEAT), and WM_HOTKEY handed to a
// callback with the registration's id. Every apply() withdraws all earlier
// registrations first. The Qt hot-key service wraps this; it needs no Qt.

#include "system/win/MessageWindow.h"

#include <functional>
#include <optional>
#include <vector>

namespace tavelo::win {

struct HotkeyRequest {
    int id = 0; // 0x0000-0xBFFF, unique within one apply()
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
    unsigned virtualKey = 0;
};

struct HotkeyOutcome {
    enum class Status {
        Registered, // active
        Taken,      // another program holds the combination (ERROR_HOTKEY_ALREADY_REGISTERED)
        Duplicate,  // an earlier request of the same apply() has the combination; not asked
        Failed      // any other refusal; error says which
    };
    int id = 0;
    Status status = Status::Failed;
    DWORD error = 0;
};

// A WM_HOTKEY message, decoded.
struct HotkeyMessage {
    int id = 0;
    unsigned modifiers = 0; // MOD_ bits
    unsigned virtualKey = 0;
};
std::optional<HotkeyMessage> parseHotkeyMessage(UINT message, WPARAM wParam, LPARAM lParam);

class Win32HotkeyRegistrar {
public:
    using Callback = std::function<void(int id)>;
    explicit Win32HotkeyRegistrar(Callback callback);
    ~Win32HotkeyRegistrar();
    Win32HotkeyRegistrar(const Win32HotkeyRegistrar&) = delete;
    Win32HotkeyRegistrar& operator=(const Win32HotkeyRegistrar&) = delete;

    // False when the window could not be created (no desktop).
    bool ready() const { return m_window.handle() != nullptr; }
    HWND window() const { return m_window.handle(); }

    // Withdraws every registration, then registers each request; one outcome
    // per request, in order. A combination asked for twice is registered
    // for the first request only.
    std::vector<HotkeyOutcome> apply(const std::vector<HotkeyRequest>& requests);
    void withdrawAll();
    const std::vector<int>& registeredIds() const { return m_registered; }

private:
    Callback m_callback;
    MessageWindow m_window;
    std::vector<int> m_registered;
};

} // namespace tavelo::win
