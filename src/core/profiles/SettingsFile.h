#pragma once

// The settings file "Tavelo.ini" in the data folder: the general options
// ("Tavelo-Settings", "Camera Settings"), the custom row labels ("language")
// and one section per camera, named by the camera's friendly name exactly as
// the camera list reports it (two cameras of one name share it): locks, row
// order and the autoload profile (AutoLoad.h). Every routine opens the file,
// creating the data folder first, and writes it back once when it ends.
// Missing keys and values that are not integers give the defaults.

#include "camera/Catalogue.h"
#include "profiles/AtomicFile.h"
#include "profiles/DataFolder.h"
#include "profiles/IniFile.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// Opens the settings file for one routine, creating the data folder first,
// as every routine on the settings file does, and holding the file's
// advisory lock (FileLock.h) until the returned object ends.
IniFile openSettingsFile(const std::filesystem::path& file);

// The settings file for a routine that only reads it, creating the data
// folder first. Within a SettingsReadPass the routines of the pass share one
// reading of the file; otherwise every call reads it.
std::shared_ptr<const IniFile> readSettingsFile(const std::filesystem::path& file);

// The report on a settings file that cannot be read (empty when it can):
// "The settings file <path> cannot be read (<why>); the defaults are used
// and the file is left as it is".
std::string unreadableSettingsReport(const IniFile& settings);

// One pass of work on the settings file (a start-up pass of the window, a
// refresh): while an object of this class exists, the reading routines read
// and parse the file once and use that again as long as the file on disk is
// the one read (same file, size and modification time; every write of ours
// makes a new file). Passes may nest; the reading is dropped when the
// outermost ends. Single-threaded use, like the window that holds it.
class SettingsReadPass {
public:
    SettingsReadPass();
    ~SettingsReadPass();
    SettingsReadPass(const SettingsReadPass&) = delete;
    SettingsReadPass& operator=(const SettingsReadPass&) = delete;
};

// How many times this process has read and parsed a settings file; for tests
// and benchmarks.
std::uint64_t settingsFileReads();

inline constexpr std::string_view kSettingsSection = "Tavelo-Settings";
inline constexpr std::string_view kWindowSection = "Camera Settings";
inline constexpr std::string_view kLanguageSection = "language";

// Row labels by property number. Reading: a label is present
// when the file holds a non-empty text for it. Writing: every present label
// is written (also an unchanged one); an absent one (a label the window
// lacks) is skipped.
using LanguageLabels = PropertyArray<std::optional<std::string>>;

// The general options, with the defaults of a first start. Read and written
// in this order.
struct GeneralSettings {
    bool startAtLogin = false;
    bool smoothMotion = false;
    std::int32_t smoothingPause = 0; // "Camera Settings"
    std::int32_t windowX = 0;        // "Camera Settings"; the window checks it against the desktop
    std::int32_t windowY = 0;        // "Camera Settings"
    bool startInTray = false;
    bool trayOnClose = false;
    bool showLogAfterAutoload = true;
    bool initialInfo = false;
    bool watchUsb = false;
    std::int32_t lastCameraUsed = 0; // a negative stored value reads as -1
    std::string programPath;         // written only (the caller gives the program's path); not read
    LanguageLabels labels;
};

// Reads the general options and the labels (loadGeneralSettings' order).
GeneralSettings loadGeneralSettings(const std::filesystem::path& file = settingsPath());
// Writes them in saveGeneralSettings' order: the options, "ExePath", the labels.
WriteResult saveGeneralSettings(const GeneralSettings& settings, const std::filesystem::path& file = settingsPath());
// The same writing only what differs from loaded (the values this instance
// read at its start): options another instance changed meanwhile stay.
// "ExePath" is written when it differs from the file's.
WriteResult saveGeneralSettings(const GeneralSettings& settings, const GeneralSettings* loaded,
                                const std::filesystem::path& file = settingsPath());

// Lock states by property number: 1 locked, 0 unlocked.
// Keys: property name + "_Lock", "powerLineLock", "lowLightLock".
using CameraLocks = PropertyArray<std::int32_t>;
// applyLocks' read: every lock, default 0.
CameraLocks readLocks(std::string_view friendlyName, const std::filesystem::path& file = settingsPath());
// saveLocks' write, in the order "lowLightLock", "powerLineLock",
// then the 17 row locks in catalogue order.
WriteResult writeLocks(std::string_view friendlyName, const CameraLocks& locks,
                       const std::filesystem::path& file = settingsPath());

// The camera's other controls (those beyond the nineteen) in the window:
// whether their section is folded away ("OtherControlsFolded": 1 folded, the
// default, 0 open) and their locks (the control's profile key + "_Lock":
// 1 locked, 0 unlocked), in the camera's section.
bool readOtherControlsFolded(std::string_view friendlyName, const std::filesystem::path& file = settingsPath());
WriteResult writeOtherControlsFolded(std::string_view friendlyName, bool folded,
                                     const std::filesystem::path& file = settingsPath());
// The lock of each key, in the order given (default 0).
std::vector<std::int32_t> readControlLocks(std::string_view friendlyName, const std::vector<std::string>& keys,
                                           const std::filesystem::path& file = settingsPath());
WriteResult writeControlLock(std::string_view friendlyName, std::string_view key, bool locked,
                             const std::filesystem::path& file = settingsPath());

// Row position numbers of the properties 1..17, by property number.
using SortOrder = PropertyArray<std::int32_t, LastOrdinaryProperty>;
inline constexpr std::int32_t kNoSortOrder = 9999;
// Brightness 1, Contrast 2, Hue 3, Saturation 4, Sharpness 5, Gamma 6,
// WhiteBalance 7, BacklightCompensation 8, Gain 9, ColorEnable 10, Zoom 11,
// Focus 12, Exposure 13, Iris 14, Pan 15, Tilt 16, Roll 17.
SortOrder defaultSortOrder();
// property name + "SortOrder" for 1..17 (default 9999); when any of them is
// 9999 the whole default order instead.
SortOrder loadSortOrder(std::string_view friendlyName, const std::filesystem::path& file = settingsPath());
WriteResult saveSortOrder(std::string_view friendlyName, const SortOrder& order,
                          const std::filesystem::path& file = settingsPath());

} // namespace tavelo
