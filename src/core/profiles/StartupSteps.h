#pragma once

// Start-up steps that the window and a script run without a window share:
// what the probe of a camera finds, the cameras listed with a problem, the
// command-line file with the exit codes a script reads, which cameras the
// autoload step loads, and the checks and log lines of a profile load.

#include "camera/Catalogue.h"
#include "profiles/ProfileEngine.h"
#include "profiles/UndoHistory.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

class CameraControl;

struct GeneralSettings;

// Room for this many cameras (indices 0..128); cameras beyond it are not listed.
inline constexpr int MaxCameras = 129;

// The longest pause between the steps of a slow move, in milliseconds.
constexpr int MaxSmoothingPause = 128;

// The slow move as the stored options ask for it.
SlowdownOptions slowdownFrom(const GeneralSettings& options);

// Whether probeCameraSupport also asks where the camera offers AUTO (one
// range read per supported setting).
enum class AutoCapability { Probe, Later };

// What camera cam supports and, unless asked for later, where it offers
// AUTO; onSupported hears of each supported property, in catalogue order.
CameraSupport probeCameraSupport(CameraControl& facade, CamIndex cam,
                                 const std::function<void(PropNo)>& onSupported = {},
                                 AutoCapability autoCapability = AutoCapability::Probe);
// Where camera cam offers AUTO among the settings support has (the ranges
// its binding knows, read once per binding).
void probeAutoCapability(CameraControl& facade, CamIndex cam, CameraSupport& support);

// Whether a camera has any adjustable property at all: from its probe, or
// asking the camera until the first one is found.
bool hasAdjustableProperty(const CameraSupport& support);
bool hasAdjustableProperty(CameraControl& facade, CamIndex cam);

// The log lines for the first count listed cameras that cannot be used:
// the camera's name and why, with the fix.
std::vector<std::string> cameraProblemLines(const CameraControl& facade, CamIndex count);

// The camera shown first: the one used last, when it is still listed.
CamIndex firstCameraShown(std::int32_t lastCameraUsed, CamIndex count);

// Applies the profile file named on the command line. In silent mode a
// file that was not applied ends the program at once with the script's exit
// code; after an applied one the start-up pass goes on, and the program ends
// with appliedExitCode once it is over. Passes on what applyProfileFile
// throws.
ProfileFileResult applyCommandLineProfile(CameraControl& facade, const std::string& fileName, bool silent,
                                          ProfileApplyHost& host);

// The exit code of a silent run whose command-line file was applied.
int appliedExitCode(const ProfileFileResult& result);

// One camera of the autoload step.
struct AutoloadStep {
    CamIndex camera = 0;
    std::string profile; // its autoload profile; empty for none
};

// The autoload step over the listed cameras, in list order, leaving out the
// camera the command-line file was applied to in the same pass (-1: none),
// which keeps the file's settings. Only a step with a profile shows its
// camera.
std::vector<AutoloadStep> autoloadSteps(const std::vector<std::string>& cameraNames, CamIndex commandLineCamera);

// Why profile name cannot be loaded from file (gone, not a regular file,
// unreadable), as the log says it; nothing when it can.
std::optional<std::string> profileLoadProblem(const std::optional<std::filesystem::path>& file,
                                              const std::string& name);

// The log line after profile name was loaded; nothing when the camera went
// away during the load (the load logged that itself).
std::optional<std::string> profileLoadedLine(const std::string& name, const ProfileApplyResult& result);

} // namespace tavelo
