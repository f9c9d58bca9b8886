/*
 * Applies a stored profile to a camera in three ways: writing all supported settings, writing just
 * those that differ, or, for the command line, first finding the camera the file names. The two
 * window loads go through LoadSteps, which logs a refusal and goes on but ends when the camera is
 * gone. The command-line apply goes through PassGuard, whose silent mode goes on after a failure
 * and whose other mode stops at the first failing step. In all three the ordinary properties come
 * first, then frequency and low light, and the other controls last, and the host object receives
 * the log lines and display changes.
 */
#include "profiles/ProfileEngine.h"

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/OtherControlsProfile.h"
#include "profiles/PathText.h"
#include "profiles/ProfileFile.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <set>

namespace tavelo {

namespace {

const PropertySupport& flagsOf(const CameraSupport& support, PropNo no) {
    return support[no];
}

// The property must have a catalogue entry, because the lookup's result is dereferenced directly.
std::string nameOf(PropNo no) {
    return std::string(catalogueEntry(no)->name);
}

// The window load's steps: a setting the camera refuses is logged once and
// the load goes on; a camera that went away ends it (gone()).
class LoadSteps {
public:
    LoadSteps(CameraControl& facade, CamIndex cam, ProfileApplyHost& host, ProfileApplyResult& result)
        : m_facade(facade), m_cam(cam), m_host(host), m_result(result) {}

    // One step of a setting; what it answers is taken as for that setting.
    template <typename Step> void run(const std::string& setting, Step&& step) {
        // After the camera is gone the step is not even called, so callers may list further steps
        // without testing gone(). A step may use write() inside: write() records its own failure,
        // and the step then answers success, so nothing is recorded twice.
        if (!gone())
            take(setting, step());
    }

    // The outcome is not returned. A refusal is recorded under the property's name and the caller
    // simply goes on; a caller that has to stop when the camera disappears must ask gone()
    // afterwards.
    void write(PropNo no, std::int32_t value) {
        if (gone())
            return;
        const CameraOutcome written = m_facade.setPropertyValue(m_cam, no, value);
        if (written.cameraGone())
            m_gone = written.message();
        else if (written.failed())
            refuse(nameOf(no), written.message().empty() ? "the camera refused the value" : written.message());
    }

    bool refused(const std::string& setting) const { return m_reported.count(setting) != 0; }
    bool gone() const { return m_gone.has_value(); }
    // Valid only while gone() is true, since the optional is dereferenced.
    const std::string& goneMessage() const { return *m_gone; }

private:
    // A camera gone and a refusal leave a mark here; any other outcome is passed over.
    void take(const std::string& setting, const CameraOutcome& outcome) {
        if (outcome.cameraGone())
            m_gone = outcome.message();
        else if (outcome.refused())
            refuse(setting, outcome.message());
    }

    // The set makes a setting count once however often it is tried. A property refused in both
    // passes of applyProfile gives one entry in result.refused and one log line.
    void refuse(const std::string& setting, const std::string& message) {
        if (!m_reported.insert(setting).second)
            return;
        m_result.refused.push_back(setting);
        m_host.log(refusedSettingLine(m_facade.cameraIdentity(m_cam, CameraIdentity::FriendlyName), setting, message));
    }

