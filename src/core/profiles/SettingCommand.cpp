/*
 * Turns NAME=VALUE pairs into camera writes in two stages, so that a wrong pair leaves the camera
 * as it was. Each pair is first resolved to a Target, either one of the nineteen catalogue
 * settings or a control the camera lists, and its number is checked against what the camera
 * reports. Only when all pairs pass are the targets put in write order and sent one by one through
 * CameraControl. The caller gets the camera index and the split pairs beforehand from the two
 * helpers here, neither of which writes to a camera.
 */
#include "profiles/SettingCommand.h"

#include "camera/CameraControl.h"
#include "camera/OtherControls.h"
#include "profiles/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace tavelo {

namespace {

// Ignores case, so "brightness" finds "Brightness". The size test must come first, as std::equal
// would otherwise read past the end of a shorter b; the casts are needed because std::tolower is
// undefined for negative char values.
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// What a pair names: one of the nineteen (its value or its AUTO key) or one
// of the other controls.
struct Target {
    enum class Kind { Value, Auto, Control } kind = Kind::Value;
    // Left at 0 for a Control, so test the kind before comparing it.
    PropNo no = 0;
    // Set for a Control only and not owned: it points into the list setCameraValues holds while it
    // runs.
    const DeviceControl* control = nullptr;
    std::int64_t value = 0;
    std::string name; // as the messages say it
};

std::optional<Target> catalogueTarget(std::string_view name) {
    for (const auto& entry : catalogue()) {
        if (sameLetters(name, entry.name))
            return Target{Target::Kind::Value, entry.number, nullptr, 0, std::string(entry.name)};
        // "ExposureAUTO" gives Exposure's number with Kind::Auto. Entries that are not ordinary
        // properties match by their plain name alone.
        if (isOrdinaryProperty(entry.number) && sameLetters(name, std::string(entry.name) + "AUTO"))
            return Target{Target::Kind::Auto, entry.number, nullptr, 0, std::string(entry.name) + "AUTO"};
    }
    return std::nullopt;
}

std::string outside(const std::string& name, std::int64_t value, const std::string& allowed) {
    return name + ": " + std::to_string(value) + " is outside " + allowed;
}

// Why the camera does not take value for a setting of the nineteen; the
// camera's failure while asking is the answer too.
std::optional<std::string> settingProblem(CameraControl& facade, CamIndex cam, const Target& target) {
    const PropNo no = target.no;
    const std::int64_t value = target.value;
    const auto lacks = [&] { return target.name + ": the camera does not have this setting"; };
    // Has its own support query and takes 0 or 1, so it is settled here and never reaches the
    // property queries below.
    if (no == prop::LowLightCompensation) {
        const CameraResult<bool> has = facade.hasLowLightCompensation(cam);
        if (has.failed())
            return target.name + ": " + has.message();
        if (!has.value())
            return lacks();
        return value == 0 || value == 1 ? std::nullopt : std::optional(outside(target.name, value, "0..1"));
    }
    const CameraResult<bool> supported = facade.isPropertySupported(cam, no);
    if (supported.failed())
        return target.name + ": " + supported.message();
    if (!supported.value())
        return lacks();
    // Settled before the range query, since a range of 50..60 would let 55 through.
    if (no == prop::Frequency)
        return value == 50 || value == 60
                   ? std::nullopt
                   : std::optional(target.name + ": " + std::to_string(value) + " is neither 50 nor 60 (Hz)");
    // The value is a switch here, not a number in the setting's range: ExposureAUTO=2 gives
    // "ExposureAUTO: 2 is outside 0..1".
    if (target.kind == Target::Kind::Auto) {
        const CameraResult<bool> capable = facade.isPropertyAutoCapable(cam, no);
        if (capable.failed())
            return target.name + ": " + capable.message();
        if (!capable.value())
            return target.name + ": the camera has no AUTO mode for " + std::string(catalogueEntry(no)->name);
        return value == 0 || value == 1 ? std::nullopt : std::optional(outside(target.name, value, "0..1"));
    }
    const CameraResult<PropertyRange> range = facade.propertyRange(cam, no);
    if (range.failed())
        return target.name + ": " + range.message();
    // Both ends are allowed: with a range of 0..255, 255 passes and 256 is reported.
    if (value < range->min || value > range->max)
        return outside(target.name, value, std::to_string(range->min) + ".." + std::to_string(range->max));
    return std::nullopt;
}

// Expects a target that has passed its check: nothing is tested here, and the values of the
// nineteen are narrowed to 32 bits, which is harmless only after the range check.
CameraOutcome write(CameraControl& facade, CamIndex cam, const Target& target) {
    switch (target.kind) {
    case Target::Kind::Auto:
        return facade.setPropertyAuto(cam, target.no, target.value != 0);
    case Target::Kind::Control:
        return facade.setControlValue(cam, *target.control, target.value);
    case Target::Kind::Value:
        break;
    }
    if (target.no == prop::Frequency)
        return facade.setCameraFrequency(cam, static_cast<std::int32_t>(target.value));
    return facade.setPropertyValue(cam, target.no, static_cast<std::int32_t>(target.value));
}

} // namespace

