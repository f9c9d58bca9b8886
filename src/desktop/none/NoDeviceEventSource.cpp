// Platforms whose device changes Tavelo does not watch yet.

#include "desktop/DeviceEventSource.h"

namespace tavelo {

std::unique_ptr<DeviceEventSource> createPlatformDeviceEventSource() {
    return nullptr;
}

} // namespace tavelo