    CameraControl& m_facade;
    CamIndex m_cam;
    ProfileApplyHost& m_host;
    ProfileApplyResult& m_result;
    std::set<std::string> m_reported;
    // Presence, not text, marks the camera as gone, so an empty message still ends the load.
    std::optional<std::string> m_gone;
};

// The profile's other controls, after the nineteen: a refusal is logged as
// a setting's is, a control skipped is named in the log (a force-mode pass
// leaves that to the load that started it), a camera gone ends the load.
void loadOtherControls(CameraControl& facade, CamIndex cam, const ProfileReader& profile, bool onlyDifferences,
                       LoadSteps& steps, ProfileApplyHost& host) {
    if (steps.gone())
        return;
    const OtherControlsApplied applied = applyOtherControls(facade, cam, profile, onlyDifferences);
    if (!onlyDifferences) {
        const std::string camera = facade.cameraIdentity(cam, CameraIdentity::FriendlyName);
        for (const auto& skipped : applied.skipped)
            host.log(skippedControlLine(camera, skipped));
    }
    // applyOtherControls has already made the camera calls. Its results are turned back into
    // outcomes here so that they pass through the same duplicate check and logging as the
    // settings.
    for (const auto& refused : applied.refused)
        steps.run(refused.name, [&] { return CameraOutcome::failure(CameraFailure::Refused, refused.message); });
    // This must follow the refusals: once the camera is marked gone, run() ignores further steps
    // and refusals found earlier would not be logged.
    if (applied.gone)
        steps.run("other controls", [&] { return CameraOutcome::failure(CameraFailure::CameraGone, *applied.gone); });
}

// A camera that went away ends the load: the rows take input again and the
// log says which camera and why.
void endLoadWithCameraGone(CameraControl& facade, CamIndex cam, ProfileApplyHost& host, const LoadSteps& steps,
                           ProfileApplyResult& result) {
    // A slow walk disables the rows and is left without enabling them when the camera disappears,
    // so they are enabled again here for every way a load can end like this.
    host.setRowsEnabled(true);
    host.log("Camera \"" + facade.cameraIdentity(cam, CameraIdentity::FriendlyName) + "\": " + steps.goneMessage());
    result.completed = false;
}

// Walks a motion property from its current value to the profile's, one step
// of the camera at a time, pausing after each write. The target is clamped to
// the camera's range, so a hostile value cannot make the walk endless.
CameraOutcome slowMove(CameraControl& facade, LoadSteps& steps, CamIndex cam, PropNo no, std::int32_t wanted,
                       const SlowdownOptions& slowdown, ProfileApplyHost& host) {
    const CameraResult<std::int32_t> current = facade.propertyValue(cam, no);
    if (current.driverFailed())
        return current;
    // A value that is unavailable without a driver failure counts as -1, and the walk starts from
    // there.
    const std::int32_t start = current.valueOr(-1);
    // Target, step and position are 64-bit, so adding a step near the 32-bit limits cannot
    // overflow before the position is cut back to the target.
    std::int64_t target = wanted;
    std::int64_t step = 1;
    const CameraResult<PropertyRange> range = facade.knownPropertyRange(cam, no);
    if (range.driverFailed())
        return range;
    // An unknown or inverted range is ignored: the target stays as the profile has it and the step
    // stays 1. std::clamp also requires min not to exceed max.
    if (range.ok() && range->min <= range->max) {
        target = std::clamp<std::int64_t>(target, range->min, range->max);
        // A step of zero or less would keep the walk from reaching its target, so 1 is the least.
        step = std::max<std::int64_t>(1, range->step);
    }
    if (start == target)
        return {};
    const std::int64_t direction = target < start ? -1 : 1;
    // The first write repeats the starting value, and the last lands exactly on the target even
    // when the distance is no multiple of the step. From 10 to 25 with step 10 the writes are 10,
    // 20 and 25, the position 30 having been cut back. A refused write does not end the walk; the
    // later positions are still tried, and the refusal is logged once.
    for (std::int64_t value = start;; value += direction * step) {
        if ((direction > 0 && value > target) || (direction < 0 && value < target))
            value = target;
        steps.write(no, static_cast<std::int32_t>(value));
        // Answering success is enough here, because write() has already stored the message that
        // ends the load.
        if (steps.gone())
            return {};
        host.slowMoveProgress(no, static_cast<std::int32_t>(value), start, static_cast<std::int32_t>(target));
        host.pause(std::chrono::milliseconds(slowdown.pauseMs));
        host.processMessages();
        if (value == target)
            break;
    }
    return {};
}

} // namespace

std::string refusedSettingLine(const std::string& camera, const std::string& setting, const std::string& message) {
    return "Camera \"" + camera + "\", setting " + setting + ": " + message;
}

// Runs the full load. With the slowdown off, the direct properties are written in both passes and
// the motion properties in the second alone. With it on, the direct ones are written once and the
// motion ones are walked by slowMove. Refusals are collected in the result while the load goes on;
// completed becomes false when the camera disappears.
ProfileApplyResult applyProfile(CameraControl& facade, CamIndex cam, const CameraSupport& support,
                                const ProfileReader& profile, const SlowdownOptions& slowdown, ProfileApplyHost& host) {
    ProfileApplyResult result;
    LoadSteps steps(facade, cam, host, result);
    // First pass: the direct properties, AUTO before value.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty && !steps.gone(); ++no) {
        if (isMotionProperty(no) || !flagsOf(support, no).supported)
            continue;
        steps.run(nameOf(no), [&] {
            // AUTO is switched only where the camera has it. If switching fails, the step ends
            // there and the value is not written in this pass.
            if (flagsOf(support, no).autoCapable)
                if (const CameraOutcome switched = facade.setPropertyAuto(cam, no, profile.isAuto(no));
                    switched.failed())
                    return switched;
            steps.write(no, profile.value(no));
            return CameraOutcome();
        });
    }
    // Second pass: all of them; with the slowdown on only the motion
    // properties, walked.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty && !steps.gone(); ++no) {
        host.processMessages();
        if (!flagsOf(support, no).supported)
            continue;
        host.processMessages();
        if (slowdown.enabled) {
            host.setRowsEnabled(false);
            if (isMotionProperty(no))
                steps.run(nameOf(no),
                          [&] { return slowMove(facade, steps, cam, no, profile.value(no), slowdown, host); });
            // Leaving here skips enabling the rows; endLoadWithCameraGone does that after the
            // loop.
            if (steps.gone())
                break;
            host.setRowsEnabled(true);
        } else {
            steps.run(nameOf(no), [&] {
                // Auto capability is part of the range, which the binding
                // already knows: no driver call per property for it.
                const CameraResult<PropertyRange> range = facade.knownPropertyRange(cam, no);
                if (range.driverFailed())
                    return CameraOutcome(range);
                // AUTO is switched when the range offers both modes. With one mode, or with no
                // known range, the value is written without touching AUTO.
                if (range.ok() && range->autoCapable && range->manualCapable)
                    if (const CameraOutcome switched = facade.setPropertyAuto(cam, no, profile.isAuto(no));
                        switched.failed())
                        return switched;
                steps.write(no, profile.value(no));
                return CameraOutcome();
            });
        }
    }
    if (!steps.gone() && flagsOf(support, prop::Frequency).supported) {
        steps.run(nameOf(prop::Frequency), [&] {
            const std::int32_t hz = profile.frequency();
            const CameraOutcome set = facade.setCameraFrequency(cam, hz);
            // The value is sent to the camera as the profile gives it, while the host is shown 50
            // for 50 and 60 for anything else, and only after the camera has accepted it.
            if (set.ok())
                host.showFrequency(hz == 50 ? 50 : 60);
            return set;
        });
    }
    // No test for support or for a lost camera is made here: write() does nothing once the camera
    // is gone, and a refusal is logged like any other.
    steps.write(prop::LowLightCompensation, profile.lowLight());
    loadOtherControls(facade, cam, profile, false, steps, host);
    if (steps.gone())
        endLoadWithCameraGone(facade, cam, host, steps, result);
    return result;
}

