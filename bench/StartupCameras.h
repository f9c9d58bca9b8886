#pragma once

// The start-up benchmarks' cameras: count copies of the listed demo cameras,
// each with its own name and device path and every driver call taking 1 ms,
// and the fewest driver calls a window start-up could make on them.
//
// The fewest calls, counted from each camera's entry in the cameras' file:
// one bind per listed camera, one read per supported setting (a setting the
// entry has, on an interface the camera offers) and one range per supported
// slider setting (all but power-line frequency and low light, which have no
// slider). Asking a setting the camera does not have is not counted in the
// minimum, though the window must ask it once to know: `missing` counts one
// such ask per setting of an offered interface that the camera lacks.
// The window reads ranges at start-up only of the camera it shows (another
// camera's when it is first shown), so from 2 cameras on its count falls
// below this minimum, which is kept as the floor the figures are set against.

#include "camera/Catalogue.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>
#include <vector>

namespace tavelo::bench {

// The cameras the window lists: their device path passes the list's filter.
inline bool listedCamera(const nlohmann::ordered_json& camera) {
    const std::string path = camera.value("path", std::string());
    return camera.value("present", true) &&
           (path.find("usb") != std::string::npos || path.find("display#int") != std::string::npos);
}

// count cameras, the listed demo cameras in turn, each named and placed apart.
inline nlohmann::ordered_json startupCameras(const nlohmann::ordered_json& demo, int count) {
    std::vector<nlohmann::ordered_json> pool;
    for (const auto& camera : demo["cameras"])
        if (listedCamera(camera))
            pool.push_back(camera);
    nlohmann::ordered_json out;
    out["cameras"] = nlohmann::ordered_json::array();
    for (int i = 0; i < count && !pool.empty(); ++i) {
        nlohmann::ordered_json camera = pool[static_cast<std::size_t>(i) % pool.size()];
        camera["name"] = camera.value("name", std::string("Camera")) + " " + std::to_string(i + 1);
        camera["path"] = camera.value("path", std::string()) + "#copy" + std::to_string(i + 1);
        camera["latency_us"] = 1000;
        out["cameras"].push_back(camera);
    }
    return out;
}

inline bool offersInterface(const nlohmann::ordered_json& camera, PropertyInterface which) {
    if (!camera.contains("interfaces"))
        return true;
    for (const auto& name : camera["interfaces"])
        if (name.get<std::string>() == interfaceName(which))
            return true;
    return false;
}

struct FewestCalls {
    long binds = 0, reads = 0, ranges = 0, missing = 0;
    long total() const { return binds + reads + ranges; }
};

inline FewestCalls fewestCallsOf(const nlohmann::ordered_json& cameras) {
    FewestCalls m;
    for (const auto& camera : cameras["cameras"]) {
        ++m.binds;
        const nlohmann::ordered_json properties = camera.value("properties", nlohmann::ordered_json::object());
        for (const auto& entry : catalogue()) {
            if (!offersInterface(camera, entry.interface))
                continue;
            if (!properties.contains(std::string(entry.name))) {
                ++m.missing;
                continue;
            }
            ++m.reads;
            if (isOrdinaryProperty(entry.number))
                ++m.ranges;
        }
    }
    return m;
}

inline long fewestStartupCalls(const nlohmann::ordered_json& cameras) {
    return fewestCallsOf(cameras).total();
}

} // namespace tavelo::bench
