/*
 * Chooses where this process gets its device events. A non-empty TAVELO_SIM_CAMERAS replaces the
 * platform's source rather than adding to it; without either, the list is empty.
 */
#include "desktop/DeviceEventSource.h"

#include "desktop/SimDeviceEventSource.h"

#include <cstdlib>

namespace tavelo {

std::vector<std::unique_ptr<DeviceEventSource>> createDeviceEventSources() {
    std::vector<std::unique_ptr<DeviceEventSource>> sources;
    if (const char* file = std::getenv("TAVELO_SIM_CAMERAS"); file && *file) {
        sources.push_back(std::make_unique<SimDeviceEventSource>(file));
        return sources;
    }
    if (auto platform = createPlatformDeviceEventSource())
        sources.push_back(std::move(platform));
    return sources;
}

} // namespace tavelo