// Brings the camera to the profile with as few writes as it can: a setting is compared with its
// current reading and left alone when mode and value already agree. A property that cannot be read
// is treated as different. Other controls follow the same principle through the onlyDifferences
// argument. Refusals and a lost camera are handled as in applyProfile.
ProfileApplyResult applyProfileDifferences(CameraControl& facade, CamIndex cam, const CameraSupport& support,
                                           const ProfileReader& profile, const SlowdownOptions& slowdown,
                                           ProfileApplyHost& host) {
    ProfileApplyResult result;
    LoadSteps steps(facade, cam, host, result);
    // Every supported setting read in one batched read. Once something was
    // written, a write may have moved other settings: those are read alone.
    std::vector<PropNo> supported;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        if (flagsOf(support, no).supported)
            supported.push_back(no);
    // The answers are used by position: entry i belongs to supported[i].
    const std::vector<PropertyValue> before = facade.readProperties(cam, supported);
    std::size_t next = 0;
    bool wrote = false;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty && !steps.gone(); ++no) {
        const PropertySupport& flags = flagsOf(support, no);
        if (!flags.supported)
            continue;
        // The index advances outside the step, once per supported property, so a step that returns
        // early cannot shift the later ones. If the second of three properties is unsupported,
        // before[1] belongs to the third.
        const PropertyValue& batched = before[next++];
        steps.run(nameOf(no), [&] {
            // A setting that cannot be read is written, as a full load would.
            std::optional<PropertyReading> now;
            // The batch is trusted until the first write. From then on, or when the batch has no
            // good reading for this property, it is read alone.
            if (!wrote && hr::succeeded(batched.result)) {
                now = PropertyReading{batched.value, batched.flags};
            } else {
                const CameraResult<PropertyReading> reading = facade.readProperty(cam, no);
                if (reading.cameraGone())
                    return CameraOutcome(reading);
                // After a failure other than a lost camera, now stays empty, which makes the tests
                // below choose writing.
                if (reading.ok())
                    now = reading.value();
            }
            const bool wantAuto = flags.autoCapable && profile.isAuto(no);
            // Example with a profile in manual at 70: a camera in manual at 40 gets the value
            // alone; a camera in AUTO at 70 gets the switch and then the value, although the
            // numbers agree. With a profile in AUTO, a camera in manual gets the switch and no
            // value. Without AUTO capability the profile's AUTO flag is ignored and the values
            // alone decide.
            const bool switchAuto = flags.autoCapable && (!now || now->inAuto() != profile.isAuto(no));
            // In AUTO the camera chooses the value itself.
            const bool writeValue = !wantAuto && (switchAuto || !now || now->value != profile.value(no));
            if (!switchAuto && !writeValue)
                return CameraOutcome();
            // Set before the attempt, so even a refused write makes the following properties be
            // read afresh.
            wrote = true;
            host.processMessages();
            if (switchAuto)
                if (const CameraOutcome switched = facade.setPropertyAuto(cam, no, profile.isAuto(no));
                    switched.failed())
                    return switched;
            if (!writeValue)
                return CameraOutcome();
            if (slowdown.enabled && isMotionProperty(no)) {
                host.setRowsEnabled(false);
                const CameraOutcome moved = slowMove(facade, steps, cam, no, profile.value(no), slowdown, host);
                if (moved.failed() || steps.gone())
                    return moved;
                host.setRowsEnabled(true);
            } else {
                steps.write(no, profile.value(no));
            }
            return CameraOutcome();
        });
    }
    if (!steps.gone() && flagsOf(support, prop::Frequency).supported) {
        steps.run(nameOf(prop::Frequency), [&] {
            // The profile's value is reduced to 50 or 60 before comparing, so anything other than
            // 50 is compared, sent and shown as 60.
            const std::int32_t hz = profile.frequency() == 50 ? 50 : 60;
            const CameraResult<std::int32_t> current = facade.cameraFrequency(cam);
            // Unlike the properties above, a frequency that cannot be read is not written.
            if (current.failed())
                return CameraOutcome(current);
            if (current.value() == hz)
                return CameraOutcome();
            const CameraOutcome set = facade.setCameraFrequency(cam, hz);
            if (set.ok())
                host.showFrequency(hz);
            return set;
        });
    }
    if (!steps.gone() && flagsOf(support, prop::LowLightCompensation).supported) {
        steps.run(nameOf(prop::LowLightCompensation), [&] {
            const CameraResult<std::int32_t> current = facade.propertyValue(cam, prop::LowLightCompensation);
            if (current.driverFailed())
                return CameraOutcome(current);
            // If no value is available and the driver did not fail, -1 stands in for it. That
            // differs from a profile value of 0 or 1, so the setting is written.
            if (current.valueOr(-1) != profile.lowLight())
                steps.write(prop::LowLightCompensation, profile.lowLight());
            return CameraOutcome();
        });
    }
    // Passing true leaves out other controls already at their value and keeps the skipped ones out
    // of the log.
    loadOtherControls(facade, cam, profile, true, steps, host);
    if (steps.gone())
        endLoadWithCameraGone(facade, cam, host, steps, result);
    return result;
}

