#include "profiles/ProfileEngine.h"

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/PathText.h"
#include "profiles/ProfileFile.h"

#include <cstdio>
#include <exception>
#include <set>

namespace tavelo {

namespace {

// The property number is the index itself, so no must lie within the support table.
const PropertySupport& flagsOf(const CameraSupport& support, PropNo no) {
    return support[static_cast<std::size_t>(no)];
}

std::string nameOf(PropNo no) {
    return std::string(catalogueEntry(no)->name);
}

// Value writes answer false instead of raising; a refused value (outside
// the range of this camera) is no reason to stop a load, a camera that went
// away is.
class ValueWrites {
public:
    ValueWrites(CameraControl& facade, CamIndex cam) : m_facade(facade), m_cam(cam) {}

    void write(PropNo no, std::int32_t value) {
        if (!m_facade.setPropertyValue(m_cam, no, value))
            m_anyRefused = true;
    }

    // After refused writes: raises the camera's error when it no longer answers.
    void checkCameraAnswers(const CameraSupport& support) const {
        if (!m_anyRefused)
            return;
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            if (flagsOf(support, no).supported) {
                m_facade.readProperty(m_cam, no);
                return;
            }
        }
    }

private:
    CameraControl& m_facade;
    CamIndex m_cam;
    bool m_anyRefused = false;
};

// Walks a motion property one unit at a time from its current value to the
// profile's, pausing after each write.
void slowMove(CameraControl& facade, ValueWrites& writes, CamIndex cam, PropNo no, std::int32_t target,
              const SlowdownOptions& slowdown, ProfileApplyHost& host) {
    const std::int32_t start = facade.propertyValue(cam, no);
    if (start == target)
        return;
    const std::int32_t direction = target < start ? -1 : 1;
    for (std::int32_t value = start;; value += direction) {
        writes.write(no, value);
        host.slowMoveProgress(no, value, start, target);
        host.pause(std::chrono::milliseconds(slowdown.pauseMs));
        host.processMessages();
        if (value == target)
            break;
    }
}

} // namespace

bool applyProfile(CameraControl& facade, CamIndex cam, const CameraSupport& support, const ProfileReader& profile,
                  const SlowdownOptions& slowdown, ProfileApplyHost& host) {
    ValueWrites writes(facade, cam);
    try {
        // First pass: the direct properties, AUTO before value.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            if (isMotionProperty(no) || !flagsOf(support, no).supported)
                continue;
            if (flagsOf(support, no).autoCapable)
                facade.setPropertyAuto(cam, no, profile.isAuto(no));
            writes.write(no, profile.value(no));
        }
        // Second pass: all of them; with the slowdown on only the motion
        // properties, walked.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            host.processMessages();
            if (!flagsOf(support, no).supported)
                continue;
            host.processMessages();
            if (slowdown.enabled) {
                host.setRowsEnabled(false);
                if (isMotionProperty(no))
                    slowMove(facade, writes, cam, no, profile.value(no), slowdown, host);
                host.setRowsEnabled(true);
            } else {
                // Auto capability is part of the range, which the binding
                // already knows: no driver call per property for it.
                const auto range = facade.knownPropertyRange(cam, no);
                if (range && range->autoCapable && range->manualCapable)
                    facade.setPropertyAuto(cam, no, profile.isAuto(no));
                writes.write(no, profile.value(no));
            }
        }
        if (flagsOf(support, prop::Frequency).supported) {
            try {
                const std::int32_t hz = profile.frequency();
                facade.setCameraFrequency(cam, hz);
                host.showFrequency(hz == 50 ? 50 : 60);
            } catch (const std::exception&) {
                // The frequency is best effort.
            }
        }
        facade.setPropertyValue(cam, prop::LowLightCompensation, profile.lowLight());
        writes.checkCameraAnswers(support);
    } catch (const std::exception&) {
        host.setRowsEnabled(true);
        return false;
    }
    return true;
}

namespace {

// The command-line passes: in silent mode a failing setting is reported on
// standard error and the next one is applied; otherwise the error goes on to
// the window's error display.
class PassGuard {
public:
    PassGuard(CameraControl& facade, CamIndex cam, bool silent, ProfileFileResult& result)
        : m_facade(facade), m_cam(cam), m_silent(silent), m_result(result) {}

    // Outside silent mode an exception leaves through here and ends the whole run, with later
    // settings untouched. In silent mode it ends only this step.
    template <typename Step> void run(const std::string& setting, Step&& step) {
        if (!m_silent) {
            step();
            return;
        }
        try {
            step();
        } catch (const std::exception& e) {
            report(setting, e.what());
        }
    }

