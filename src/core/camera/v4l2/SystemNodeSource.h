#pragma once

// The video nodes of this machine: /sys/class/video4linux, udev properties
// where udev has them, and the real open().

#include "camera/v4l2/DeviceIdentity.h"
#include "camera/v4l2/V4l2NodeSource.h"

#include <functional>
#include <optional>

namespace tavelo {

// The udev properties of a video4linux node by its name ("video0"); nullopt
// when udev knows nothing of it.
using UdevLookup = std::function<std::optional<UdevProperties>(const std::string& sysName)>;
std::optional<UdevProperties> libudevProperties(const std::string& sysName);

class SystemNodeSource final : public V4l2NodeSource {
public:
    // root: prefix of /sys (tests point it at a folder); udev: the property
    // lookup (an empty function means no udev).
    explicit SystemNodeSource(std::string root = {}, UdevLookup udev = libudevProperties);

    std::vector<V4l2Node> nodes() override;
    std::unique_ptr<V4l2Device> open(const V4l2Node& node, int& error) override;

private:
    std::string attribute(const std::string& dir, const std::string& name) const;
    std::optional<V4l2Node> describe(const std::string& sysName) const;

    std::string m_root;
    UdevLookup m_udev;
};

} // namespace tavelo
