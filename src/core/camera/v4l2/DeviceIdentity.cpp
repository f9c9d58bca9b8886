/*
 * Builds one string that names the port a video node hangs on, in the form udev uses.
 * identityFromUdev takes a path udev has already computed and answers nullopt when there is none;
 * identityFromSysfs is the fallback that derives the path by walking the sysfs directories from
 * the top down. The small classifiers decide what each path part is, and both routes end in the
 * same "-video-index" suffix. No state is kept between calls.
 */
#include "camera/v4l2/DeviceIdentity.h"

#include <cctype>
#include <vector>

namespace tavelo {

namespace {
// Empty parts are dropped, so a leading, doubled or trailing slash adds nothing: "/sys//devices/"
// gives "sys" and "devices".
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '/') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// "0000:00:14.0"
bool isPciAddress(const std::string& s) {
    if (s.size() != 12 || s[4] != ':' || s[7] != ':' || s[10] != '.')
        return false;
    for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u, 11u})
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// "2-1.2:1.0": a USB interface (bus-ports:config.interface).
bool isUsbInterface(const std::string& s) {
    // The colon is what tells an interface from its device: "2-1:1.0" passes, while the device
    // directory "2-1" has no colon and is left out.
    const auto dash = s.find('-');
    const auto colon = s.find(':');
    return dash != std::string::npos && colon != std::string::npos && dash < colon && dash > 0 &&
           std::isdigit(static_cast<unsigned char>(s[0]));
}

// "usb2": a root hub.
bool isRootHub(const std::string& s) {
    if (s.size() < 4 || s.compare(0, 3, "usb") != 0)
        return false;
    for (std::size_t i = 3; i < s.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

std::string trim(const std::string& s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}
} // namespace

std::optional<std::string> identityFromUdev(const UdevProperties& properties, int index) {
    // Order matters: the path with the USB revision is preferred, and an empty value counts as
    // missing so that the next key gets its turn.
    for (const char* key : {"ID_PATH_WITH_USB_REVISION", "ID_PATH"}) {
        if (auto it = properties.find(key); it != properties.end() && !it->second.empty())
            return it->second + "-video-index" + std::to_string(index);
    }
    return std::nullopt;
}

std::string identityFromSysfs(const std::string& devicesPath, int index,
                              const std::function<std::string(const std::string&, const std::string&)>& readAttribute) {
    const auto parts = splitPath(devicesPath);
    std::string pci;
    std::string platform;
    std::string usbInterface;
    std::string revision;
    std::string dir;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        // dir grows along with the loop, so at a root hub it is that hub's own directory and its
        // attributes can be read.
        dir += "/" + parts[i];
        const std::string& part = parts[i];
        if (isPciAddress(part))
            pci = part; // the nearest PCI device wins
        else if (i > 0 && parts[i - 1] == "platform" && i >= 2 && parts[i - 2] == "devices")
            platform = part;
        else if (isRootHub(part)) {
            const std::string version = trim(readAttribute(dir, "version"));
            // Only the major number is kept: "2.00" becomes "2". An unreadable version leaves
            // revision empty, and the plain "usb" form is used below.
            revision = version.empty() ? std::string() : version.substr(0, version.find('.'));
        } else if (isUsbInterface(part))
            usbInterface = part;
    }
    std::string path;
    if (!pci.empty())
        path = "pci-" + pci;
    else if (!platform.empty())
        path = "platform-" + platform;
    if (!usbInterface.empty()) {
        if (!path.empty())
            path += "-";
        // For the interface "2-1:1.0" under PCI device 0000:00:14.0 and a version 2.00 hub, the
        // bus number before the dash is cut off, giving "pci-0000:00:14.0-usbv2-0:1:1.0".
        path +=
            (revision.empty() ? "usb" : "usbv" + revision) + "-0:" + usbInterface.substr(usbInterface.find('-') + 1);
    }
    // With no PCI, platform or USB part found, the last directory name stands in, so "video0"
    // gives "v4l2-video0". That name follows the node number, not a port.
    if (path.empty())
        path = parts.empty() ? std::string("v4l2") : "v4l2-" + parts.back();
    return path + "-video-index" + std::to_string(index);
}

} // namespace tavelo
