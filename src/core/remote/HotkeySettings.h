#pragma once

// The hotkeys of the profiles in the settings file: section "Hotkeys", one key
// per profile that ever had a hotkey. The key is the profile's entry text, the
// value its hotkey text or "Hotkey not assigned"; a missing key or an empty
// value reads as "Hotkey not assigned". Removing a hotkey writes that text;
// keys are never deleted.

#include "profiles/AtomicFile.h"
#include "profiles/DataFolder.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

inline constexpr std::string_view kHotkeysSection = "Hotkeys";

// The stored hotkey text of a profile.
std::string readHotkeyForProfile(std::string_view entryText, const std::filesystem::path& file = settingsPath());
// The stored hotkey texts of several profiles, in the same order, from one
// reading of the file.
std::vector<std::string> readHotkeysForProfiles(const std::vector<std::string>& entryTexts,
                                                const std::filesystem::path& file = settingsPath());
// Stores a profile's hotkey text ("Hotkey not assigned" removes it).
WriteResult writeHotkeyForProfile(std::string_view entryText, std::string_view hotkeyText,
                                  const std::filesystem::path& file = settingsPath());

} // namespace tavelo
