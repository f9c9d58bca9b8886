#pragma once

// Applying a profile to a camera, in the two ways the program does it: the
// window load (the camera shown, with the slow pan/tilt/roll/zoom move) and
// the command-line file (the camera the file's identity keys name, with a
// readable account in the log).

#include "camera/Catalogue.h"
#include "profiles/UndoHistory.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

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

// Applies a profile to camera cam: a first pass over the direct properties,
// then a second over all, AUTO before value; frequency and low light last.
// False when a camera error stopped it.
bool applyProfile(CameraControl& facade, CamIndex cam, const CameraSupport& support, const ProfileReader& profile,
                  const SlowdownOptions& slowdown, ProfileApplyHost& host);

enum class ProfileFileOutcome { Applied, FileNotFound, NoIdentityKeys, NoMatchingCamera };

struct ProfileFileResult {
    ProfileFileOutcome outcome = ProfileFileOutcome::FileNotFound;
    CamIndex camera = -1;       // the matching camera
    std::filesystem::path file; // the file checked and read
    bool hadErrors = false;     // silent mode: some setting failed (reported on standard error)
};

// Applies the profile file named on the command line to the camera whose
// cleaned name and device path match its identity keys. A relative name is
// resolved against the current folder once and that path is checked, logged
// and read. In silent mode a driver error is written to standard error
// (camera, setting, driver message) and the remaining settings are still
// applied; otherwise it is passed on to the caller.
ProfileFileResult applyProfileFile(CameraControl& facade, const std::string& fileName, bool silent,
                                   ProfileApplyHost& host);

} // namespace tavelo
