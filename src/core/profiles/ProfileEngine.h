#pragma once

// Applying a profile to a camera, in the two ways the program does it: the
// window load (the camera shown, with the slow pan/tilt/roll/zoom move) and
// the command-line file (the camera the file's identity keys name, with a
// readable account in the log).

#include "camera/CameraResult.h"
#include "camera/Catalogue.h"
#include "profiles/UndoHistory.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavelo {

class CameraControl;
class ProfileReader;

// What the engine asks of the window while it works.
class ProfileApplyHost {
public:
    virtual ~ProfileApplyHost() = default;
    // Let pending window messages run.
    virtual void processMessages() {}
    // Wait, keeping the window alive.
    virtual void pause(std::chrono::milliseconds) {}
    // One line for the log panel (the window adds the time stamp).
    virtual void log(const std::string&) {}
    // The rows area is disabled while a slow move runs.
    virtual void setRowsEnabled(bool) {}
    // Show the frequency applied (50 or 60) without sending it again.
    virtual void showFrequency(std::int32_t) {}
    // Check or uncheck the low-light checkbox.
    virtual void setLowLightChecked(bool) {}
    // A slow move of property no is at value on its way from start to target.
    virtual void slowMoveProgress(PropNo, std::int32_t /*value*/, std::int32_t /*start*/, std::int32_t /*target*/) {}
    // Select camera cam in the camera list (shows it).
    virtual void selectCamera(CamIndex) {}
};

// Pan, tilt, roll and zoom: the properties the slow move walks.
constexpr bool isMotionProperty(PropNo no) {
    return no == prop::Pan || no == prop::Roll || no == prop::Tilt || no == prop::Zoom;
}

struct SlowdownOptions {
    bool enabled = false;     // the slowdown checkbox
    std::int32_t pauseMs = 0; // the slowdown slider, rounded
};

// What a window load did.
struct ProfileApplyResult {
    // False when the camera went away and that ended the load.
    bool completed = true;
    // The settings the camera refused, each once, in the order met; the
    // other settings were applied.
    std::vector<std::string> refused;

    bool allApplied() const { return completed && refused.empty(); }
    explicit operator bool() const { return completed; }
};

// Applies a profile to camera cam: a first pass over the direct properties,
// then a second over all, AUTO before value; frequency and low light last.
// A setting the camera refuses is logged (camera, setting, the driver's
// text) and the others are still applied; only a camera that is gone ends
// the load. A slow move is clamped to the camera's range and walks by its
// step.
ProfileApplyResult applyProfile(CameraControl& facade, CamIndex cam, const CameraSupport& support,
                                const ProfileReader& profile, const SlowdownOptions& slowdown, ProfileApplyHost& host);

// Applies a profile to camera cam as far as the camera differs from it: each
// setting is read and only one that differs is written (AUTO before value;
// in AUTO the camera's own value is left alone), frequency and low light
// last. A camera that already matches gets no write. Refusals and a camera
// that is gone are handled as in applyProfile.
ProfileApplyResult applyProfileDifferences(CameraControl& facade, CamIndex cam, const CameraSupport& support,
                                           const ProfileReader& profile, const SlowdownOptions& slowdown,
                                           ProfileApplyHost& host);

// The log line for a setting the camera refused.
std::string refusedSettingLine(const std::string& camera, const std::string& setting, const std::string& message);

enum class ProfileFileOutcome { Applied, FileNotFound, FileUnreadable, NoIdentityKeys, NoMatchingCamera };

struct ProfileFileResult {
    ProfileFileOutcome outcome = ProfileFileOutcome::FileNotFound;
    CamIndex camera = -1;       // the matching camera
    std::filesystem::path file; // the file checked and read
    bool hadErrors = false;     // silent mode: some setting failed (reported on standard error)
    // Outside silent mode: the camera failure that stopped the apply, for the
    // window to show; ok when nothing stopped it.
    CameraOutcome failure;
};

// Applies the profile file named on the command line to the camera whose
// cleaned name and device path match its identity keys. A relative name is
// resolved against the current folder once and that path is checked, logged
// and read. In silent mode a driver error is written to standard error
// (camera, setting, driver message) and the remaining settings are still
// applied; otherwise the apply stops there and the failure is answered in
// ProfileFileResult::failure. A value the camera
// refuses is reported (standard error in silent mode, the log otherwise) and
// counts in hadErrors. A file that exists but cannot be read changes nothing
// and says so (FileUnreadable).
ProfileFileResult applyProfileFile(CameraControl& facade, const std::string& fileName, bool silent,
                                   ProfileApplyHost& host);

} // namespace tavelo
