#include "system/DeviceEvent.h"

namespace tavelo {

bool isCameraChange(const DeviceEvent& event) {
    return event.action != DeviceEvent::Action::Other && event.subsystem == kVideoSubsystem;
}

std::vector<std::string> deviceTraceLines(const DeviceEvent& event) {
    if (event.action == DeviceEvent::Action::Other)
        return {};
    const std::string prefix = "---------------> USB ";
    return {
        prefix + (event.action == DeviceEvent::Action::Added ? "insert" : "remove"),
        prefix + "sDevString=" + event.devicePath,
        prefix + "sDevType=" + event.deviceType,
        prefix + "sFriendlyName=" + event.name,
    };
}

} // namespace tavelo
