#pragma once

// The camera's other controls in a profile: the section "Other Controls" of
// the same ".ccs" file, after "Camera Settings", one key per control a
// profile keeps (camera/OtherControls.h: isSavedInProfiles, controlKey) with
// its value in decimal. Readers that know only "Camera Settings" never look
// at it. Every way of loading a profile applies it after the nineteen
// settings, through applyOtherControls.

#include "camera/CameraResult.h"
#include "camera/Catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavelo {

class CameraControl;
class IniFile;
class ProfileReader;

inline constexpr std::string_view kOtherControlsSection = "Other Controls";

// Writes the other controls of camera cam that a profile keeps, with the
// camera's current values. Nothing for a camera whose stack cannot list
// controls. A camera failure while listing them is answered and nothing of
// the section is written.
CameraOutcome writeOtherControls(CameraControl& facade, CamIndex cam, IniFile& ini);

// What applying a profile's other controls did.
struct OtherControlsApplied {
    struct Written {
        std::string name;
        std::int64_t value = 0;
    };
    struct Skipped {
        std::string name; // the control's name, or the key when the camera lacks it
        std::string reason;
    };
    struct Refused {
        std::string name;
        std::string message;
    };
    std::vector<Written> written;    // in the order written
    std::vector<Skipped> skipped;    // not written, and no error
    std::vector<Refused> refused;    // the camera refused the value
    std::optional<std::string> gone; // the camera went away: the message; nothing after it was tried
};

// Applies the profile's other controls to camera cam, after its nineteen
// settings: every control after the AUTO master governing it; a control the
// camera lacks, a read-only one or one inactive now (its AUTO master on) is
// skipped; with onlyDifferences a control already at the profile's value is
// not written. A profile without the section asks nothing of the camera.
OtherControlsApplied applyOtherControls(CameraControl& facade, CamIndex cam, const ProfileReader& profile,
                                        bool onlyDifferences);

// The log line for a control skipped.
std::string skippedControlLine(const std::string& camera, const OtherControlsApplied::Skipped& skipped);

} // namespace tavelo
