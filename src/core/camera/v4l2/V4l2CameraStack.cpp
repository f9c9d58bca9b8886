/*
 * Turns video nodes into camera monikers. enumerateVideoInputs opens each node, keeps those that
 * capture pictures and offer at least one known control, and hands the open session to a
 * V4l2Moniker. Binding the moniker passes that session, or a freshly opened one, to a V4l2Filter
 * along with a function that opens further handles. Nodes refused for lack of permission can still
 * be listed, with a problem text in place of a session. The node source is shared by the stack,
 * its monikers and those functions, so it outlives whichever goes first.
 */
#include "camera/v4l2/V4l2CameraStack.h"

#include "camera/v4l2/SystemNodeSource.h"
#include "camera/v4l2/V4l2Errors.h"
#include "camera/v4l2/V4l2Filter.h"
#include "camera/v4l2/V4l2PropertyMap.h"
#include "camera/v4l2/V4l2Session.h"

#include <cerrno>
#include <cstring>

namespace tavelo {

namespace {

// The kernel's text fields are fixed-size byte arrays, so the scan for the terminator is bounded
// by the array size.
std::string fixedText(const std::uint8_t* text, std::size_t size) {
    const auto* chars = reinterpret_cast<const char*>(text);
    return std::string(chars, strnlen(chars, size));
}

// At least one of the nineteen value controls; asked for one at a time, as
// most nodes looked at here are never used.
bool offersCameraControls(V4l2Session& session) {
    for (const auto& property : v4l2Properties()) {
        // The second id gives a property another chance when its main control isn't usable; an id
        // of 0 means there is none to ask for. The first usable control ends the search.
        for (std::uint32_t id : {property.control, property.fallback}) {
            v4l2_query_ext_ctrl q{};
            if (id != 0 && session.probeUsable(id, q) == 0)
                return true;
        }
    }
    return false;
}

bool isVirtual(const std::string& driver, const std::string& busInfo) {
    // rfind with position 0 tests for a prefix only, so any suffix after the loopback bus name
    // still matches.
    return driver == "v4l2 loopback" || busInfo.rfind("platform:v4l2loopback", 0) == 0;
}

// A node we may not open: shown only when it looks like a camera's capture
// node (udev says so, or without udev, the first node of its device).
bool looksLikeCapture(const V4l2Node& node) {
    if (!node.udevCapabilities.empty())
        return node.udevCapabilities.find(":capture:") != std::string::npos;
    return node.index == 0;
}

// Joins whichever parts are known without stray spaces: "Maker", "Cam" and ids 1234 and 5678 give
// "Maker Cam (1234:5678)", ids alone give "(1234:5678)", and nothing known gives an empty string.
std::string usbText(const V4l2Node& node) {
    std::string text = node.manufacturer;
    if (!node.product.empty())
        text += (text.empty() ? "" : " ") + node.product;
    if (!node.vendorId.empty())
        text += (text.empty() ? "(" : " (") + node.vendorId + ":" + node.productId + ")";
    return text;
}

// Splits a failed open into causes a user can act on: access denied, or a device that is gone.
// Other errors keep their errno through fromErrno.
HResult openFailure(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return v4l2err::NoPermission;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return hr::DeviceNotConnected;
    default:
        return v4l2err::fromErrno(error);
    }
}

// Holds its own copies of the node and texts, so it stays usable after the enumeration's list is
// gone. A null session is normal: the node was refused, or a binding has already taken it.
class V4l2Moniker final : public DeviceMoniker {
public:
    V4l2Moniker(std::shared_ptr<V4l2NodeSource> source, V4l2Node node, std::shared_ptr<V4l2Session> session,
                std::string name, std::string description, std::string path, std::string problem)
        : m_source(std::move(source)), m_node(std::move(node)), m_session(std::move(session)), m_name(std::move(name)),
          m_description(std::move(description)), m_path(std::move(path)), m_problem(std::move(problem)) {}

    HResult readProperty(std::string_view key, std::string& value) override {
        const std::string* field = key == "FriendlyName"  ? &m_name
                                   : key == "Description" ? &m_description
                                   : key == "DevicePath"  ? &m_path
                                   : key == "Problem"     ? &m_problem
                                                          : nullptr;
        // An unknown key and an empty field both fail and leave value untouched. So "Problem" can
        // be read only on a node that has one.
        if (!field || field->empty())
            return hr::Fail;
        value = *field;
        return hr::Ok;
    }

