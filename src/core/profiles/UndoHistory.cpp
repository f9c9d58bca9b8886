/*
 * Keeps the undo steps of the camera settings and does the camera work around them. Step 1 lives
 * in m_baseline and step n from 2 on at position n - 2 of m_later; the control settings sit in a
 * parallel pair of members that must grow and shrink with them. recordSnapshot and recordControls
 * read the camera's present state, and applyStepDifference and applyControlDifference write only
 * what differs between two states. These free functions do not move the history's position.
 */
#include "profiles/UndoHistory.h"

#include "camera/CameraControl.h"
#include "camera/OtherControls.h"

namespace tavelo {

// Opens the step after the current one and returns its blank snapshot for the caller to fill. Any
// redo steps are lost by this, even if the caller then records nothing.
CameraSnapshot& UndoHistory::newStep() {
    ++m_index;
    if (m_index == 1) {
        m_later.clear();
        m_laterControls.clear();
        m_max = 1;
        m_baseline = CameraSnapshot{};
        m_baselineControls.clear();
        return m_baseline;
    }
    // Drop the redo steps after the current one.
    m_later.resize(static_cast<std::size_t>(m_index - 2));
    m_laterControls.resize(static_cast<std::size_t>(m_index - 2));
    // When full, the oldest later step goes and the baseline stays, so undo can still reach the
    // first state. The old step 3 becomes step 2, and m_index stays at Capacity.
    if (m_index > Capacity) {
        m_later.pop_front();
        m_laterControls.pop_front();
        m_index = Capacity;
    }
    m_max = m_index;
    m_laterControls.emplace_back();
    return m_later.emplace_back();
}

void UndoHistory::clear() {
    m_later.clear();
    m_later.shrink_to_fit();
    m_laterControls.clear();
    m_laterControls.shrink_to_fit();
    m_baselineControls.clear();
    // m_baseline keeps its old values, but with the index at 0 the next newStep() starts at step 1
    // and blanks it.
    m_index = 0;
    m_max = 0;
}

const CameraSnapshot& UndoHistory::step(std::int32_t n) const {
    // Numbers of 1 and below mean the baseline. There is no upper check, so n must not exceed the
    // last step held.
    return n <= 1 ? m_baseline : m_later[static_cast<std::size_t>(n - 2)];
}

const ControlSettings& UndoHistory::controls(std::int32_t n) const {
    return n <= 1 ? m_baselineControls : m_laterControls[static_cast<std::size_t>(n - 2)];
}

ControlSettings& UndoHistory::controlsAt(std::int32_t n) {
    return n <= 1 ? m_baselineControls : m_laterControls[static_cast<std::size_t>(n - 2)];
}

// The pointer refers into settings and is valid only as long as that list is unchanged; null means
// the id is not in it.
const ControlSetting* findSetting(const ControlSettings& settings, std::uint32_t id) {
    for (const ControlSetting& setting : settings)
        if (setting.id == id)
            return &setting;
    return nullptr;
}

ControlSettings controlSettingsOf(const std::vector<DeviceControl>& controls) {
    ControlSettings settings;
    for (const DeviceControl& control : controls)
        if (isSavedInProfiles(control))
            settings.push_back({control.id, control.value});
    return settings;
}

CameraResult<ControlSettings> recordControls(CameraControl& facade, CamIndex cam) {
    const CameraResult<std::vector<DeviceControl>> listed = facade.otherControls(cam);
    // Only the outcome part is passed on, since the two results carry different value types.
    if (listed.failed())
        return static_cast<const CameraOutcome&>(listed);
    return controlSettingsOf(listed.value());
}

CameraOutcome applyControlDifference(CameraControl& facade, CamIndex cam, const ControlSettings& current,
                                     const ControlSettings& target) {
    // Equal states need no listing, which spares the camera the calls.
    if (current == target)
        return {};
    const CameraResult<std::vector<DeviceControl>> listed = facade.otherControls(cam);
    if (listed.cameraGone())
        return listed;
    // Only a camera that is gone is reported. After another listing failure the controls stay as
    // they are and the step counts as done.
    if (!listed.ok())
        return {};
    std::vector<const DeviceControl*> changed;
    for (const DeviceControl& control : listed.value()) {
        const ControlSetting* then = findSetting(target, control.id);
        const ControlSetting* now = findSetting(current, control.id);
        // A control missing from either state is left alone. The pointers kept here refer into
        // listed, which must outlive changed.
        if (then && now && then->value != now->value)
            changed.push_back(&control);
    }
    for (const DeviceControl* control : writeOrder(changed)) {
        // findSetting cannot give null here, as changed holds only controls found in target. A
        // write that fails while the camera is still there does not stop the remaining ones.
        const CameraOutcome written = facade.setControlValue(cam, *control, findSetting(target, control->id)->value);
        if (written.cameraGone())
            return written;
    }
    return {};
}

CameraOutcome recordSnapshot(CameraControl& facade, CamIndex cam, const CameraSupport& support, CameraSnapshot& step) {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        auto& feature = step[no];
        feature.number = static_cast<std::int8_t>(no);
        if (!support[no].supported) {
            // The other fields keep what they held, which is the blank default when step comes
            // fresh from newStep().
            feature.supported = false;
            continue;
        }
        feature.supported = true;
        if (no == prop::LowLightCompensation) {
            feature.autoCapable = false;
            const CameraResult<std::int32_t> lowLight = facade.propertyValue(cam, no);
            // A driver failure means the camera lacks the setting, so it is recorded as
            // unsupported with 0; an answer missing for another reason is recorded as -1.
            feature.value = lowLight.driverFailed() ? 0 : lowLight.valueOr(-1);
            if (lowLight.driverFailed())
                feature.supported = false;
            continue;
        }
        feature.autoCapable = true;
        // Value and AUTO state in one driver call; the frequency, which has
        // no such call, is read on its own.
        const CameraResult<PropertyReading> reading = facade.readProperty(cam, no);
        // A driver failure ends the recording with step partly filled. Other results without a
        // reading fall through to the separate reads of value and AUTO state.
        if (reading.driverFailed())
            return reading;
        if (reading.ok()) {
            feature.value = reading->value;
            feature.autoOn = reading->inAuto();
            continue;
        }
        const CameraResult<std::int32_t> value = facade.propertyValue(cam, no);
        if (value.driverFailed())
            return value;
        feature.value = value.valueOr(-1);
        const CameraResult<bool> autoOn = facade.propertyAuto(cam, no);
        if (autoOn.driverFailed())
            return autoOn;
        feature.autoOn = autoOn.valueOr(false);
    }
    return {};
}

