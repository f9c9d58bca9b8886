#pragma once

// Where Tavelo keeps its files: the data folder "Tavelo6" under the user's
// Documents folder (or application-data folder with "-appdata" / "-zell"),
// the settings file in it and one profile folder per camera. Nothing is
// cached: every call builds its path anew from the program arguments and the
// camera list.

#include "camera/Catalogue.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

class CameraControl;

inline constexpr std::string_view kDataFolderName = "Tavelo6";
inline constexpr std::string_view kSettingsFileName = "Tavelo.ini";
inline constexpr std::string_view kProfileExtension = ".ccs";

// The data root: the user's application-data folder when the first or the
// second program argument contains "-appdata" or "-zell" (case-sensitive,
// anywhere in the argument), otherwise the user's Documents folder.
std::filesystem::path dataRoot();
// dataRoot() / "Tavelo6".
std::filesystem::path dataFolder();
// dataFolder() / "Tavelo.ini".
std::filesystem::path settingsPath();
// Creates the data folder with any missing parents; false when that fails.
bool ensureDataFolder();

// The cleaned form of a camera or profile name: edge white space and control
// characters removed, then ASCII letters and digits kept, space, "_" and "+"
// each turned into "_", everything else dropped. May be empty.
std::string cleanName(std::string_view text);

// The cleaned form of a profile name typed in the window: edge white space
// and control characters removed, then the letters and digits of every
// script kept (with the marks that accent them), space, "_" and "+" each
// turned into "_", everything else dropped. A name cleanName keeps is kept
// the same. dropped names each left-out character once, in order: quoted,
// or "line break", "tab", "invalid UTF-8", "U+XXXX" for what cannot be shown.
struct CleanedProfileName {
    std::string name;
    std::vector<std::string> dropped;
};
CleanedProfileName cleanProfileName(std::string_view text);
// Whether a code point outside ASCII counts as a letter, a digit or a mark
// of one for profile names: everything but controls, spaces, punctuation and
// symbol blocks, private use, surrogates and noncharacters.
bool isNameCharacter(char32_t cp);
// Whether text is valid UTF-8 without control characters or line and
// paragraph separators: a name that fits one line of a list.
bool isOneLineName(std::string_view text);

// dataFolder() / cleanName(friendly name). An empty cleaned name gives the
// data folder itself.
std::filesystem::path profileFolderFor(std::string_view friendlyName);
// The same for camera cam of the facade's list (its friendly name).
std::filesystem::path profileFolder(const CameraControl& facade, CamIndex cam);
// folder / (name + ".ccs"); nullopt when name holds a path separator ("/" or
// "\") or NUL, which would put the file elsewhere. When no such file exists
// but one whose extension differs only in case does (the list shows
// "Upper.CCS" as "Upper"), that file.
std::optional<std::filesystem::path> profileFilePath(const std::filesystem::path& folder, std::string_view name);
// The profile name of a file: its name without the last extension.
std::string profileNameOf(const std::filesystem::path& file);

// The order of profile names in lists: without regard to letter case (Latin,
// Greek and Cyrillic), runs of digits by their value ("Cam2" before "Cam10");
// names equal so are ordered by their bytes.
bool profileNameLess(std::string_view a, std::string_view b);

// The profiles in a folder: ordinary files matching "*.ccs" (the extension
// in any case), hidden files and folders skipped, sorted by profileNameLess,
// each without its last extension. An error ends the
// listing; the names found so far stay.
struct ProfileList {
    std::vector<std::string> names;
    bool error = false;
    // The listing routines' result: at least one profile and no error.
    bool found() const { return !error && !names.empty(); }
};
ProfileList listProfilesIn(const std::filesystem::path& folder);
// Creates camera cam's profile folder (with parents) and lists it.
ProfileList listProfiles(const CameraControl& facade, CamIndex cam);

// Deletes profile name of camera cam (the folder is not created). True also
// when the file did not exist; false only when an error occurred.
bool deleteProfile(const CameraControl& facade, CamIndex cam, std::string_view name);
// The same in a given folder.
bool deleteProfileIn(const std::filesystem::path& folder, std::string_view name);

// What a delete did, for callers that report it.
enum class ProfileRemoval { Removed, NotFound, Failed };
ProfileRemoval removeProfile(const CameraControl& facade, CamIndex cam, std::string_view name);
ProfileRemoval removeProfileIn(const std::filesystem::path& folder, std::string_view name);

// Creates a folder with any missing parents; false when that fails.
bool ensureFolder(const std::filesystem::path& folder);

} // namespace tavelo
