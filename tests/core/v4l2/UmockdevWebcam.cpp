#include "UmockdevWebcam.h"

#include <umockdev.h>

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>

namespace tavelo::test {

bool umockdevPreloadActive() {
    return ::dlsym(RTLD_DEFAULT, "ioctl_tree_new_from_text") != nullptr;
}

void restartUnderUmockdevPreload(char** argv, const char* preloadLibrary) {
    if (std::getenv("TAVELO_UMOCKDEV_RESTARTED") || !std::filesystem::exists(preloadLibrary))
        return;
    std::string preload = preloadLibrary;
    if (const char* old = std::getenv("LD_PRELOAD"); old && *old)
        preload += std::string(":") + old;
    std::string asan = "verify_asan_link_order=0";
    if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old)
        asan = std::string(old) + ":" + asan;
    ::setenv("LD_PRELOAD", preload.c_str(), 1);
    ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    ::setenv("TAVELO_UMOCKDEV_RESTARTED", "1", 1);
    ::execv("/proc/self/exe", argv);
    // Could not restart: the tests that need the preload library skip.
}

// Serves the ioctls of the emulated nodes from fake devices. Runs on
// umockdev's worker thread.
struct UmockdevWebcam::IoctlServer {
    std::shared_ptr<FakeCamera> webcam;
    std::map<std::string, std::unique_ptr<FakeV4l2Device>> devices;
    std::mutex mutex;

    static gboolean handle(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        static_cast<IoctlServer*>(self)->serve(client);
        return TRUE;
    }

    void serve(UMockdevIoctlClient* client) {
        std::lock_guard lock(mutex);
        const std::string devnode = umockdev_ioctl_client_get_devnode(client);
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        std::vector<UMockdevIoctlData*> resolved;
        auto resolve = [&](UMockdevIoctlData* from, std::size_t offset, std::size_t length) -> void* {
            UMockdevIoctlData* data = umockdev_ioctl_data_resolve(from, offset, length, nullptr);
            if (!data)
                return nullptr;
            resolved.push_back(data);
            return data->data;
        };
        int result = -ENOTTY;
        auto it = devices.find(devnode);
        if (it != devices.end()) {
            FakeV4l2Device& device = *it->second;
            switch (request) {
            case VIDIOC_QUERYCAP:
                result = device.queryCap(*static_cast<v4l2_capability*>(resolve(arg, 0, sizeof(v4l2_capability))));
                break;
            case VIDIOC_QUERY_EXT_CTRL:
                result = device.queryExtCtrl(
                    *static_cast<v4l2_query_ext_ctrl*>(resolve(arg, 0, sizeof(v4l2_query_ext_ctrl))));
                break;
            case VIDIOC_QUERYMENU:
                result = device.queryMenu(*static_cast<v4l2_querymenu*>(resolve(arg, 0, sizeof(v4l2_querymenu))));
                break;
            case VIDIOC_G_CTRL:
            case VIDIOC_S_CTRL: {
                auto* control = static_cast<v4l2_control*>(resolve(arg, 0, sizeof(v4l2_control)));
                std::int64_t value = control->value;
                result = request == VIDIOC_G_CTRL ? device.getControl(control->id, value, false)
                                                  : device.setControl(control->id, value, false);
                control->value = static_cast<std::int32_t>(value);
                break;
            }
            case VIDIOC_G_EXT_CTRLS:
            case VIDIOC_S_EXT_CTRLS: {
                UMockdevIoctlData* outer = umockdev_ioctl_data_resolve(arg, 0, sizeof(v4l2_ext_controls), nullptr);
                if (!outer)
                    break;
                resolved.push_back(outer);
                auto* controls = reinterpret_cast<v4l2_ext_controls*>(outer->data);
                auto* items = static_cast<v4l2_ext_control*>(
                    resolve(outer, offsetof(v4l2_ext_controls, controls), controls->count * sizeof(v4l2_ext_control)));
                result = 0;
                for (std::uint32_t i = 0; items && i < controls->count && result == 0; ++i) {
                    std::int64_t value = items[i].value;
                    result = request == VIDIOC_G_EXT_CTRLS ? device.getControl(items[i].id, value, false)
                                                           : device.setControl(items[i].id, value, false);
                    items[i].value = static_cast<std::int32_t>(value);
                    if (result != 0)
                        controls->error_idx = i;
                }
                break;
            }
            case VIDIOC_SUBSCRIBE_EVENT: {
                auto* sub = static_cast<v4l2_event_subscription*>(resolve(arg, 0, sizeof(v4l2_event_subscription)));
                result = device.subscribe(sub->id, sub->flags);
                break;
            }
            case VIDIOC_UNSUBSCRIBE_EVENT:
                result = device.unsubscribeAll();
                break;
            case VIDIOC_DQEVENT:
                result = device.dequeueEvent(*static_cast<v4l2_event*>(resolve(arg, 0, sizeof(v4l2_event))));
                break;
            default:
                break;
            }
        }
        umockdev_ioctl_client_complete(client, result < 0 ? -1 : 0, result < 0 ? -result : 0);
        for (UMockdevIoctlData* data : resolved)
            g_object_unref(data);
    }
};

