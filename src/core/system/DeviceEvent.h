#pragma once

// A device that came or went, as the device-change watcher sees it: what the
// platform's device manager reports, reduced to what the watcher decides on
// and traces.

#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

inline constexpr std::string_view kVideoSubsystem = "video4linux";
inline constexpr std::string_view kUsbSubsystem = "usb";

struct DeviceEvent {
    enum class Action { Added, Removed, Other };
    Action action = Action::Other;
    std::string subsystem;  // "video4linux", "usb", ...
    std::string devicePath; // the device's own path (udev: its devpath)
    std::string deviceType; // udev: DEVTYPE, else the subsystem
    std::string name;       // a readable product name; may be empty
    std::string deviceNode; // "/dev/video0"; may be empty
};

// Whether the camera list can have changed: a video device appeared or went.
// Other USB devices (a mouse, a memory stick) do not change it.
bool isCameraChange(const DeviceEvent& event);

// The trace lines of an event ("---------------> USB insert" and its
// details); none for events that are neither an arrival nor a removal.
std::vector<std::string> deviceTraceLines(const DeviceEvent& event);

} // namespace tavelo
