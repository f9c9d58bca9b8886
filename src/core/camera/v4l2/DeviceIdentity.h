#pragma once

// The stable "device path" of a video node: the physical port and interface
// it hangs on, so that a profile finds its camera again after /dev/videoN
// numbers change, and two cameras of one model are told apart.
//
// With udev: ID_PATH_WITH_USB_REVISION (or else ID_PATH) plus the node index,
// as in "pci-0000:00:14.0-usbv2-0:1.2:1.0-video-index0". Without udev the same
// form is computed from the node's real sysfs path.

#include <functional>
#include <map>
#include <optional>
#include <string>

namespace tavelo {

using UdevProperties = std::map<std::string, std::string>;

// nullopt when udev offers no path property for the node.
std::optional<std::string> identityFromUdev(const UdevProperties& properties, int index);

// devicesPath: the node's real path below /sys (e.g.
// "/sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/video4linux/video0");
// readAttribute(dir, name) reads one attribute of a directory on that path
// (empty when missing).
std::string identityFromSysfs(const std::string& devicesPath, int index,
                              const std::function<std::string(const std::string&, const std::string&)>& readAttribute);

} // namespace tavelo
