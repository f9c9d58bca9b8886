// Platforms whose device changes Tavelo does not watch yet.

#include "system/DeviceEventSource.h"

namespace tavelo {

std::unique_ptr<DeviceEventSource> createPlatformDeviceEventSource() {
    return nullptr;
}

} // namespace tavelo
