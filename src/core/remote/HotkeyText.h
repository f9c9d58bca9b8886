#pragma once

// Hotkey texts as the settings file stores them: a prefix ("Ctrl+Alt+",
// "Alt+", "Ctrl+" or none) followed by the name of one of the 74 keys a
// hotkey may use. Each key carries its Windows virtual-key code; the
// platform layers map that code to their own key identity.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavelo {

// The text that marks a profile without hotkey.
inline constexpr std::string_view kHotkeyNotAssigned = "Hotkey not assigned";

struct HotkeyKey {
    std::string_view name;
    int virtualKey;
};

// The 74 keys in the order the key selector lists them: Left, Up, Right,
// Down, 0-9, A-Z, Numpad0-Numpad9, F1-F24.
std::span<const HotkeyKey> hotkeyKeys();
// The virtual-key code of a key name (exact, case-sensitive match).
std::optional<int> virtualKeyOf(std::string_view keyName);
// The row of the key table for a key: name, ";", code ("Left;37").
std::string keyTableRow(const HotkeyKey& key);

// A parsed hotkey: the modifiers and the key.
struct HotkeySpec {
    bool ctrl = false;
    bool alt = false;
    int virtualKey = 0;
    std::string keyName;

    friend bool operator==(const HotkeySpec&, const HotkeySpec&) = default;
    // Same combination (the key name follows from the code).
    bool sameCombination(const HotkeySpec& other) const {
        return ctrl == other.ctrl && alt == other.alt && virtualKey == other.virtualKey;
    }
};

// "Ctrl+Alt+", "Alt+", "Ctrl+" or "".
std::string_view hotkeyPrefix(bool ctrl, bool alt);

// Parses a hotkey text. Only the four prefixes in their exact spelling and a
// key name of the table are accepted; anything else ("Alt+Ctrl+A", "ctrl+a",
// "Shift+A", "F25", "Ctrl+", "Hotkey not assigned", "") gives nullopt.
std::optional<HotkeySpec> parseHotkeyText(std::string_view text);
// The text of a hotkey: prefix and key name.
std::string hotkeyText(const HotkeySpec& spec);
// The text for modifiers and a key name of the table; nullopt for an unknown
// key name.
std::optional<HotkeySpec> makeHotkey(bool ctrl, bool alt, std::string_view keyName);

} // namespace tavelo