namespace {
const std::string kUsbDevice = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";
}

UmockdevWebcam::UmockdevWebcam(bool udevPath, bool plugged)
    : m_server(std::make_unique<IoctlServer>()), m_udevPath(udevPath) {
    if (!umockdevPreloadActive()) {
        m_error = "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not active, so "
                  "the real open()/ioctl() path cannot be emulated here";
        return;
    }
    m_testbed = umockdev_testbed_new();
    if (!m_testbed) {
        m_error = "no umockdev testbed";
        return;
    }
    if (plugged)
        build();
}

bool UmockdevWebcam::plugIn() {
    if (!m_testbed || !build())
        return false;
    for (const std::string& device : {kUsbDevice, kUsbDevice + "/1-1:1.0", kUsbDevice + "/1-1:1.0/video4linux/video0",
                                      kUsbDevice + "/1-1:1.0/video4linux/video1"})
        umockdev_testbed_uevent(m_testbed, ("/sys" + device).c_str(), "add");
    return true;
}

UmockdevWebcam::~UmockdevWebcam() {
    if (m_handler)
        g_object_unref(m_handler);
    if (m_testbed)
        g_object_unref(m_testbed);
    m_server->devices.clear();
}

std::string UmockdevWebcam::root() const {
    if (!m_testbed)
        return {};
    gchar* dir = umockdev_testbed_get_root_dir(m_testbed);
    std::string root = dir ? dir : "";
    g_free(dir);
    return root;
}

std::vector<FakeCamera::Write> UmockdevWebcam::writes() {
    std::lock_guard lock(m_server->mutex);
    return m_server->webcam ? m_server->webcam->writes : std::vector<FakeCamera::Write>{};
}

std::int64_t UmockdevWebcam::value(std::uint32_t id) {
    std::lock_guard lock(m_server->mutex);
    if (!m_server->webcam)
        return -1;
    const auto it = m_server->webcam->controls.find(id);
    return it == m_server->webcam->controls.end() ? -1 : it->second.value;
}

// Root hub, device, interface, capture node and metadata node, in umockdev's
// record format (a device, then its parents).
bool UmockdevWebcam::build() {
    const std::string& usb = kUsbDevice;
    const bool udevPath = m_udevPath;
    const std::string parents = "P: " + usb +
                                "/1-1:1.0\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n"
                                "A: bInterfaceNumber=00\n\n"
                                "P: " +
                                usb +
                                "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
                                "A: idVendor=046d\nA: idProduct=0825\nA: manufacturer=Tavelo\n"
                                "A: product=" +
                                std::string(kCard) +
                                "\n\n"
                                "P: /devices/pci0000:00/0000:00:14.0/usb1\nE: SUBSYSTEM=usb\n"
                                "E: DEVTYPE=usb_device\nA: version= 2.00\n\n"
                                "P: /devices/pci0000:00/0000:00:14.0\nE: SUBSYSTEM=pci\n";
    for (int index : {0, 1}) {
        const std::string name = "video" + std::to_string(index);
        std::string text = "P: " + usb + "/1-1:1.0/video4linux/" + name + "\nN: " + name + "\nE: DEVNAME=/dev/" + name +
                           "\nE: SUBSYSTEM=video4linux\n";
        if (udevPath)
            text += "E: ID_PATH=" + std::string(kIdPath) +
                    "\nE: ID_BUS=usb\nE: ID_V4L_CAPABILITIES=" + (index == 0 ? ":capture:" : ":") + "\n";
        text += "A: name=" + std::string(kCard) + "\nA: index=" + std::to_string(index) +
                "\nA: dev=81:" + std::to_string(index) + "\n\n" + (index == 0 ? parents : std::string());
        GError* error = nullptr;
        if (!umockdev_testbed_add_from_string(m_testbed, text.c_str(), &error)) {
            m_error = std::string("umockdev could not add the camera: ") + (error ? error->message : "");
            if (error)
                g_error_free(error);
            return false;
        }
    }

    {
        std::lock_guard lock(m_server->mutex);
        m_server->webcam = uvcWebcam(0, "", kCard);
        m_server->devices["/dev/video0"] = std::make_unique<FakeV4l2Device>(m_server->webcam);
        m_server->devices["/dev/video1"] = std::make_unique<FakeV4l2Device>(uvcMetadataTwin(*m_server->webcam, 1));
    }
    m_handler = umockdev_ioctl_base_new();
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(IoctlServer::handle), m_server.get());
    for (const char* node : {"/dev/video0", "/dev/video1"}) {
        GError* error = nullptr;
        if (!umockdev_testbed_attach_ioctl(m_testbed, node, m_handler, &error)) {
            m_error =
                std::string("umockdev could not take the ioctls of ") + node + ": " + (error ? error->message : "");
            if (error)
                g_error_free(error);
            return false;
        }
    }
    return true;
}

} // namespace tavelo::test
