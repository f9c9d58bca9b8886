/*
 * Turns camera answers, stored options and load results into the decisions and log lines of a
 * start-up pass. The functions keep no state between calls; what one finds, such as a
 * CameraSupport, the caller hands to the next. Probing can be split: probeCameraSupport notes what
 * is supported, and probeAutoCapability fills in the AUTO flags later. applyCommandLineProfile may
 * end the process in a silent run, while the other functions return their result to the caller.
 */
#include "profiles/StartupSteps.h"

#include "camera/CameraControl.h"
#include "profiles/AutoLoad.h"
#include "profiles/CommandLine.h"
#include "profiles/ProfileFile.h"
#include "profiles/SettingsFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace tavelo {

namespace {

// Ends the program at once with a script's exit code: no further step, no
// settings written.
[[noreturn]] void endAtOnce(int code) {
    // std::_Exit runs no destructors or atexit handlers and need not flush open streams, so
    // buffered output could be lost without this call.
    std::fflush(nullptr);
    std::_Exit(code);
}

} // namespace

SlowdownOptions slowdownFrom(const GeneralSettings& options) {
    // A stored pause of 500 becomes 128 and one of -5 becomes 0, so a settings file edited by hand
    // cannot ask for an endless or negative wait.
    return {options.smoothMotion, std::clamp(options.smoothingPause, 0, MaxSmoothingPause)};
}

CameraSupport probeCameraSupport(CameraControl& facade, CamIndex cam, const std::function<void(PropNo)>& onSupported,
                                 AutoCapability autoCapability) {
    CameraSupport support{};
    for (PropNo p = FirstProperty; p <= FrequencyProperty; ++p) {
        auto& flags = support[p];
        // A failing answer counts as unsupported (or as not auto-capable).
        if (!facade.isPropertySupported(cam, p).valueOr(false))
            continue;
        flags.supported = true;
        if (onSupported)
            onSupported(p);
        // The range is read only for a supported setting and only with AutoCapability::Probe; with
        // Later the flag stays false until probeAutoCapability sets it.
        if (autoCapability == AutoCapability::Probe && facade.isPropertyAutoCapable(cam, p).valueOr(false))
            flags.autoCapable = true;
    }
    // A camera without low-light compensation fails to read it.
    if (!facade.propertyValue(cam, LowLightProperty).driverFailed()) {
        support[LowLightProperty].supported = true;
        if (onSupported)
            onSupported(LowLightProperty);
    }
    return support;
}

void probeAutoCapability(CameraControl& facade, CamIndex cam, CameraSupport& support) {
    // The && spares the camera a question about unsupported settings. The flag is assigned, not
    // just raised, so a value from an earlier probe does not linger.
    for (PropNo p = FirstProperty; p <= FrequencyProperty; ++p)
        support[p].autoCapable = support[p].supported && facade.isPropertyAutoCapable(cam, p).valueOr(false);
}

bool hasAdjustableProperty(const CameraSupport& support) {
    // The loop ends at LastOrdinaryProperty, so a camera with nothing but the frequency or
    // low-light setting counts as having no adjustable property.
    for (PropNo p = FirstProperty; p <= LastOrdinaryProperty; ++p)
        if (support[p].supported)
            return true;
    return false;
}

bool hasAdjustableProperty(CameraControl& facade, CamIndex cam) {
    // A failing answer counts as unsupported, as in the probe.
    for (PropNo p = FirstProperty; p <= LastOrdinaryProperty; ++p)
        if (facade.isPropertySupported(cam, p).valueOr(false))
            return true;
    return false;
}

std::vector<std::string> cameraProblemLines(const CameraControl& facade, CamIndex count) {
    std::vector<std::string> lines;
    const auto& list = facade.cameraList();
    // The second bound keeps a count larger than the list from reading past its end.
    for (CamIndex i = 0; i < count && i < static_cast<CamIndex>(list.size()); ++i) {
        const auto& entry = list[static_cast<std::size_t>(i)];
        if (!entry.problem.empty())
            lines.push_back(entry.name + ": " + entry.problem);
    }
    return lines;
}

CamIndex firstCameraShown(std::int32_t lastCameraUsed, CamIndex count) {
    // With three cameras 2 stays 2, while 3 and -1 give 0. An empty list gives 0 as well, so the
    // answer does not prove that a camera exists.
    return lastCameraUsed < 0 || lastCameraUsed > count - 1 ? 0 : lastCameraUsed;
}

ProfileFileResult applyCommandLineProfile(CameraControl& facade, const std::string& fileName, bool silent,
                                          ProfileApplyHost& host) {
    const ProfileFileResult result = applyProfileFile(facade, fileName, silent, host);
    if (!silent)
        return result;
    // The cases without a break rely on endAtOnce being [[noreturn]]; only Applied leaves the
    // switch. A missing and an unreadable file share one exit code.
    switch (result.outcome) {
    case ProfileFileOutcome::FileNotFound:
    case ProfileFileOutcome::FileUnreadable:
        endAtOnce(exitcode::FileNotFound);
    case ProfileFileOutcome::NoIdentityKeys:
        endAtOnce(exitcode::NoIdentityKeys);
    case ProfileFileOutcome::NoMatchingCamera:
        // Also the answer when no camera is attached at all.
        std::fprintf(stderr, "Tavelo: No camera found that matches file data (name or id)\n");
        endAtOnce(exitcode::NoMatchingCamera);
    case ProfileFileOutcome::Applied:
        break;
    }
    return result;
}

int appliedExitCode(const ProfileFileResult& result) {
    return result.hadErrors ? exitcode::AppliedWithErrors : exitcode::Applied;
}

std::vector<AutoloadStep> autoloadSteps(const std::vector<std::string>& cameraNames, CamIndex commandLineCamera) {
    std::vector<AutoloadStep> steps;
    const auto count = static_cast<CamIndex>(cameraNames.size());
    for (CamIndex i = 0; i < count; ++i) {
        if (i == commandLineCamera)
            continue;
        // The step keeps the camera's index in the full list: of three cameras with
        // commandLineCamera 1, the steps are for cameras 0 and 2.
        steps.push_back({i, autoloadProfileName(cameraNames[static_cast<std::size_t>(i)])});
    }
    return steps;
}

std::optional<std::string> profileLoadProblem(const std::optional<std::filesystem::path>& file,
                                              const std::string& name) {
    // A profile file deleted by hand is not a profile of zeros: nothing is
    // sent to the camera.
    std::error_code ec;
    // The overload with an error code does not throw, so a path that cannot be examined is
    // reported as not found.
    if (!file || !std::filesystem::is_regular_file(*file, ec))
        return "Profile file not found, nothing loaded: " + (file ? file->string() : name);
    // A file that cannot be read is not a profile of zeros either.
    if (const ProfileReader profile(*file); !profile.readable())
        return "Profile file cannot be read, nothing loaded: " + file->string() + " (" + profile.problem() + ")";
    return std::nullopt;
}

std::optional<std::string> profileLoadedLine(const std::string& name, const ProfileApplyResult& result) {
    // allApplied() is tested first, as a load that ran to its end with errors is told apart only
    // by completed. Neither one means no line.
    if (result.allApplied())
        return name + " loaded";
    if (result.completed)
        return name + " loaded with errors";
    return std::nullopt;
}

} // namespace tavelo
