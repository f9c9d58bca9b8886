#pragma once

// Profile files ("*.ccs"): one section "Camera Settings" holding the camera's
// identity ("Camera Name", "Camera Path"), then per supported property 1..17
// its AUTO key (when auto-capable) and its value key, then "Frequency" (when
// supported) and "LowLightCompensation"; then, in a section of its own, the
// camera's other controls (profiles/OtherControlsProfile.h).

#include "camera/Catalogue.h"
#include "profiles/AtomicFile.h"
#include "profiles/IniFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

class CameraControl;

inline constexpr std::string_view kProfileSection = "Camera Settings";
inline constexpr std::string_view kCameraNameKey = "Camera Name";
inline constexpr std::string_view kCameraPathKey = "Camera Path";
inline constexpr std::string_view kMissingIdentity = "error"; // read default of the identity keys
inline constexpr std::string_view kAutoSuffix = "AUTO";

// The position of a row's slider for property 1..17; the writer rounds it to
// the nearest integer (halves to even). Asked only for supported properties.
using SliderPosition = std::function<double(PropNo)>;

// Saves profile name of camera cam (the camera shown in the window) into its
// profile folder, which is created when missing. The AUTO states, the
// frequency and the low-light state come from the camera through the facade
// at the moment of saving; keys already in the file that this save does not
// write keep their lines. The file is written once, at the end.
// - A write that fails gives "Unable to write to <path>".
// - A camera error while reading a value, an AUTO state or the frequency ends
//   the save there and writes nothing: the old file stays as it was (and no
//   new file appears). The failed result's message names the camera and the
//   setting.
//   A failed low-light read writes 0.
// The window clears its changed-row marks itself after a successful save.
WriteResult writeProfile(CameraControl& facade, CamIndex cam, std::string_view name, const SliderPosition& slider);
// The same into a given file (its folder must exist).
WriteResult saveProfileTo(CameraControl& facade, const std::filesystem::path& file, CamIndex cam,
                          const SliderPosition& slider);

// The reading rules every reader of a profile follows: each key on its own
// with its default, so a missing or malformed key never stops a reader.
class ProfileReader {
public:
    explicit ProfileReader(const std::filesystem::path& file);

    // Whether the file exists (a missing file reads as all defaults).
    bool exists() const { return m_exists; }
    // Whether it could be read; one that exists but cannot be read (no
    // permission, not a regular file, too large) reads as all defaults and
    // must not be applied.
    bool readable() const { return m_problem.empty(); }
    const std::string& problem() const { return m_problem; }
    // "Camera Name" / "Camera Path"; "error" when missing.
    std::string cameraName() const;
    std::string cameraPath() const;
    // The value key of property 1..17; 0 by default.
    std::int32_t value(PropNo no) const;
    // property name + "AUTO", any integer but 0 is true; false by default.
    bool isAuto(PropNo no) const;
    // "Frequency": 50 by default (50 means 50 Hz, anything else 60 Hz).
    std::int32_t frequency() const;
    // "LowLightCompensation": 0 by default (1 means on).
    std::int32_t lowLight() const;
    // The keys and values of the "Other Controls" section, in file order
    // (profiles/OtherControlsProfile.h); empty when there is none.
    std::vector<std::pair<std::string, std::string>> otherControls() const;

private:
    IniDocument m_doc;
    bool m_exists = false;
    std::string m_problem;
};

} // namespace tavelo
