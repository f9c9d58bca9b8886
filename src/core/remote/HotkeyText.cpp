/*
 * Converts between hotkey texts and modifier flags plus a key, with one constant table as the only
 * source of key names and codes. Parsing strips at most one prefix and hands the rest to
 * makeHotkey, which accepts it only if the table has that exact name; hotkeyText goes the other
 * way.
 */
#include "remote/HotkeyText.h"

#include <array>

namespace tavelo {

namespace {
// 4 arrows, 10 digits, 26 letters, 10 keypad digits and 24 function keys. Change it together with
// the table: too small a count does not compile, while too large a one leaves entries with an
// empty name and code 0, which virtualKeyOf("") would then find.
constexpr std::size_t kKeyCount = 74;

constexpr std::array<HotkeyKey, kKeyCount> kKeys = {{
    {"Left", 37},     {"Up", 38},       {"Right", 39},    {"Down", 40},     {"0", 48},        {"1", 49},
    {"2", 50},        {"3", 51},        {"4", 52},        {"5", 53},        {"6", 54},        {"7", 55},
    {"8", 56},        {"9", 57},        {"A", 65},        {"B", 66},        {"C", 67},        {"D", 68},
    {"E", 69},        {"F", 70},        {"G", 71},        {"H", 72},        {"I", 73},        {"J", 74},
    {"K", 75},        {"L", 76},        {"M", 77},        {"N", 78},        {"O", 79},        {"P", 80},
    {"Q", 81},        {"R", 82},        {"S", 83},        {"T", 84},        {"U", 85},        {"V", 86},
    {"W", 87},        {"X", 88},        {"Y", 89},        {"Z", 90},        {"Numpad0", 96},  {"Numpad1", 97},
    {"Numpad2", 98},  {"Numpad3", 99},  {"Numpad4", 100}, {"Numpad5", 101}, {"Numpad6", 102}, {"Numpad7", 103},
    {"Numpad8", 104}, {"Numpad9", 105}, {"F1", 112},      {"F2", 113},      {"F3", 114},      {"F4", 115},
    {"F5", 116},      {"F6", 117},      {"F7", 118},      {"F8", 119},      {"F9", 120},      {"F10", 121},
    {"F11", 122},     {"F12", 123},     {"F13", 124},     {"F14", 125},     {"F15", 126},     {"F16", 127},
    {"F17", 128},     {"F18", 129},     {"F19", 130},     {"F20", 131},     {"F21", 132},     {"F22", 133},
    {"F23", 134},     {"F24", 135},
}};

constexpr std::string_view kCtrlAlt = "Ctrl+Alt+";
constexpr std::string_view kAlt = "Alt+";
constexpr std::string_view kCtrl = "Ctrl+";
} // namespace

// The span points at constant static data, so callers may keep it.
std::span<const HotkeyKey> hotkeyKeys() {
    return kKeys;
}

std::optional<int> virtualKeyOf(std::string_view keyName) {
    for (const auto& key : kKeys)
        if (key.name == keyName)
            return key.virtualKey;
    return std::nullopt;
}

std::string keyTableRow(const HotkeyKey& key) {
    return std::string(key.name) + ";" + std::to_string(key.virtualKey);
}

std::string_view hotkeyPrefix(bool ctrl, bool alt) {
    if (ctrl && alt)
        return kCtrlAlt;
    if (alt)
        return kAlt;
    if (ctrl)
        return kCtrl;
    return {};
}

std::optional<HotkeySpec> makeHotkey(bool ctrl, bool alt, std::string_view keyName) {
    const auto code = virtualKeyOf(keyName);
    if (!code)
        return std::nullopt;
    return HotkeySpec{ctrl, alt, *code, std::string(keyName)};
}

std::optional<HotkeySpec> parseHotkeyText(std::string_view text) {
    bool ctrl = false;
    bool alt = false;
    // The longest prefix has to be tried before "Ctrl+": otherwise "Ctrl+Alt+A" would leave
    // "Alt+A", which is no key name. "Ctrl+F5" sets ctrl, leaves "F5" and ends with code 116.
    if (text.starts_with(kCtrlAlt)) {
        ctrl = alt = true;
        text.remove_prefix(kCtrlAlt.size());
    } else if (text.starts_with(kAlt)) {
        alt = true;
        text.remove_prefix(kAlt.size());
    } else if (text.starts_with(kCtrl)) {
        ctrl = true;
        text.remove_prefix(kCtrl.size());
    }
    return makeHotkey(ctrl, alt, text);
}

// Uses keyName as it stands and does not look at virtualKey, so a spec filled by hand needs both
// to agree.
std::string hotkeyText(const HotkeySpec& spec) {
    return std::string(hotkeyPrefix(spec.ctrl, spec.alt)) + spec.keyName;
}

} // namespace tavelo
