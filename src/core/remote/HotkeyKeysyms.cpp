#include "remote/HotkeyKeysyms.h"

namespace tavelo {

namespace {
// Keysym values of the X protocol's keysym table.
constexpr std::uint32_t kKeysymLeft = 0xff51; // Left, Up, Right, Down follow
constexpr std::uint32_t kKeysym0 = 0x30;      // 0..9
constexpr std::uint32_t kKeysymA = 0x61;      // a..z
constexpr std::uint32_t kKeysymKp0 = 0xffb0;  // KP_0..KP_9
constexpr std::uint32_t kKeysymF1 = 0xffbe;   // F1..F35

struct Range {
    int firstCode;
    int lastCode;
    std::uint32_t firstKeysym;
};
constexpr Range kRanges[] = {
    {37, 40, kKeysymLeft}, {48, 57, kKeysym0}, {65, 90, kKeysymA}, {96, 105, kKeysymKp0}, {112, 135, kKeysymF1},
};

std::string keysymName(const HotkeySpec& spec) {
    const int vk = spec.virtualKey;
    if (vk >= 65 && vk <= 90)
        return std::string(1, static_cast<char>('a' + (vk - 65)));
    if (vk >= 96 && vk <= 105)
        return "KP_" + std::to_string(vk - 96);
    return spec.keyName; // Left, Up, Right, Down, 0-9 and F1-F24 are their own names
}
} // namespace

std::optional<std::uint32_t> x11KeysymFor(int virtualKey) {
    for (const auto& range : kRanges)
        if (virtualKey >= range.firstCode && virtualKey <= range.lastCode)
            return range.firstKeysym + static_cast<std::uint32_t>(virtualKey - range.firstCode);
    return std::nullopt;
}

std::string portalTriggerFor(const HotkeySpec& spec) {
    std::string trigger;
    if (spec.ctrl)
        trigger += "CTRL+";
    if (spec.alt)
        trigger += "ALT+";
    return trigger + keysymName(spec);
}

} // namespace tavelo