CameraOutcome applyStepDifference(CameraControl& facade, CamIndex cam, const CameraSnapshot& current,
                                  const CameraSnapshot& target, UndoDirection direction,
                                  const std::function<void(std::chrono::milliseconds)>& pause) {
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        // Support is asked of the camera again, not taken from the snapshots, and a failed answer
        // ends the run. Properties already written keep their new values.
        const CameraResult<bool> supported = facade.isPropertySupported(cam, no);
        if (supported.failed())
            return supported;
        if (!supported.value())
            continue;
        const auto& now = current[no];
        const auto& then = target[no];
        if (no == prop::LowLightCompensation) {
            if (!now.supported || now.value == then.value)
                continue;
            // Low-light errors are ignored both ways.
            if (facade.setPropertyValue(cam, no, then.value).ok() && direction == UndoDirection::Backward)
                pause(std::chrono::milliseconds(100));
            continue;
        }
        // The AUTO state is switched first, so that the value below is written with the target's
        // state in force.
        if (now.autoCapable && now.autoOn != then.autoOn) {
            if (const CameraOutcome switched = facade.setPropertyAuto(cam, no, then.autoOn); switched.failed())
                return switched;
            // pause is called without a test for an empty function, which would throw
            // std::bad_function_call, so callers must supply one.
            if (direction == UndoDirection::Forward)
                pause(std::chrono::milliseconds(499));
        }
        if (now.value != then.value)
            if (const CameraOutcome written = facade.setPropertyValue(cam, no, then.value); written.failed())
                return written;
    }
    return {};
}

} // namespace tavelo