    // setPropertyValue answers false where the driver refused: in silent
    // mode the script learns of it.
    void setValue(PropNo no, std::int32_t value) {
        std::string failure;
        if (!m_facade.setPropertyValue(m_cam, no, value, &failure) && m_silent)
            report(nameOf(no), failure.empty() ? "the camera refused the value" : failure);
    }

private:
    void report(const std::string& setting, const std::string& message) {
        m_result.hadErrors = true;
        // Each setting is tried in both passes: say it once.
        if (!m_reported.insert(setting).second)
            return;
        std::fprintf(stderr, "Tavelo: camera \"%s\", setting %s: %s\n", m_facade.cameraIdentity(m_cam, 1).c_str(),
                     setting.c_str(), message.c_str());
    }

    CameraControl& m_facade;
    CamIndex m_cam;
    bool m_silent;
    ProfileFileResult& m_result;
    std::set<std::string> m_reported;
};

} // namespace

ProfileFileResult applyProfileFile(CameraControl& facade, const std::string& fileName, bool silent,
                                   ProfileApplyHost& host) {
    ProfileFileResult result;
    std::error_code ec;
    std::filesystem::path file = fileName;
    if (!fileName.empty() && file.is_relative())
        file = std::filesystem::current_path(ec) / file;
    result.file = file;

    if (fileName.empty() || !std::filesystem::is_regular_file(file, ec)) {
        host.log("File specified as command line parameter could not be found");
        host.log("Ending automation - no changes made");
        host.log("You can close this log and work with Tavelo as usual now");
        host.log(" ");
        result.outcome = ProfileFileOutcome::FileNotFound;
        return result;
    }

    host.log("Checking file " + utf8Of(file));
    host.log("File exists - that's a good start");
    const ProfileReader profile(file);
    const std::string name = profile.cameraName();
    const std::string path = profile.cameraPath();
    if (name == kMissingIdentity || path == kMissingIdentity) {
        host.log("This profile has no cam name or ID stored. It is not compatible with Tavelo automation - save new "
                 "settings first");
        host.log("Ending automation - no changes made");
        if (!silent)
            host.log("You can close this log and work with Tavelo as usual now");
        result.outcome = ProfileFileOutcome::NoIdentityKeys;
        return result;
    }

    CamIndex cam = -1;
    for (CamIndex i = 0; i < facade.cameraCount(); ++i) {
        if (name == cleanName(facade.cameraIdentity(i, 1)) && path == facade.cameraIdentity(i, 2)) {
            host.log("Profile data matches camera #" + std::to_string(i + 1));
            cam = i;
            break;
        }
    }
    if (cam < 0) {
        host.log("No camera found that matches file data (name or id)");
        host.log("Ending automation - no changes made");
        host.log("You can close this log and work with Tavelo as usual now");
        result.outcome = ProfileFileOutcome::NoMatchingCamera;
        return result;
    }
    result.camera = cam;
    try {
        host.selectCamera(cam);
    } catch (const std::exception&) {
        // Showing the camera is not needed to configure it.
    }

    PassGuard guard(facade, cam, silent, result);
    // First pass, not logged: value before AUTO.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        guard.run(nameOf(no), [&] {
            if (!facade.isPropertySupported(cam, no))
                return;
            guard.setValue(no, profile.value(no));
            if (facade.isPropertyAutoCapable(cam, no))
                facade.setPropertyAuto(cam, no, profile.isAuto(no));
        });
    }
    guard.run("Frequency", [&] {
        if (facade.isPropertySupported(cam, prop::Frequency))
            facade.setCameraFrequency(cam, profile.frequency());
    });
    guard.setValue(prop::LowLightCompensation, profile.lowLight());

    // Second pass, logged with the values read back from the camera.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        guard.run(nameOf(no), [&] {
            if (!facade.isPropertySupported(cam, no))
                return;
            guard.setValue(no, profile.value(no));
            std::string autoText;
            if (facade.isPropertyAutoCapable(cam, no)) {
                const bool autoOn = profile.isAuto(no);
                facade.setPropertyAuto(cam, no, autoOn);
                autoText = std::string("(AUTO capable") + (autoOn ? ", AUTO enabled" : ", AUTO disabled") + ") ";
            }
            host.log("->  " + nameOf(no) + " " + autoText + "set to " + std::to_string(facade.propertyValue(cam, no)));
        });
    }
    guard.run("Frequency", [&] {
        if (!facade.isPropertySupported(cam, prop::Frequency))
            return;
        facade.setCameraFrequency(cam, profile.frequency());
        host.log("->  Frequency set to " + std::to_string(facade.cameraFrequency(cam)) + "Hz");
    });
    const std::int32_t lowLight = profile.lowLight();
    guard.setValue(prop::LowLightCompensation, lowLight);
    host.setLowLightChecked(lowLight != 0);
    host.log(lowLight != 0 ? "->  LowLightCompensation enabled" : "->  LowLightCompensation disabled");

    host.log("Settings applied successfully");
    host.log("You can close this log and work with Tavelo as usual now");
    result.outcome = ProfileFileOutcome::Applied;
    return result;
}

} // namespace tavelo