    std::shared_ptr<CaptureFilter> bind(HResult& result) override {
        // The node opened for the enumeration serves the first binding.
        std::shared_ptr<V4l2Session> session = std::move(m_session);
        // The move above leaves m_session empty, so a second bind opens the node anew instead of
        // sharing a session. A session whose device has gone since the enumeration is replaced in
        // the same way. For a node that was refused, this is also where a later permission change
        // takes effect.
        if (!session || session->gone()) {
            int error = 0;
            auto device = m_source->open(m_node, error);
            if (!device) {
                result = openFailure(error);
                return nullptr;
            }
            session = std::make_shared<V4l2Session>(std::move(device));
        }
        result = hr::Ok;
        // The live picture opens the node again on a handle of its own.
        auto openNode = [source = m_source, node = m_node](int& error) { return source->open(node, error); };
        // The opener captures copies of the source and node, not this moniker, so the filter may
        // call it after the moniker is destroyed.
        return std::make_shared<V4l2Filter>(std::move(session), std::move(openNode));
    }

private:
    std::shared_ptr<V4l2NodeSource> m_source;
    V4l2Node m_node;
    std::shared_ptr<V4l2Session> m_session;
    std::string m_name;
    std::string m_description;
    std::string m_path;
    std::string m_problem;
};

} // namespace

V4l2CameraStack::V4l2CameraStack(std::shared_ptr<V4l2NodeSource> source) : m_source(std::move(source)) {}

// Replaces the contents of devices and answers Ok even when no camera is found; trouble with one
// node only skips that node.
HResult V4l2CameraStack::enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) {
    devices.clear();
    for (V4l2Node& node : m_source->nodes()) {
        int error = 0;
        auto device = m_source->open(node, error);
        if (!device) {
            // Without an open handle the capabilities can't be queried, so only the node's sysfs
            // and udev data decide whether to list it. Other open errors drop the node.
            if ((error == EACCES || error == EPERM) && looksLikeCapture(node)) {
                std::string description = node.usb ? "USB camera" : "Camera";
                if (const std::string usb = usbText(node); !usb.empty())
                    description += ": " + usb;
                devices.push_back(std::make_unique<V4l2Moniker>(
                    m_source, node, nullptr, node.name.empty() ? node.sysName : node.name, description, node.devicePath,
                    v4l2err::permissionProblem(node.devnode)));
            }
            continue; // gone in between, or not ours to judge
        }
        v4l2_capability cap{};
        // This check comes before the session is made, so codecs and output nodes are closed again
        // without any control being probed.
        if (device->queryCap(cap) != 0 || !isCameraCaptureNode(cap))
            continue;
        auto session = std::make_shared<V4l2Session>(std::move(device));
        if (!offersCameraControls(*session))
            continue; // metadata twins, loopback relays, raw pipeline nodes
        const std::string driver = fixedText(cap.driver, sizeof cap.driver);
        const std::string busInfo = fixedText(cap.bus_info, sizeof cap.bus_info);
        std::string card = fixedText(cap.card, sizeof cap.card);
        // The driver's card name is preferred; the sysfs name fills in when it is empty.
        if (card.empty())
            card = node.name;
        std::string description = driver;
        if (const std::string usb = usbText(node); !usb.empty())
            description += ": " + usb;
        else if (!busInfo.empty())
            description += " (" + busInfo + ")";
        std::string path = node.devicePath;
        // The prefix is how acceptsDevicePath recognises a virtual node later, as it sees only the
        // path: "v4l2-video0-video-index0" becomes "virtual-v4l2-video0-video-index0".
        if (isVirtual(driver, busInfo))
            path = std::string(VirtualPrefix) + path;
        // Moving the session into the moniker keeps the node open until it is bound or the moniker
        // is destroyed.
        devices.push_back(
            std::make_unique<V4l2Moniker>(m_source, node, std::move(session), card, description, path, std::string()));
    }
    return hr::Ok;
}

// substr clamps to the path's length, so a path shorter than the prefix simply compares unequal
// and is accepted. An empty path is refused.
bool V4l2CameraStack::acceptsDevicePath(std::string_view path) const {
    return !path.empty() && path.substr(0, VirtualPrefix.size()) != VirtualPrefix;
}

std::optional<std::string> V4l2CameraStack::errorText(HResult code) const {
    return v4l2err::text(code);
}

// The default source reads the real /sys, with no root prefix, and asks libudev for properties.
std::unique_ptr<CameraStack> createPlatformCameraStack() {
    return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>());
}

// Device nodes are the process's, whichever thread opened them.
bool platformCameraStackChangesThreads() {
    return true;
}

} // namespace tavelo
