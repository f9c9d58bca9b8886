/*
 * Carries a camera's additional controls between the device and a profile section. Saving lists
 * the controls and writes one key for each that profiles keep. Applying first matches the
 * profile's entries to listed controls without touching the camera, then writes the chosen ones in
 * the order writeOrder gives, masters first. Results are gathered by kind rather than logged, so
 * the caller decides what to report.
 */
#include "profiles/OtherControlsProfile.h"

#include "camera/CameraControl.h"
#include "camera/OtherControls.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileFile.h"

#include <algorithm>
#include <set>

namespace tavelo {

CameraOutcome writeOtherControls(CameraControl& facade, CamIndex cam, IniFile& ini) {
    const CameraResult<std::vector<DeviceControl>> others = facade.otherControls(cam);
    if (others.unavailable())
        return {};
    // A failed listing returns before the first writeString, so the document keeps whatever the
    // section held.
    if (others.failed())
        return others;
    std::set<std::string> written; // a key once: the first control having it
    for (const DeviceControl& control : *others) {
        if (!isSavedInProfiles(control))
            continue;
        const std::string key = controlKey(control);
        if (written.insert(key).second)
            ini.writeString(kOtherControlsSection, key, std::to_string(control.value));
    }
    return {};
}

namespace {
struct Wanted {
    const DeviceControl* control;
    std::int64_t value;
};
} // namespace

OtherControlsApplied applyOtherControls(CameraControl& facade, CamIndex cam, const ProfileReader& profile,
                                        bool onlyDifferences) {
    OtherControlsApplied applied;
    const auto entries = profile.otherControls();
    if (entries.empty())
        return applied;
    CameraResult<std::vector<DeviceControl>> listed = facade.otherControls(cam);
    // A camera gone is told apart from other listing failures: it ends the load, while a plain
    // failure becomes one refused entry and lets the caller go on.
    if (listed.cameraGone()) {
        applied.gone = listed.message();
        return applied;
    }
    if (listed.failed()) {
        applied.refused.push_back({"other controls", listed.message()});
        return applied;
    }
    const std::vector<DeviceControl> controls = listed.value();
    std::vector<const DeviceControl*> chosen;
    // One slot per listed control, found by the pointer's distance from the start of controls. The
    // pointers in chosen point into the same vector, so it must not change size until the writes
    // are done.
    std::vector<std::int64_t> values(controls.size());
    for (const auto& [key, text] : entries) {
        const DeviceControl* control = controlWithKey(controls, key);
        if (!control) {
            applied.skipped.push_back({key, "the camera has no such control"});
            continue;
        }
        const auto value = parseControlNumber(text);
        if (!value) {
            applied.skipped.push_back({control->name, "\"" + text + "\" is no number"});
            continue;
        }
        if (!isSavedInProfiles(*control)) {
            applied.skipped.push_back({control->name, control->readOnly ? "read-only" : "not kept in profiles"});
            continue;
        }
        // When two entries lead to the same control, the first one's value stands and the control
        // is written once.
        if (std::find(chosen.begin(), chosen.end(), control) != chosen.end())
            continue;
        chosen.push_back(control);
        values[static_cast<std::size_t>(control - controls.data())] = *value;
    }

    // A master written here may make the controls it governs inactive or
    // active again: those are described anew before they are written.
    std::set<std::uint32_t> mastersWritten;
    std::optional<std::vector<DeviceControl>> fresh;
    for (const DeviceControl* planned : writeOrder(chosen)) {
        const std::int64_t value = values[static_cast<std::size_t>(planned - controls.data())];
        const DeviceControl* control = planned;
        // Example: master M governs A and B, and M was just written. A triggers a new listing;
        // writing A discards it, so B triggers another. If A is skipped instead, B reuses the
        // listing made for A.
        if (planned->governedBy != 0 && mastersWritten.count(planned->governedBy)) {
            if (!fresh) {
                CameraResult<std::vector<DeviceControl>> again = facade.otherControls(cam);
                if (again.cameraGone()) {
                    applied.gone = again.message();
                    return applied;
                }
                // If the new listing fails but the camera is still there, the descriptions from
                // the start are used. A control absent from the new listing likewise keeps its
                // planned description.
                fresh = again.ok() ? again.value() : controls;
            }
            const auto it =
                std::find_if(fresh->begin(), fresh->end(), [&](const DeviceControl& c) { return c.id == planned->id; });
            if (it != fresh->end())
                control = &*it;
        }
        if (control->inactive) {
            applied.skipped.push_back(
                {control->name, control->governedByName.empty()
                                    ? "inactive now"
                                    : "inactive while " + control->governedByName + " is automatic"});
            continue;
        }
        // The comparison uses the newest description at hand, so a value that a master's write has
        // already moved to the wanted one is not written again.
        if (onlyDifferences && control->value == value)
            continue;
        const CameraOutcome outcome = facade.setControlValue(cam, *control, value);
        if (outcome.cameraGone()) {
            applied.gone = outcome.message();
            return applied;
        }
        if (outcome.failed()) {
            applied.refused.push_back(
                {control->name, outcome.message().empty() ? "the camera refused the value" : outcome.message()});
            continue;
        }
        applied.written.push_back({control->name, value});
        mastersWritten.insert(control->id);
        fresh.reset(); // what was described before this write may be stale
    }
    return applied;
}

std::string skippedControlLine(const std::string& camera, const OtherControlsApplied::Skipped& skipped) {
    return "Camera \"" + camera + "\", control " + skipped.name + " skipped: " + skipped.reason;
}

} // namespace tavelo
