/*
 * Registers system-wide hotkeys on a message-only window and reports each press to the callback by
 * request id. apply() replaces the whole set: it withdraws what was registered, then tries the
 * requests in order and returns one outcome for each. m_registered holds the ids that Windows
 * accepted, which is what withdrawAll() has to undo. Windows ties a hotkey to the thread that
 * created the window, so apply() belongs on that thread.
 */
#include "remote/windows/Win32HotkeyRegistrar.h"

#include <algorithm>
#include <utility>

namespace tavelo::win {

std::optional<HotkeyMessage> parseHotkeyMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_HOTKEY)
        return std::nullopt;
    HotkeyMessage m;
    // wParam is the id given to RegisterHotKey; lParam has the modifiers in its low word and the
    // key in its high word. Ctrl+Alt+F5 arrives as 0x00740003: modifiers 3, key 116.
    m.id = static_cast<int>(wParam);
    m.modifiers = LOWORD(static_cast<DWORD>(lParam));
    m.virtualKey = HIWORD(static_cast<DWORD>(lParam));
    return m;
}

Win32HotkeyRegistrar::Win32HotkeyRegistrar(Callback callback)
    : m_callback(std::move(callback)),
      m_window(MessageWindow::Kind::MessageOnly,
               [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                   const auto hotkey = parseHotkeyMessage(message, wParam, lParam);
                   if (!hotkey)
                       return std::nullopt;
                   if (m_callback)
                       m_callback(hotkey->id);
                   return 0;
               }) {}

Win32HotkeyRegistrar::~Win32HotkeyRegistrar() {
    // Runs while m_window still exists, as members are destroyed after this body.
    withdrawAll();
}

void Win32HotkeyRegistrar::withdrawAll() {
    for (int id : m_registered)
        ::UnregisterHotKey(m_window.handle(), id);
    m_registered.clear();
}

std::vector<HotkeyOutcome> Win32HotkeyRegistrar::apply(const std::vector<HotkeyRequest>& requests) {
    // Must come first: a combination still held from the last call would be refused as already
    // registered.
    withdrawAll();
    std::vector<HotkeyOutcome> outcomes;
    outcomes.reserve(requests.size());
    std::vector<std::pair<UINT, unsigned>> asked;
    for (const auto& r : requests) {
        HotkeyOutcome o;
        o.id = r.id;
        // MOD_NOREPEAT keeps a held key from sending further messages.
        const UINT modifiers =
            (r.ctrl ? MOD_CONTROL : 0u) | (r.alt ? MOD_ALT : 0u) | (r.shift ? MOD_SHIFT : 0u) | MOD_NOREPEAT;
        const std::pair<UINT, unsigned> combination{modifiers, r.virtualKey};
        // The first request for a combination counts, even if its registration failed; later ones
        // are Duplicate and are not tried.
        if (std::find(asked.begin(), asked.end(), combination) != asked.end()) {
            o.status = HotkeyOutcome::Status::Duplicate;
            outcomes.push_back(o);
            continue;
        }
        asked.push_back(combination);
        // RegisterHotKey accepts a null window but then posts to the thread's queue, where this
        // window's handler would not see the press.
        if (!m_window.handle()) {
            o.error = m_window.creationError();
            outcomes.push_back(o);
            continue;
        }
        if (::RegisterHotKey(m_window.handle(), r.id, modifiers, r.virtualKey)) {
            o.status = HotkeyOutcome::Status::Registered;
            m_registered.push_back(r.id);
        } else {
            o.error = ::GetLastError();
            o.status = o.error == ERROR_HOTKEY_ALREADY_REGISTERED ? HotkeyOutcome::Status::Taken
                                                                  : HotkeyOutcome::Status::Failed;
        }
        outcomes.push_back(o);
    }
    return outcomes;
}

} // namespace tavelo::win