CameraChoice chooseCamera(const CameraControl& facade, std::string_view text) {
    CameraChoice choice;
    const auto identity = [&](CamIndex i, CameraIdentity kind) { return facade.cameraIdentity(i, kind); };
    // The test of choice.cam in each loop stops at the first match and skips the device paths once
    // a name has matched.
    for (CamIndex i = 0; i < facade.cameraCount() && choice.cam < 0; ++i)
        if (identity(i, CameraIdentity::FriendlyName) == text)
            choice.cam = i;
    for (CamIndex i = 0; i < facade.cameraCount() && choice.cam < 0; ++i)
        if (identity(i, CameraIdentity::DevicePath) == text)
            choice.cam = i;
    if (choice.cam >= 0)
        return choice;
    std::vector<CamIndex> onPort;
    // An empty text is contained in every path; without this test it would pick the only camera
    // connected, or report several.
    if (!text.empty())
        for (CamIndex i = 0; i < facade.cameraCount(); ++i)
            if (identity(i, CameraIdentity::DevicePath).find(text) != std::string::npos)
                onPort.push_back(i);
    // One port's text can be part of another's: "14.0-3" is also found in a path with "14.0-3.2".
    // With both connected neither is picked, as a guess could write to the wrong camera.
    if (onPort.size() == 1)
        choice.cam = onPort.front();
    else if (onPort.empty())
        choice.problem = "No camera found with the name, device path or port \"" + std::string(text) + "\"";
    else
        choice.problem = "Several cameras' device paths contain \"" + std::string(text) +
                         "\": name the camera by its whole device path";
    return choice;
}

bool parseAssignment(std::string_view text, Assignment& out) {
    const auto eq = text.find('=');
    // An empty name, as in "=5", fails like a missing "="; out is left untouched in both cases.
    if (eq == std::string_view::npos || eq == 0)
        return false;
    out.name = std::string(text.substr(0, eq));
    // A later "=" belongs to the value: "A=1=2" gives "A" and "1=2". "Gain=" is accepted here with
    // an empty value; whether that is a number is decided in setCameraValues.
    out.value = std::string(text.substr(eq + 1));
    return true;
}

SetResult setCameraValues(CameraControl& facade, CamIndex cam, const std::vector<Assignment>& pairs) {
    SetResult result;
    // Filled at most once, by the first name the catalogue does not know, so a run with only the
    // nineteen never asks for the list. Targets point into this vector: it must not change while
    // they are in use.
    std::optional<std::vector<DeviceControl>> others;
    std::vector<Target> targets;
    for (const Assignment& pair : pairs) {
        // The catalogue is asked first, so one of the nineteen wins over a listed control of the
        // same name.
        std::optional<Target> target = catalogueTarget(pair.name);
        if (!target) {
            if (!others) {
                const CameraResult<std::vector<DeviceControl>> listed = facade.listControls(cam);
                // Without the list the name cannot be judged, so the call ends here, before any
                // write.
                if (listed.failed()) {
                    result.problems.push_back(pair.name + ": " + listed.message());
                    result.exitCode = exitcode::AppliedWithErrors;
                    return result;
                }
                others = listed.value();
            }
            if (const DeviceControl* control = findControl(*others, pair.name))
                target = Target{Target::Kind::Control, 0, control, 0, control->name};
        }
        if (!target) {
            result.problems.push_back(pair.name + ": the camera has no such setting or control");
            // Goes on to the next pair, here and below, so that one run reports all the wrong
            // pairs.
            continue;
        }
        const auto value = parseControlNumber(pair.value);
        if (!value) {
            result.problems.push_back(target->name + ": \"" + pair.value + "\" is no number");
            continue;
        }
        target->value = *value;
        const auto problem = target->kind == Target::Kind::Control ? valueProblem(*target->control, *value)
                                                                   : settingProblem(facade, cam, *target);
        if (problem) {
            result.problems.push_back(*problem);
            continue;
        }
        targets.push_back(*target);
    }
    // One wrong pair holds back the correct ones too, because the writes begin only after this
    // point.
    if (!result.problems.empty()) {
        result.exitCode = exitcode::BadRequest;
        return result;
    }

    // The nineteen in catalogue order, AUTO before value; then the others.
    std::vector<const Target*> order;
    // Exposure=200 ExposureAUTO=0 is written AUTO first, since cameras commonly refuse a manual
    // value while AUTO is on. A setting given twice is written twice, in the order given. The
    // pointers go into targets, which must not grow from here on.
    for (const auto& entry : catalogue())
        for (const Target::Kind kind : {Target::Kind::Auto, Target::Kind::Value})
            for (const Target& target : targets)
                if (target.kind == kind && target.no == entry.number)
                    order.push_back(&target);
    // A control named twice is listed once; the loop below then collects all its targets in the
    // order given. Comparing pointers is enough, as they all come from the one list.
    std::vector<const DeviceControl*> controls;
    for (const Target& target : targets)
        if (target.kind == Target::Kind::Control &&
            std::find(controls.begin(), controls.end(), target.control) == controls.end())
            controls.push_back(target.control);
    for (const DeviceControl* control : writeOrder(controls))
        for (const Target& target : targets)
            if (target.control == control)
                order.push_back(&target);
    // Earlier writes are not undone when a later one is refused.
    for (const Target* target : order) {
        const CameraOutcome written = write(facade, cam, *target);
        if (written.ok())
            continue;
        result.exitCode = exitcode::AppliedWithErrors;
        result.problems.push_back(target->name + ": " +
                                  (written.message().empty() ? "the camera refused the value" : written.message()));
        if (written.cameraGone())
            break;
    }
    return result;
}

} // namespace tavelo
