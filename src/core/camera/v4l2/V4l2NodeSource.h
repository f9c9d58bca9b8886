#pragma once

// Where the V4L2 stack finds its video nodes: the system (sysfs, udev and
// open()) or, in tests, a table of fake nodes.

#include "camera/v4l2/V4l2Device.h"

#include <memory>
#include <string>
#include <vector>

namespace tavelo {

struct V4l2Node {
    std::string devnode;    // "/dev/video0"
    std::string sysName;    // "video0"
    int index = 0;          // the node's index on its device (capture 0, metadata 1)
    std::string name;       // the node's name in sysfs (the card name)
    std::string devicePath; // stable identity of port and interface, see DeviceIdentity.h
    bool usb = false;
    std::string vendorId;  // "046d"
    std::string productId; // "0825"
    std::string manufacturer;
    std::string product;
    std::string serial;
    std::string udevCapabilities; // ID_V4L_CAPABILITIES (":capture:"), empty without udev
};

class V4l2NodeSource {
public:
    virtual ~V4l2NodeSource() = default;
    // Every video node, in node-number order.
    virtual std::vector<V4l2Node> nodes() = 0;
    // Opens a node; null with error set to the errno on failure.
    virtual std::unique_ptr<V4l2Device> open(const V4l2Node& node, int& error) = 0;
};

} // namespace tavelo
