/*
 * Finds the video nodes listed in sysfs and fills in a V4l2Node for each. nodes() collects and
 * sorts the names, and describe() resolves each one to its real device path, reads its attributes,
 * merges in the udev properties and climbs the tree to find the USB device. The root prefix is put
 * in front of sysfs paths only at the moment of access, so the paths passed around always begin
 * with "/sys". open() uses the node's devnode and ignores that prefix.
 */
#include "camera/v4l2/SystemNodeSource.h"

#include "camera/v4l2/KernelV4l2Device.h"

#include <libudev.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

namespace tavelo {

namespace {
std::string trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    return s.substr(b);
}

// "video12" -> 12; -1 for other names.
int nodeNumber(const std::string& name) {
    if (name.size() <= 5 || name.compare(0, 5, "video") != 0)
        return -1;
    int n = 0;
    for (std::size_t i = 5; i < name.size(); ++i) {
        // The limit is checked before the multiplication, so n stays far below the range of int:
        // at most 100000 * 10 + 9. Longer numbers are refused as -1.
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || n > 100000)
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

std::string property(const UdevProperties& properties, const char* key) {
    auto it = properties.find(key);
    return it == properties.end() ? std::string() : it->second;
}
} // namespace

// nullopt means there is no udev context or no such device; a known device without properties
// gives an empty map instead. The strings belong to the libudev device, so they are copied into
// the map before it is released.
std::optional<UdevProperties> libudevProperties(const std::string& sysName) {
    udev* context = udev_new();
    if (!context)
        return std::nullopt;
    std::optional<UdevProperties> result;
    if (udev_device* device = udev_device_new_from_subsystem_sysname(context, "video4linux", sysName.c_str())) {
        result.emplace();
        for (udev_list_entry* e = udev_device_get_properties_list_entry(device); e; e = udev_list_entry_get_next(e)) {
            const char* name = udev_list_entry_get_name(e);
            const char* value = udev_list_entry_get_value(e);
            if (name)
                (*result)[name] = value ? value : "";
        }
        udev_device_unref(device);
    }
    udev_unref(context);
    return result;
}

SystemNodeSource::SystemNodeSource(std::string root, UdevLookup udev)
    : m_root(std::move(root)), m_udev(std::move(udev)) {}

// Gives an empty string both for a missing file and for an empty one; callers treat the two alike.
// dir must begin with "/sys", since m_root is added here.
std::string SystemNodeSource::attribute(const std::string& dir, const std::string& name) const {
    const std::string path = m_root + dir + "/" + name;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string text;
    char buffer[512];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // Ends at end of file, on a read error or once more than 4096 bytes are held. With full
        // 512-byte reads that is at most 4608 bytes.
        if (n <= 0 || text.size() > 4096)
            break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return trimmed(text);
}

std::optional<V4l2Node> SystemNodeSource::describe(const std::string& sysName) const {
    const std::string classDir = "/sys/class/video4linux/" + sysName;
    char resolved[PATH_MAX];
    // The class entry is a link into the device tree; if it can't be resolved, the node has
    // vanished since the listing and is left out.
    if (!::realpath((m_root + classDir).c_str(), resolved))
        return std::nullopt;
    std::string devicesPath = resolved;
    // realpath keeps the root prefix, so it is cut off here; otherwise attribute() would add it
    // twice. A path outside the device tree falls back to the class directory.
    if (auto at = devicesPath.find("/sys/devices/"); at != std::string::npos)
        devicesPath = devicesPath.substr(at);
    else
        devicesPath = classDir;

    V4l2Node node;
    node.sysName = sysName;
    node.devnode = "/dev/" + sysName;
    node.name = attribute(devicesPath, "name");
    // A missing index reads as an empty string, which atoi turns into 0, the first node of a
    // device.
    node.index = std::atoi(attribute(devicesPath, "index").c_str());

    std::optional<UdevProperties> udev;
    if (m_udev)
        udev = m_udev(sysName);
    if (udev) {
        // udev's own device name replaces the guess made from sysName, and a relative one is
        // placed under /dev.
        if (auto name = property(*udev, "DEVNAME"); !name.empty())
            node.devnode = name.front() == '/' ? name : "/dev/" + name;
        node.udevCapabilities = property(*udev, "ID_V4L_CAPABILITIES");
        node.usb = property(*udev, "ID_BUS") == "usb";
    }
    const auto fromUdev = udev ? identityFromUdev(*udev, node.index) : std::nullopt;
    node.devicePath =
        fromUdev ? *fromUdev
                 : identityFromSysfs(devicesPath, node.index, [this](const std::string& dir, const std::string& name) {
                       return attribute(dir, name);
                   });

    // The USB device: the nearest directory above the node with a vendor id.
    for (std::string dir = devicesPath; dir.size() > 13;) {
        // Cuts one directory per round. From ".../2-1/2-1:1.0/video4linux/video0" the interface
        // has no idVendor, so the climb ends at "2-1". Stopping there matters, because the root
        // hub above it has a vendor id too. The size limit of 13, the length of "/sys/devices/",
        // ends the search at the top.
        dir = dir.substr(0, dir.rfind('/'));
        if (std::string vendor = attribute(dir, "idVendor"); !vendor.empty()) {
            node.usb = true;
            node.vendorId = vendor;
            node.productId = attribute(dir, "idProduct");
            node.manufacturer = attribute(dir, "manufacturer");
            node.product = attribute(dir, "product");
            node.serial = attribute(dir, "serial");
            break;
        }
    }
    return node;
}

std::vector<V4l2Node> SystemNodeSource::nodes() {
    std::vector<std::pair<int, std::string>> names;
    if (DIR* dir = ::opendir((m_root + "/sys/class/video4linux").c_str())) {
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (const int n = nodeNumber(name); n >= 0)
                names.emplace_back(n, name);
        }
        ::closedir(dir);
    }
    // Sorts by number first, so video2 comes before video10, which sorting by name would reverse.
    std::sort(names.begin(), names.end());
    std::vector<V4l2Node> result;
    for (const auto& [number, name] : names)
        if (auto node = describe(name))
            result.push_back(std::move(*node));
    return result;
}

std::unique_ptr<V4l2Device> SystemNodeSource::open(const V4l2Node& node, int& error) {
    return KernelV4l2Device::open(node.devnode, error);
}

} // namespace tavelo