namespace {

// The command-line passes: in silent mode a failing setting is reported on
// standard error and the next one is applied; otherwise the first failing
// step stops the apply and its failure goes on to the window's error display.
class PassGuard {
public:
    PassGuard(CameraControl& facade, CamIndex cam, bool silent, ProfileFileResult& result, ProfileApplyHost& host)
        : m_facade(facade), m_cam(cam), m_silent(silent), m_result(result), m_host(host) {}

    template <typename Step> void run(const std::string& setting, Step&& step) {
        // Once stopped, later steps are not called, so the loops below need no test of their own.
        if (stopped())
            return;
        const CameraOutcome outcome = step();
        // Outcomes for which driverFailed() is false are passed over. Otherwise silent mode
        // reports and goes on, while the other mode stores the outcome, which is what makes
        // stopped() true.
        if (!outcome.driverFailed())
            return;
        if (m_silent)
            report(setting, outcome.message());
        else
            m_result.failure = outcome;
    }

    // A value the driver refused: in silent mode the script learns of it.
    void setValue(PropNo no, std::int32_t value) {
        if (stopped())
            return;
        // A failed value write is reported in both modes and does not stop the apply. That differs
        // from run(), where a failure outside silent mode ends it.
        if (const CameraOutcome written = m_facade.setPropertyValue(m_cam, no, value); written.failed())
            report(nameOf(no), written.message().empty() ? "the camera refused the value" : written.message());
    }

