#pragma once

// The per-camera undo history: full snapshots of all nineteen properties.
// Step 1 is the baseline (the state when the camera was selected or a
// profile was loaded or saved); labels that differ from it are shown red.

#include "camera/CameraResult.h"
#include "camera/Catalogue.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <string_view>
#include <vector>

namespace tavelo {

class CameraControl;
struct DeviceControl;

// One of the camera's other controls (camera/OtherControls.h) in a step:
// the control and its value.
struct ControlSetting {
    std::uint32_t id = 0;
    std::int64_t value = 0;
    bool operator==(const ControlSetting&) const = default;
};
// The other controls a step holds: those a profile keeps (a value the user
// sets, isSavedInProfiles), in the camera's order.
using ControlSettings = std::vector<ControlSetting>;
// The setting of control id in settings, or null.
const ControlSetting* findSetting(const ControlSettings& settings, std::uint32_t id);
// The settings of the listed controls that a step holds.
ControlSettings controlSettingsOf(const std::vector<DeviceControl>& controls);

// One property in a snapshot; eight bytes, so full histories stay small.
struct PropertySnapshot {
    std::int32_t value = 0;
    std::int8_t number = 0; // property number, 0 until recorded
    bool autoCapable = false;
    bool autoOn = false;
    bool supported = false;
    // The property's name; empty until recorded.
    std::string_view name() const {
        const auto* entry = catalogueEntry(number);
        return entry ? entry->name : std::string_view();
    }
};

using CameraSnapshot = PropertyArray<PropertySnapshot>;

// What the camera list probing found out about one property of a camera.
struct PropertySupport {
    bool autoCapable = false;
    bool supported = false;
};
using CameraSupport = PropertyArray<PropertySupport>;

class UndoHistory {
public:
    static constexpr std::int32_t Capacity = 4096;

    // Current step; 0 before the first reset.
    std::int32_t currentStep() const { return m_index; }
    // Last step redo can reach.
    std::int32_t lastStep() const { return m_max; }

    // Starts a new step after the current one (redo steps are dropped) and
    // returns it for filling. When the history is full the oldest step after
    // the baseline is dropped, so recording goes on and the baseline stays.
    CameraSnapshot& newStep();
    // Forgets every step; the next newStep() is the new baseline.
    void clear();
    // Step n, 1 <= n <= lastStep().
    const CameraSnapshot& step(std::int32_t n) const;
    void setCurrentStep(std::int32_t n) { m_index = n; }
    // The camera's other controls in step n, 1 <= n <= lastStep(); empty
    // until filled. The step newStep() just started is filled through
    // newStepControls().
    const ControlSettings& controls(std::int32_t n) const;
    ControlSettings& newStepControls() { return controlsAt(m_index); }

private:
    ControlSettings& controlsAt(std::int32_t n);

    CameraSnapshot m_baseline;
    std::deque<CameraSnapshot> m_later; // steps 2..m_max; grows on demand
    // The other controls of each step, beside the snapshots.
    ControlSettings m_baselineControls;
    std::deque<ControlSettings> m_laterControls;
    std::int32_t m_index = 0;
    std::int32_t m_max = 0;
};

// Fills a snapshot of camera cam from the camera: every property the support
// record marks supported. A failed read of low-light compensation records it
// as unsupported; any other failed read ends the snapshot, the step partly
// filled, and is answered.
CameraOutcome recordSnapshot(CameraControl& facade, CamIndex cam, const CameraSupport& support, CameraSnapshot& step);

// Sends the camera what differs between the current step and the target.
// Undo pauses 100 ms after a low-light change; redo pauses 499 ms after each
// AUTO switch. Low-light errors are ignored; any other failure ends the walk
// and is answered.
enum class UndoDirection { Backward, Forward };
CameraOutcome applyStepDifference(CameraControl& facade, CamIndex cam, const CameraSnapshot& current,
                                  const CameraSnapshot& target, UndoDirection direction,
                                  const std::function<void(std::chrono::milliseconds)>& pause);

// The camera's other controls as a step holds them, read from the camera
// (one listing).
CameraResult<ControlSettings> recordControls(CameraControl& facade, CamIndex cam);

// Sends the camera the other controls whose value differs between the
// current step and the target, AUTO masters before what they govern. A
// control the camera no longer lists, or one it refuses, is skipped; a
// camera that is gone ends the walk and is answered.
CameraOutcome applyControlDifference(CameraControl& facade, CamIndex cam, const ControlSettings& current,
                                     const ControlSettings& target);

} // namespace tavelo
