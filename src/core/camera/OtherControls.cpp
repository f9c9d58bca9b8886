/*
 * Decides which camera controls a profile keeps, how they are named there, which values they take
 * and in what order they are written. The functions keep no state and work on the control
 * descriptions passed in. A lookup turns each control into its key and compares it with the text,
 * so saving and loading must build keys the same way. The numeric type test underlies both the
 * profile rule and the value check, and the number parser also serves lookups by id.
 */
#include "camera/OtherControls.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

namespace tavelo {

namespace {
// The control classes whose standard ids the kernel keeps (user, codec,
// camera, FM transmitter, flash, JPEG, image source, image processing,
// digital video, FM receiver, RF tuner, detection, stateless codec,
// colorimetry).
constexpr std::uint32_t kClassMask = 0x0fff0000;
constexpr std::uint32_t kFirstStandardClass = 0x00980000;
constexpr std::uint32_t kLastStandardClass = 0x00a50000;
constexpr std::uint32_t kPrivateOffset = 0x1000;
constexpr std::uint32_t kPrivateBase = 0x08000000;

// Takes four bits at a time from the top, so leading zeros stay and the key is ten characters long
// for any id.
std::string hexKey(std::uint32_t id) {
    static const char digits[] = "0123456789abcdef";
    std::string key = "0x";
    for (int shift = 28; shift >= 0; shift -= 4)
        key += digits[(id >> shift) & 0xf];
    return key;
}

std::string privateKey(std::string_view name) {
    std::string key = "private.";
    // A gap is only remembered here and written before the next letter or digit, so a run gives
    // one "_" and a trailing run gives none: "Pan, Speed" becomes "private.pan_speed".
    bool gap = false;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up count as gaps even where the locale calls them letters, which keeps
        // keys independent of the locale.
        if (std::isalnum(u) && u < 0x80) {
            // 8 is the length of "private.", so a name that starts with other characters gets no
            // "_" right after the prefix.
            if (gap && key.size() > 8)
                key += '_';
            gap = false;
            key += static_cast<char>(std::tolower(u));
        } else {
            gap = true;
        }
    }
    return key;
}

bool sameLetters(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The casts matter as tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string rangeText(const DeviceControl& control) {
    return std::to_string(control.min) + ".." + std::to_string(control.max);
}
} // namespace

bool isDriverPrivateControlId(std::uint32_t id) {
    // Must come before the masking, which drops the top four bits: 0x10980900 would otherwise pass
    // for class 0x00980000.
    if (id >= kPrivateBase)
        return true;
    const std::uint32_t cls = id & kClassMask;
    if (cls < kFirstStandardClass || cls > kLastStandardClass)
        return true;
    // 0x009a0910 has 0x0910 in its low half and is standard; 0x009a1001 has 0x1001 and is the
    // driver's own.
    return (id & 0xffff) >= kPrivateOffset;
}

bool hasNumericValue(DeviceControl::Type type) {
    switch (type) {
    case DeviceControl::Type::Integer:
    case DeviceControl::Type::Boolean:
    case DeviceControl::Type::Menu:
    case DeviceControl::Type::IntegerMenu:
    case DeviceControl::Type::Integer64:
    case DeviceControl::Type::Bitmask:
        return true;
    // Strings, buttons and other types end here, as does a type added later until it gets a case
    // above.
    default:
        return false;
    }
}

bool isMomentary(const DeviceControl& control) {
    return control.type == DeviceControl::Type::Button || control.writeOnly;
}

bool isSavedInProfiles(const DeviceControl& control) {
    // Write-only controls are excluded through isMomentary, not by a test of their own.
    return hasNumericValue(control.type) && !control.readOnly && !control.volatileValue && !isMomentary(control);
}

std::string controlKey(const DeviceControl& control) {
    return control.driverPrivate ? privateKey(control.name) : hexKey(control.id);
}

// The first match in list order wins when two controls share a key. The pointer leads into the
// caller's vector and is valid only as long as its elements stay in place.
const DeviceControl* controlWithKey(const std::vector<DeviceControl>& controls, std::string_view key) {
    for (const DeviceControl& control : controls)
        if (sameLetters(controlKey(control), key))
            return &control;
    return nullptr;
}

// Tries names over the whole list first, then keys, then numbers, so a control whose name looks
// like a key or number is still found by its name. The number step makes "0x9a0910" and "10094864"
// find the control with key "0x009a0910".
const DeviceControl* findControl(const std::vector<DeviceControl>& controls, std::string_view nameOrKey) {
    for (const DeviceControl& control : controls)
        if (sameLetters(control.name, nameOrKey))
            return &control;
    if (const DeviceControl* byKey = controlWithKey(controls, nameOrKey))
        return byKey;
    // A standard control by the key of its id, however it is spelled.
    if (const auto id = parseControlNumber(nameOrKey); id && *id >= 0 && *id <= 0xffffffffLL)
        for (const DeviceControl& control : controls)
            if (control.id == static_cast<std::uint32_t>(*id))
                return &control;
    return nullptr;
}

// The order of the tests matters: buttons leave before the range test, and bit masks before it
// too, because their max is a mask and not an upper bound.
std::optional<std::string> valueProblem(const DeviceControl& control, std::int64_t value) {
    if (control.readOnly)
        return control.name + " is read-only";
    if (!hasNumericValue(control.type) && control.type != DeviceControl::Type::Button)
        return control.name + " has no number to set";
    if (control.type == DeviceControl::Type::Button)
        return std::nullopt; // any value presses it
    if (control.type == DeviceControl::Type::Bitmask) {
        // With max 5 (bits 0 and 2), 4 is accepted but 2 is refused although it is smaller.
        // Negative values are refused before the cast would turn them into high bits.
        if (value < 0 || (static_cast<std::uint64_t>(value) & ~static_cast<std::uint64_t>(control.max)) != 0)
            return control.name + ": " + std::to_string(value) + " has bits outside the mask " +
                   std::to_string(control.max);
        return std::nullopt;
    }
    if (value < control.min || value > control.max)
        return control.name + ": " + std::to_string(value) + " is outside " + rangeText(control);
    if (control.type == DeviceControl::Type::Menu || control.type == DeviceControl::Type::IntegerMenu) {
        // A menu may have holes: with items 0, 1 and 3, the value 2 lies within the range but
        // cannot be chosen.
        const bool offered = std::any_of(control.menu.begin(), control.menu.end(),
                                         [&](const auto& item) { return item.first == value; });
        if (!offered)
            return control.name + ": " + std::to_string(value) + " is not one of its menu items";
    }
    return std::nullopt;
}

// Visits the controls in the given order and places each one's master first by recursion. The
// pointers must not be null.
std::vector<const DeviceControl*> writeOrder(const std::vector<const DeviceControl*>& controls) {
    std::vector<const DeviceControl*> ordered;
    std::vector<bool> placed(controls.size(), false);
    // With duplicate ids, emplace keeps the first index, so that control acts as the master.
    std::map<std::uint32_t, std::size_t> indexOf;
    for (std::size_t i = 0; i < controls.size(); ++i)
        indexOf.emplace(controls[i]->id, i);
    // Places a control after its master, following the chain of masters
    // (depth bounds a loop a broken description could hold).
    const auto place = [&](std::size_t i, auto& self, int depth) -> void {
        if (placed[i])
            return;
        if (const std::uint32_t master = controls[i]->governedBy; master != 0 && depth < 8) {
            const auto it = indexOf.find(master);
            if (it != indexOf.end() && it->second != i)
                self(it->second, self, depth + 1);
        }
        // Checked again because a loop of masters may have placed this control during the
        // recursion. If A and B govern each other, the depth limit stops at A, B follows, and the
        // outer calls find both placed.
        if (placed[i])
            return;
        placed[i] = true;
        ordered.push_back(controls[i]);
    };
    for (std::size_t i = 0; i < controls.size(); ++i)
        place(i, place, 0);
    return ordered;
}

std::string_view controlTypeName(DeviceControl::Type type) {
    switch (type) {
    case DeviceControl::Type::Integer:
        return "integer";
    case DeviceControl::Type::Boolean:
        return "boolean";
    case DeviceControl::Type::Menu:
        return "menu";
    case DeviceControl::Type::IntegerMenu:
        return "integer menu";
    case DeviceControl::Type::Button:
        return "button";
    case DeviceControl::Type::Integer64:
        return "integer64";
    case DeviceControl::Type::String:
        return "string";
    case DeviceControl::Type::Bitmask:
        return "bitmask";
    case DeviceControl::Type::Other:
        break;
    }
    return "other";
}

// The sign is taken off before the "0x", so "-0x10" is -16. The digits are read as an unsigned
// magnitude and the sign is applied last.
std::optional<std::int64_t> parseControlNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // Refuses a lone sign and a second one, as in "--5" or "0x-5".
    if (text.empty() || text.front() == '-' || text.front() == '+')
        return std::nullopt;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // The whole text must be used up, so "12a" and a bare "0x" are refused, not read as 12 and 0.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    constexpr std::uint64_t kMax = static_cast<std::uint64_t>(INT64_MAX);
    if (negative) {
        // The negative side reaches one further than the positive. That last magnitude, 2^63, does
        // not fit the signed type before negation, so INT64_MIN is returned directly.
        if (magnitude > kMax + 1)
            return std::nullopt;
        return magnitude == kMax + 1 ? INT64_MIN : -static_cast<std::int64_t>(magnitude);
    }
    if (magnitude > kMax)
        return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
}

} // namespace tavelo
