#pragma once

// The entry text of a profile: the camera's friendly name, " - ", the profile
// name. Hotkeys, the settings file's "Hotkeys" section and the keypad file
// exchange name a profile by it.

#include "profiles/AutoLoad.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// kEntrySeparator (" - ") comes with the autoload entries, which split entry
// texts the same way.

// One camera of the camera list with its profiles, both in list order.
struct CameraProfiles {
    std::string camera;
    std::vector<std::string> profiles;
};

struct EntryName {
    std::string camera;
    std::string profile;
    friend bool operator==(const EntryName&, const EntryName&) = default;
};

std::string entryText(std::string_view camera, std::string_view profile);

// Cuts an entry text at every " - " (empty fields dropped) and takes the
// first field as the camera and the second as the profile; nullopt with
// fewer than two fields.
std::optional<EntryName> splitEntryText(std::string_view text);

// The camera and profile an entry text names. A camera and profile of the
// list whose entry text equals the text exactly wins (the first in list
// order), so names that themselves contain " - " are found; otherwise the
// text is cut as splitEntryText does, so a missing camera or profile is still
// reported by name.
std::optional<EntryName> resolveEntryText(std::string_view text, const std::vector<CameraProfiles>& cameras);

} // namespace tavelo
