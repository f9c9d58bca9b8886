#include "system/SimCameraPresence.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>

namespace tavelo {

namespace {
DeviceEvent simEvent(DeviceEvent::Action action, const SimCameraEntry& camera) {
    DeviceEvent event;
    event.action = action;
    event.subsystem = std::string(kVideoSubsystem);
    event.devicePath = camera.path;
    event.deviceType = "simulated camera";
    event.name = camera.name;
    return event;
}

bool containsPath(const std::vector<SimCameraEntry>& cameras, const std::string& path) {
    return std::any_of(cameras.begin(), cameras.end(), [&](const SimCameraEntry& c) { return c.path == path; });
}
} // namespace

std::optional<std::vector<SimCameraEntry>> readPresentSimCameras(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object())
        return std::nullopt;
    const auto cameras = doc.find("cameras");
    if (cameras == doc.end() || !cameras->is_array())
        return std::nullopt;
    std::vector<SimCameraEntry> present;
    for (const auto& camera : *cameras) {
        if (!camera.is_object())
            continue;
        const auto path = camera.find("path");
        if (path == camera.end() || !path->is_string())
            continue; // not listed by the simulated stack either
        const auto flag = camera.find("present");
        if (flag != camera.end() && flag->is_boolean() && !flag->get<bool>())
            continue;
        const auto name = camera.find("name");
        present.push_back({name != camera.end() && name->is_string() ? name->get<std::string>() : std::string(),
                           path->get<std::string>()});
    }
    return present;
}

std::vector<DeviceEvent> simPresenceChanges(const std::vector<SimCameraEntry>& before,
                                            const std::vector<SimCameraEntry>& after) {
    std::vector<DeviceEvent> events;
    for (const auto& camera : before)
        if (!containsPath(after, camera.path))
            events.push_back(simEvent(DeviceEvent::Action::Removed, camera));
    for (const auto& camera : after)
        if (!containsPath(before, camera.path))
            events.push_back(simEvent(DeviceEvent::Action::Added, camera));
    return events;
}

} // namespace tavelo
