#pragma once

// The autoload profile of each camera: key "AutoLoadProfile" in the camera's
// section of the settings file (the friendly name, uncleaned); empty or
// missing means none. Cameras of one friendly name share it.

#include "profiles/AtomicFile.h"
#include "profiles/DataFolder.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace tavelo {

inline constexpr std::string_view kAutoLoadKey = "AutoLoadProfile";
// Separator of a list entry text: camera name, " - ", profile name.
inline constexpr std::string_view kEntrySeparator = " - ";

// Writes "AutoLoadProfile" = profileName into section camName; an empty
// profileName leaves the key with an empty value.
WriteResult writeAutoloadEntry(std::string_view camName, std::string_view profileName,
                               const std::filesystem::path& file = settingsPath());
// "AutoLoadProfile" of section camName, empty when missing. profileName is
// not used.
std::string readAutoloadEntry(std::string_view camName, std::string_view profileName,
                              const std::filesystem::path& file = settingsPath());
// The same value as readAutoloadEntry.
std::string autoloadProfileName(std::string_view camName, const std::filesystem::path& file = settingsPath());
// Empty when the camera has no autoload profile; otherwise the profile's file:
// the settings file's folder (the data folder) / cleanName(camName) /
// (profile name + ".ccs").
std::string autoloadEntryText(std::string_view camName, const std::filesystem::path& file = settingsPath());
// For a list entry text "camera - profile": true when that profile is the
// camera's autoload profile (exact comparison). The text is split at every
// " - " (empty fields dropped); the first two fields count. An entry with
// fewer than two fields is false.
bool isAutoloadEntry(std::string_view profileString, const std::filesystem::path& file = settingsPath());

// "Keep at profile": key "KeepAtProfile" in the camera's section, "1" while
// the window puts back what other programs change on the camera to its
// autoload profile; missing or "0" means off. Cameras of one friendly name
// share it, as they share the autoload profile.
inline constexpr std::string_view kKeepAtProfileKey = "KeepAtProfile";
WriteResult writeKeepAtProfile(std::string_view camName, bool on, const std::filesystem::path& file = settingsPath());
bool readKeepAtProfile(std::string_view camName, const std::filesystem::path& file = settingsPath());

} // namespace tavelo