    // Silent mode does not store a failure, so there this stays false and the passes run to their
    // end.
    bool stopped() const { return m_result.failure.failed(); }

private:
    // hadErrors is set before the duplicate test, and the message goes to standard error in silent
    // mode or to the host's log otherwise.
    void report(const std::string& setting, const std::string& message) {
        m_result.hadErrors = true;
        // Each setting is tried in both passes: say it once.
        if (!m_reported.insert(setting).second)
            return;
        const std::string camera = m_facade.cameraIdentity(m_cam, CameraIdentity::FriendlyName);
        if (m_silent)
            std::fprintf(stderr, "Tavelo: camera \"%s\", setting %s: %s\n", camera.c_str(), setting.c_str(),
                         message.c_str());
        else
            m_host.log(refusedSettingLine(camera, setting, message));
    }

    CameraControl& m_facade;
    CamIndex m_cam;
    bool m_silent;
    ProfileFileResult& m_result;
    ProfileApplyHost& m_host;
    std::set<std::string> m_reported;
};

// "<file> (<why>)" for a command-line file that is not a regular file.
std::string missingFileReason(const std::string& fileName, const std::filesystem::path& file,
                              const std::error_code& statError) {
    // Without a name there is no path to examine, so this comes before the file system is asked.
    if (fileName.empty())
        return "no file name after -file:";
    std::string why;
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    // A missing file can arrive with an error code too. That code is left to the next test, which
    // words it as "no such file"; other codes, such as a denied permission, give the system's own
    // message.
    if (statError && statError != std::errc::no_such_file_or_directory)
        why = statError.message();
    else if (!std::filesystem::exists(status))
        why = "no such file";
    else if (std::filesystem::is_directory(status))
        why = "a folder, not a file";
    else
        why = "not a regular file";
    return utf8Of(file) + " (" + why + ")";
}

} // namespace

