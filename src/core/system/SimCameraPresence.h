#pragma once

// Which simulated cameras are plugged in: the cameras of the simulated
// cameras' file (see docs/sim-cameras.md) that have a device path and whose
// "present" flag is not false. Comparing two readings tells which cameras
// were plugged in or out in between.

#include "system/DeviceEvent.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

struct SimCameraEntry {
    std::string name;
    std::string path;
    bool operator==(const SimCameraEntry&) const = default;
};

// The present cameras in file order; nullopt when the file cannot be read or
// is not a valid camera file (a reading to skip, not "no cameras").
std::optional<std::vector<SimCameraEntry>> readPresentSimCameras(const std::filesystem::path& file);

// The events that lead from before to after: removals first, then arrivals,
// each in file order. Cameras are matched by device path.
std::vector<DeviceEvent> simPresenceChanges(const std::vector<SimCameraEntry>& before,
                                            const std::vector<SimCameraEntry>& after);

} // namespace tavelo