// Resolves the file, reads it, finds its camera, writes the settings in two passes, reads them
// back for the log and then applies the other controls. The exits before a camera is selected
// change nothing on a camera and set an outcome that says why. The later early exits happen when
// the guard has stopped, and leave the reason in result.failure. Silent mode goes on to the end,
// with hadErrors telling of trouble.
ProfileFileResult applyProfileFile(CameraControl& facade, const std::string& fileName, bool silent,
                                   ProfileApplyHost& host) {
    ProfileFileResult result;
    std::error_code ec;
    std::filesystem::path file = fileName;
    // A relative name is joined to the current folder so that log and result show the full path.
    // If that folder cannot be determined, current_path gives an empty path and the name stays as
    // it was.
    if (!fileName.empty() && file.is_relative())
        file = std::filesystem::current_path(ec) / file;
    result.file = file;

    if (fileName.empty() || !std::filesystem::is_regular_file(file, ec)) {
        host.log("File specified as command line parameter could not be found");
        // A script learns which file and why.
        if (silent)
            std::fprintf(stderr, "Tavelo: File specified as command line parameter could not be found: %s\n",
                         missingFileReason(fileName, file, ec).c_str());
        host.log("Ending automation - no changes made");
        host.log("You can close this log and work with Tavelo as usual now");
        host.log(" ");
        result.outcome = ProfileFileOutcome::FileNotFound;
        return result;
    }

    host.log("Checking file " + utf8Of(file));
    host.log("File exists - that's a good start");
    const ProfileReader profile(file);
    if (!profile.readable()) {
        const std::string line = "Profile file " + file.string() + " cannot be read: " + profile.problem();
        host.log(line);
        host.log("Ending automation - no changes made");
        if (silent)
            std::fprintf(stderr, "Tavelo: %s\n", line.c_str());
        else
            host.log("You can close this log and work with Tavelo as usual now");
        result.outcome = ProfileFileOutcome::FileUnreadable;
        return result;
    }
    const std::string name = profile.cameraName();
    const std::string path = profile.cameraPath();
    // Matching needs both the name and the device path, so one missing identity is enough to end
    // here.
    if (name == kMissingIdentity || path == kMissingIdentity) {
        host.log("This profile has no cam name or ID stored. It is not compatible with Tavelo automation - save new "
                 "settings first");
        host.log("Ending automation - no changes made");
        if (!silent)
            host.log("You can close this log and work with Tavelo as usual now");
        result.outcome = ProfileFileOutcome::NoIdentityKeys;
        return result;
    }

    // -1 stands for no match; camera indices start at 0, and the log shows them from 1.
    CamIndex cam = -1;
    for (CamIndex i = 0; i < facade.cameraCount(); ++i) {
        // Both parts must agree: two cameras of one model can share a name, and the path then
        // tells them apart. The camera's name goes through cleanName before it is compared, while
        // the path must be identical. The first match wins.
        if (name == cleanName(facade.cameraIdentity(i, CameraIdentity::FriendlyName)) &&
            path == facade.cameraIdentity(i, CameraIdentity::DevicePath)) {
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
    // Showing the camera is not needed to configure it.
    host.selectCamera(cam);

    PassGuard guard(facade, cam, silent, result, host);
    // Both questions can fail, so the steps below keep "could not be asked", which goes to the
    // guard, apart from a plain no, which skips the property quietly.
    const auto supported = [&](PropNo no) { return facade.isPropertySupported(cam, no); };
    const auto autoCapable = [&](PropNo no) { return facade.isPropertyAutoCapable(cam, no); };
    // First pass, not logged: value before AUTO.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        guard.run(nameOf(no), [&] {
            const CameraResult<bool> has = supported(no);
            if (!has.ok())
                return CameraOutcome(has);
            if (!has.value())
                return CameraOutcome();
            // A refused value is reported inside setValue, and the step goes on to AUTO
            // regardless.
            guard.setValue(no, profile.value(no));
            const CameraResult<bool> canAuto = autoCapable(no);
            if (!canAuto.ok())
                return CameraOutcome(canAuto);
            return canAuto.value() ? facade.setPropertyAuto(cam, no, profile.isAuto(no)) : CameraOutcome();
        });
    }
    guard.run("Frequency", [&] {
        const CameraResult<bool> has = supported(prop::Frequency);
        if (!has.ok())
            return CameraOutcome(has);
        if (!has.value())
            return CameraOutcome();
        return facade.setCameraFrequency(cam, profile.frequency());
    });
    guard.setValue(prop::LowLightCompensation, profile.lowLight());

    // Second pass, logged with the values read back from the camera: all of
    // them in one batched read once the pass has written them.
    std::vector<PropNo> written;
    // Runs parallel to written: both are extended together, so entry i of each describes the same
    // property.
    std::vector<std::string> autoTexts;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        guard.run(nameOf(no), [&] {
            const CameraResult<bool> has = supported(no);
            if (!has.ok())
                return CameraOutcome(has);
            if (!has.value())
                return CameraOutcome();
            // The value again goes before AUTO, the reverse of the window load's order.
            guard.setValue(no, profile.value(no));
            std::string autoText;
            const CameraResult<bool> canAuto = autoCapable(no);
            if (!canAuto.ok())
                return CameraOutcome(canAuto);
            if (canAuto.value()) {
                const bool autoOn = profile.isAuto(no);
                if (const CameraOutcome switched = facade.setPropertyAuto(cam, no, autoOn); switched.failed())
                    return switched;
                autoText = std::string("(AUTO capable") + (autoOn ? ", AUTO enabled" : ", AUTO disabled") + ") ";
            }
            // Reached when support and AUTO were dealt with. A property whose AUTO switch failed
            // is not read back, whereas one whose value was refused is, so the log shows what the
            // camera really holds.
            written.push_back(no);
            autoTexts.push_back(autoText);
            return CameraOutcome();
        });
    }
    // Outside silent mode a failure stopped the apply where it happened.
    if (guard.stopped())
        return result;
    const std::vector<PropertyValue> readBack = facade.readProperties(cam, written);
    for (std::size_t i = 0; i < written.size(); ++i) {
        const PropNo no = written[i];
        guard.run(nameOf(no), [&] {
            // A value the batch could not give is asked for alone, which
            // reports the driver's error as before.
            CameraResult<std::int32_t> value = readBack[i].value;
            if (!hr::succeeded(readBack[i].result))
                value = facade.propertyValue(cam, no);
            if (value.driverFailed())
                return CameraOutcome(value);
            // autoTexts[i] is empty or ends with a space, giving for example "(AUTO capable, AUTO
            // enabled) set to 128" after the name. A value that is unavailable without a driver
            // failure is logged as -1.
            host.log("->  " + nameOf(no) + " " + autoTexts[i] + "set to " + std::to_string(value.valueOr(-1)));
            return CameraOutcome();
        });
    }
    guard.run("Frequency", [&] {
        const CameraResult<bool> has = supported(prop::Frequency);
        if (!has.ok())
            return CameraOutcome(has);
        if (!has.value())
            return CameraOutcome();
        // The frequency is set a second time and then read back, so the logged number is the
        // camera's and not the profile's. If setting fails, nothing is logged as set.
        if (const CameraOutcome set = facade.setCameraFrequency(cam, profile.frequency()); set.failed())
            return set;
        const CameraResult<std::int32_t> hz = facade.cameraFrequency(cam);
        if (hz.driverFailed())
            return CameraOutcome(hz);
        host.log("->  Frequency set to " + std::to_string(hz.valueOr(-1)) + "Hz");
        return CameraOutcome();
    });
    const std::int32_t lowLight = profile.lowLight();
    guard.setValue(prop::LowLightCompensation, lowLight);
    if (guard.stopped())
        return result;
    host.setLowLightChecked(lowLight != 0);
    host.log(lowLight != 0 ? "->  LowLightCompensation enabled" : "->  LowLightCompensation disabled");

    // The other controls last, logged as written; a control the camera lacks
    // is named in the log and is no error.
    const OtherControlsApplied others = applyOtherControls(facade, cam, profile, false);
    for (const auto& control : others.written)
        host.log("->  " + control.name + " set to " + std::to_string(control.value));
    for (const auto& skipped : others.skipped)
        host.log(skippedControlLine(facade.cameraIdentity(cam, CameraIdentity::FriendlyName), skipped));
    // The camera calls are already over, so refusals and a lost camera are handed to the guard as
    // ready-made outcomes, under the same rules as the settings.
    for (const auto& refused : others.refused)
        guard.run(refused.name, [&] { return CameraOutcome::failure(CameraFailure::Refused, refused.message); });
    if (others.gone)
        guard.run("other controls", [&] { return CameraOutcome::failure(CameraFailure::CameraGone, *others.gone); });
    if (guard.stopped())
        return result;

    host.log("Settings applied successfully");
    host.log("You can close this log and work with Tavelo as usual now");
    // Silent mode can arrive here after reported errors, so Applied means that the run reached its
    // end; hadErrors must be checked as well.
    result.outcome = ProfileFileOutcome::Applied;
    return result;
}

} // namespace tavelo
