/*
 * Emulates webcams behind /dev/video nodes so that a program's real open() and ioctl() calls reach
 * fake cameras in this process. build() writes the sysfs and udev records into a umockdev testbed,
 * creates the fake cameras and attaches one ioctl handler to their nodes. From then on a request
 * arrives in serve() on umockdev's worker thread, is unpacked from the caller's memory, answered
 * by a FakeV4l2Device and completed with a result and errno. The test reads and changes the same
 * cameras from its own thread, so both sides take the server's mutex. The preload library has to
 * be there from program start, hence the restart function to be called first in main().
 */
#include "UmockdevWebcam.h"

#include <umockdev.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

namespace tavelo::test {

// Looks for a function of the preload library among the symbols loaded into this process. That
// tells whether the library is really active, which LD_PRELOAD being set would not.
bool umockdevPreloadActive() {
    return ::dlsym(RTLD_DEFAULT, "ioctl_tree_new_from_text") != nullptr;
}

// Replaces the running program with itself under a new environment, so it returns only when no
// restart took place. TAVELO_UMOCKDEV_RESTARTED marks the second run; without it a preload that
// fails to load would restart the program for ever. argv must end with a null pointer, as execv()
// needs.
void restartUnderUmockdevPreload(char** argv, const char* preloadLibrary) {
    if (std::getenv("TAVELO_UMOCKDEV_RESTARTED") || !std::filesystem::exists(preloadLibrary))
        return;
    // Libraries already preloaded are kept, after umockdev's: an old value of libx.so gives
    // "<preloadLibrary>:libx.so".
    std::string preload = preloadLibrary;
    if (const char* old = std::getenv("LD_PRELOAD"); old && *old)
        preload += std::string(":") + old;
    // AddressSanitizer stops a program whose first loaded library is not its own runtime, and the
    // preload takes that place. The setting goes after the existing options because the last one
    // given wins.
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
    // The same object as cameras.front(), null until build() has run; accessors test it for that
    // reason.
    std::shared_ptr<FakeCamera> webcam; // the first camera
    std::vector<std::shared_ptr<FakeCamera>> cameras;
    // Has the same indexes as cameras. Holds each camera's controls as built, plus those from
    // addControl(), for resetControls() to copy back.
    std::vector<std::map<std::uint32_t, FakeControl>> factory; // per camera
    // serve() uses this to tell whether a node is known; the answers come from the caller's own
    // handle in openers.
    std::map<std::string, std::unique_ptr<FakeV4l2Device>> devices;
    // Filled together with devices. A metadata node leads to its twin, not to the camera it
    // belongs to.
    std::map<std::string, std::shared_ptr<FakeCamera>> cameraOf; // by devnode
    Traffic traffic;
    // Guards the members of this struct and the fake cameras they point to, between the worker
    // thread and the test's thread.
    std::mutex mutex;

    // TRUE tells umockdev that the request is taken care of; serve() completes the client itself.
    static gboolean handle(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        static_cast<IoctlServer*>(self)->serve(client);
        return TRUE;
    }

    static void connected(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        auto* server = static_cast<IoctlServer*>(self);
        std::lock_guard lock(server->mutex);
        ++server->traffic.opens[umockdev_ioctl_client_get_devnode(client)];
    }

    // Control events for other openers: each open of a node is a handle of
    // its own (it hears what the others write, not its own writes), and a
    // node whose handles have events waiting says so through a FIFO beside
    // the testbed's node, which the priority-poll shim (PriorityPollShim.cpp)
    // turns into POLLPRI in the programs that poll the node.
    struct Opener {
        std::string devnode;
        std::unique_ptr<FakeV4l2Device> device;
    };
    // The key is the client's address. The reference keeps that address from being given to
    // another client while the entry exists.
    std::map<UMockdevIoctlClient*, Opener> openers; // each holds a reference to its client
    // Holds capture nodes only; a node whose FIFO could not be made has no entry and gives no
    // signal.
    std::map<std::string, int> eventSignals;        // devnode -> FIFO (read and write end)
    // Whether the node's FIFO currently holds its byte, so that it is written or drained on a
    // change only.
    std::map<std::string, bool> signalled;

    static void vanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        auto* server = static_cast<IoctlServer*>(self);
        std::lock_guard lock(server->mutex);
        // Copied before the reference is dropped, since the client may not outlive that.
        const std::string devnode = umockdev_ioctl_client_get_devnode(client);
        // A client that never sent an ioctl to a known node has no entry and no reference was
        // taken for it, so the unref depends on the erase having removed something.
        if (server->openers.erase(client) != 0)
            g_object_unref(client);
        // Events left unread by the closed handle must no longer keep the node signalled.
        server->updateEventSignal(devnode);
    }

    // The handle is created at the client's first ioctl, not when it opens the node. The caller
    // must hold the mutex and have found devnode in devices, as cameraOf.at() throws for an
    // unknown node.
    FakeV4l2Device& openerDevice(UMockdevIoctlClient* client, const std::string& devnode) {
        auto [it, fresh] = openers.try_emplace(client);
        if (fresh) {
            g_object_ref(client);
            it->second = {devnode, std::make_unique<FakeV4l2Device>(cameraOf.at(devnode))};
        }
        return *it->second.device;
    }

    // The FIFO of the camera's nodes holds a byte exactly while a handle has events.
    void updateEventSignal(const std::string& devnode) {
        const auto fifo = eventSignals.find(devnode);
        if (fifo == eventSignals.end())
            return;
        bool pending = false;
        for (const auto& [client, opener] : openers)
            if (opener.devnode == devnode && opener.device->eventsPending())
                pending = true;
        bool& shown = signalled[devnode];
        // Acts on changes only: if a second event arrives while the first is waiting, the FIFO
        // still holds one byte, and it is emptied once no handle of the node has events left.
        if (pending && !shown) {
            const char one = 1;
            (void)::write(fifo->second, &one, 1);
        } else if (!pending && shown) {
            char drained[16];
            // The descriptor is non-blocking, so read() fails on an empty FIFO and ends the loop
            // instead of hanging the worker thread.
            while (::read(fifo->second, drained, sizeof drained) > 0) {
            }
        }
        shown = pending;
    }

    // Answers one request with the mutex held throughout. Device calls return 0 or a negative
    // errno, which is turned into the ioctl's own result at the end.
    void serve(UMockdevIoctlClient* client) {
        std::lock_guard lock(mutex);
        const std::string devnode = umockdev_ioctl_client_get_devnode(client);
        const unsigned long request = umockdev_ioctl_client_get_request(client);
        ++traffic.ioctls[devnode][request];
        UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
        std::vector<UMockdevIoctlData*> resolved;
        // Follows the pointer stored at offset in from and gives the memory it points to, or null.
        // The data objects collect in resolved because they must stay alive until the request is
        // completed.
        auto resolve = [&](UMockdevIoctlData* from, std::size_t offset, std::size_t length) -> void* {
            UMockdevIoctlData* data = umockdev_ioctl_data_resolve(from, offset, length, nullptr);
            if (!data)
                return nullptr;
            resolved.push_back(data);
            return data->data;
        };
        // Stands for nodes without a fake device and for requests the switch does not list, as a
        // driver answers an ioctl it does not have.
        int result = -ENOTTY;
        auto it = devices.find(devnode);
        if (it != devices.end()) {
            FakeV4l2Device& device = openerDevice(client, devnode); // each open its own handle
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
                // The device works with 64-bit values, so the 32-bit field is widened for the call
                // and narrowed again afterwards, for writes as well as reads.
                std::int64_t value = control->value;
                result = request == VIDIOC_G_CTRL ? device.getControl(control->id, value, false)
                                                  : device.setControl(control->id, value, false);
                control->value = static_cast<std::int32_t>(value);
                break;
            }
            case VIDIOC_G_EXT_CTRLS:
            case VIDIOC_S_EXT_CTRLS: {
                // Two pointers have to be followed here, the argument to the header and the header
                // to its item array. The lambda gives only the bytes, while the next step needs
                // the data object itself as its start.
                UMockdevIoctlData* outer = umockdev_ioctl_data_resolve(arg, 0, sizeof(v4l2_ext_controls), nullptr);
                if (!outer)
                    break;
                resolved.push_back(outer);
                auto* controls = reinterpret_cast<v4l2_ext_controls*>(outer->data);
                // The array's length comes from the caller's count: two items of 20 bytes make 40.
                UMockdevIoctlData* itemData = umockdev_ioctl_data_resolve(
                    outer, offsetof(v4l2_ext_controls, controls), controls->count * sizeof(v4l2_ext_control), nullptr);
                if (!itemData)
                    break;
                resolved.push_back(itemData);
                auto* items = reinterpret_cast<v4l2_ext_control*>(itemData->data);
                const FakeCamera& camera = *cameraOf.at(devnode);
                result = 0;
                // Items are handled in order up to the first failure. If the second of three
                // fails, error_idx becomes 1, the first keeps its effect and the third is not
                // touched.
                for (std::uint32_t i = 0; i < controls->count && result == 0; ++i) {
                    const auto control = camera.controls.find(items[i].id);
                    // An unknown id gets 0, which is no V4L2 control type, and so takes the 32-bit
                    // branch, where the device decides on the answer.
                    const std::uint32_t type = control == camera.controls.end() ? 0 : control->second.type;
                    if (type == V4L2_CTRL_TYPE_STRING && request == VIDIOC_G_EXT_CTRLS) {
                        // The text goes into the caller's buffer of items[i].size bytes.
                        auto* buffer = static_cast<char*>(
                            resolve(itemData, i * sizeof(v4l2_ext_control) + offsetof(v4l2_ext_control, string),
                                    items[i].size));
                        // getText() is given the buffer size because the copy below writes the
                        // terminating zero too: 16 characters take 17 bytes.
                        std::string text;
                        result = buffer ? device.getText(items[i].id, items[i].size, text) : -EFAULT;
                        if (result == 0)
                            std::memcpy(buffer, text.c_str(), text.size() + 1);
                    } else if (type == V4L2_CTRL_TYPE_INTEGER64) {
                        // Uses value64, as the value member of the same union would keep only 32
                        // bits.
                        std::int64_t value = items[i].value64;
                        result = request == VIDIOC_G_EXT_CTRLS ? device.getControl(items[i].id, value, true)
                                                               : device.setControl(items[i].id, value, true);
                        items[i].value64 = value;
                    } else {
                        std::int64_t value = items[i].value;
                        result = request == VIDIOC_G_EXT_CTRLS ? device.getControl(items[i].id, value, false)
                                                               : device.setControl(items[i].id, value, false);
                        items[i].value = static_cast<std::int32_t>(value);
                    }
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
        // A write reaches the other handles of the camera's nodes as events.
        for (const auto& [node, fifo] : eventSignals)
            if (cameraOf.count(node) && cameraOf.count(devnode) && cameraOf.at(node) == cameraOf.at(devnode))
                updateEventSignal(node);
        // The caller sees what a real ioctl gives: -ENOTTY becomes a return of -1 with errno
        // ENOTTY. The FIFOs are updated before this, so once a write returns, the other handles'
        // events are already signalled.
        umockdev_ioctl_client_complete(client, result < 0 ? -1 : 0, result < 0 ? -result : 0);
        for (UMockdevIoctlData* data : resolved)
            g_object_unref(data);
    }
};

namespace {
const std::string kUsbDevice = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";

// The USB device of a camera (0: the first) and its udev ID_PATH.
std::string usbDevice(int camera) {
    // Ports count from 1 and cameras from 0, so camera 2 is at usb1/1-3.
    return camera == 0 ? kUsbDevice : "/devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(camera + 1);
}
// Must name the same port as usbDevice(): camera 1 is device 1-2 and gets
// pci-0000:00:14.0-usb-0:2:1.0.
std::string idPath(int camera) {
    return camera == 0 ? std::string(UmockdevWebcam::kIdPath)
                       : "pci-0000:00:14.0-usb-0:" + std::to_string(camera + 1) + ":1.0";
}
} // namespace

long UmockdevWebcam::Traffic::ioctlCount() const {
    long total = 0;
    for (const auto& [devnode, requests] : ioctls)
        for (const auto& [request, count] : requests)
            total += count;
    return total;
}

long UmockdevWebcam::Traffic::openCount() const {
    long total = 0;
    for (const auto& [devnode, count] : opens)
        total += count;
    return total;
}

std::string UmockdevWebcam::devicePath(int camera) {
    return idPath(camera) + "-video-index0";
}

// Reads and clears the counts under one lock, so a request arriving in between is neither lost nor
// counted twice.
UmockdevWebcam::Traffic UmockdevWebcam::takeTraffic() {
    std::lock_guard lock(m_server->mutex);
    return std::exchange(m_server->traffic, {});
}

// Puts back the factory copies and forgets the recorded writes. Read errors set by failReads()
// stay.
void UmockdevWebcam::resetControls() {
    std::lock_guard lock(m_server->mutex);
    for (std::size_t i = 0; i < m_server->cameras.size(); ++i) {
        m_server->cameras[i]->controls = m_server->factory[i];
        m_server->cameras[i]->writes.clear();
    }
}

void UmockdevWebcam::resetToDefaults() {
    // Called before the lock is taken, because it locks the same mutex, which is not recursive.
    resetControls();
    std::lock_guard lock(m_server->mutex);
    for (const auto& camera : m_server->cameras) {
        for (auto& [id, c] : camera->controls) {
            // Buttons and strings have no numeric default to go back to.
            if (c.type == V4L2_CTRL_TYPE_BUTTON || c.type == V4L2_CTRL_TYPE_STRING)
                continue;
            const bool menu = c.type == V4L2_CTRL_TYPE_MENU || c.type == V4L2_CTRL_TYPE_INTEGER_MENU;
            // A default outside the range, or one a menu does not offer, leaves the factory value
            // in place. With entries 0, 1 and 3 offered, a default of 2 is refused; an empty
            // offered set limits nothing.
            const bool accepted = c.defaultValue >= c.min && c.defaultValue <= c.max &&
                                  (!menu || c.offered.empty() || c.offered.count(c.defaultValue) != 0);
            if (accepted)
                c.value = c.defaultValue;
        }
    }
}

// Does not throw for a missing preload library or testbed: the reason goes to m_error and the
// object stays without a testbed. With plugged false the testbed has no camera until plugIn().
UmockdevWebcam::UmockdevWebcam(bool udevPath, bool plugged, int cameras)
    : m_server(std::make_unique<IoctlServer>()), m_udevPath(udevPath), m_cameras(cameras) {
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

// Delegates with plugged false because build() reads m_listing, which is set only afterwards.
// m_testbed is null if the delegated constructor gave up.
UmockdevWebcam::UmockdevWebcam(const ControlListing& listing, bool udevPath, bool plugged)
    : UmockdevWebcam(udevPath, false, 1) {
    m_listing = std::make_unique<ControlListing>(listing);
    if (plugged && m_testbed)
        build();
}

// Adds the records first and announces them after, so that whoever reacts to an event finds the
// device in sysfs and its ioctls attached.
bool UmockdevWebcam::plugIn() {
    if (!m_testbed || !build())
        return false;
    for (int camera = 0; camera < m_cameras; ++camera) {
        const std::string usb = usbDevice(camera);
        // Repeats the last part of the path: .../usb1/1-1 gives .../usb1/1-1/1-1:1.0.
        const std::string interface = usb + "/" + usb.substr(usb.rfind('/') + 1) + ":1.0";
        // Parents are announced before children, in the order of a real plug-in. Camera 1 has the
        // nodes video2 and video3.
        for (const std::string& device : {usb, interface, interface + "/video4linux/video" + std::to_string(2 * camera),
                                          interface + "/video4linux/video" + std::to_string(2 * camera + 1)})
            umockdev_testbed_uevent(m_testbed, ("/sys" + device).c_str(), "add");
    }
    return true;
}

UmockdevWebcam::~UmockdevWebcam() {
    // The handler and testbed are released before the server's maps are emptied, as the signal
    // callbacks hold a bare pointer to the server.
    if (m_handler)
        g_object_unref(m_handler);
    if (m_testbed)
        g_object_unref(m_testbed);
    m_server->devices.clear();
    // Control events for other openers.
    for (auto& [client, opener] : m_server->openers)
        g_object_unref(client);
    m_server->openers.clear();
    for (const auto& [node, fd] : m_server->eventSignals)
        ::close(fd);
}

// Empty without a testbed. The directory name is the caller's to free, so it is copied first.
std::string UmockdevWebcam::root() const {
    if (!m_testbed)
        return {};
    gchar* dir = umockdev_testbed_get_root_dir(m_testbed);
    std::string root = dir ? dir : "";
    g_free(dir);
    return root;
}

// Returns a copy made under the lock, so the caller can compare it while the worker thread goes
// on. Covers the first camera only.
std::vector<FakeCamera::Write> UmockdevWebcam::writes() {
    std::lock_guard lock(m_server->mutex);
    return m_server->webcam ? m_server->webcam->writes : std::vector<FakeCamera::Write>{};
}

void UmockdevWebcam::failReads(std::uint32_t id, int error) {
    std::lock_guard lock(m_server->mutex);
    for (const auto& camera : m_server->cameras) {
        // An error of 0 removes the entry, so reads of this control work again.
        if (error)
            camera->getErrors[id] = error;
        else
            camera->getErrors.erase(id);
    }
}

void UmockdevWebcam::addControl(FakeControl control) {
    std::lock_guard lock(m_server->mutex);
    if (!m_server->webcam)
        return;
    // The factory copy is made first because the control is moved away on the next line. Without
    // it resetControls() would drop the added control.
    m_server->factory.front()[control.id] = control;
    m_server->webcam->add(std::move(control));
}

// Gives -1 for an unknown control and before the camera is built, which cannot be told from a
// control whose value is -1.
std::int64_t UmockdevWebcam::value(std::uint32_t id) {
    std::lock_guard lock(m_server->mutex);
    if (!m_server->webcam)
        return -1;
    const auto it = m_server->webcam->controls.find(id);
    return it == m_server->webcam->controls.end() ? -1 : it->second.value;
}

// Control events for other openers: a control of any of the cameras.
std::int64_t UmockdevWebcam::value(std::uint32_t id, int camera) {
    std::lock_guard lock(m_server->mutex);
    if (camera < 0 || camera >= static_cast<int>(m_server->cameras.size()))
        return -1;
    const auto& controls = m_server->cameras[static_cast<std::size_t>(camera)]->controls;
    const auto it = controls.find(id);
    return it == controls.end() ? -1 : it->second.value;
}

// Root hub, device, interface, capture node and metadata node, in umockdev's
// record format (a device, then its parents), for every camera.
bool UmockdevWebcam::build() {
    const bool udevPath = m_udevPath;
    for (int camera = 0; camera < m_cameras; ++camera) {
        const std::string usb = usbDevice(camera);
        const std::string port = usb.substr(usb.rfind('/') + 1);
        // Both nodes hang from the same interface, so these records go in with the capture node
        // alone, and the metadata node finds its parents already there. The root hub and
        // controller are shared by the cameras and come with camera 0.
        const std::string parents = "P: " + usb + "/" + port +
                                    ":1.0\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_interface\n"
                                    "A: bInterfaceNumber=00\n\n"
                                    "P: " +
                                    usb +
                                    "\nE: SUBSYSTEM=usb\nE: DEVTYPE=usb_device\n"
                                    "A: idVendor=046d\nA: idProduct=0825\nA: manufacturer=Tavelo\n"
                                    "A: product=" +
                                    std::string(kCard) + "\n" +
                                    // the root hub and the controller, once
                                    (camera == 0 ? "\nP: /devices/pci0000:00/0000:00:14.0/usb1\nE: SUBSYSTEM=usb\n"
                                                   "E: DEVTYPE=usb_device\nA: version= 2.00\n\n"
                                                   "P: /devices/pci0000:00/0000:00:14.0\nE: SUBSYSTEM=pci\n"
                                                 : "");
        for (int index : {0, 1}) {
            const std::string name = "video" + std::to_string(2 * camera + index);
            std::string text = "P: " + usb + "/" + port + ":1.0/video4linux/" + name + "\nN: " + name +
                               "\nE: DEVNAME=/dev/" + name + "\nE: SUBSYSTEM=video4linux\n";
            // Without these properties a program has to work out the device path from sysfs. The
            // empty capability list marks the metadata node as one that does not capture.
            if (udevPath)
                text += "E: ID_PATH=" + idPath(camera) +
                        "\nE: ID_BUS=usb\nE: ID_V4L_CAPABILITIES=" + (index == 0 ? ":capture:" : ":") + "\n";
            text += "A: name=" + std::string(kCard) + "\nA: index=" + std::to_string(index) +
                    "\nA: dev=81:" + std::to_string(2 * camera + index) + "\n\n" +
                    (index == 0 ? parents : std::string());
            GError* error = nullptr;
            if (!umockdev_testbed_add_from_string(m_testbed, text.c_str(), &error)) {
                m_error = std::string("umockdev could not add the camera: ") + (error ? error->message : "");
                if (error)
                    g_error_free(error);
                return false;
            }
        }
    }

    std::vector<std::string> nodes;
    {
        std::lock_guard lock(m_server->mutex);
        for (int camera = 0; camera < m_cameras; ++camera) {
            const std::string capture = "/dev/video" + std::to_string(2 * camera);
            const std::string metadata = "/dev/video" + std::to_string(2 * camera + 1);
            auto webcam = uvcWebcam(2 * camera, "", kCard);
            if (m_listing) // a reported camera
                applyControlListing(*webcam, *m_listing);
            m_server->cameras.push_back(webcam);
            // Copied after the listing is applied, so a reset returns to the reported camera's
            // controls and not to those of the stock one.
            m_server->factory.push_back(webcam->controls);
            auto twin = uvcMetadataTwin(*webcam, 2 * camera + 1);
            m_server->devices[capture] = std::make_unique<FakeV4l2Device>(webcam);
            m_server->devices[metadata] = std::make_unique<FakeV4l2Device>(twin);
            m_server->cameraOf[capture] = webcam;
            m_server->cameraOf[metadata] = twin;
            nodes.push_back(capture);
            nodes.push_back(metadata);
        }
        // front() needs at least one camera, so m_cameras must be 1 or more.
        m_server->webcam = m_server->cameras.front();
    }
    m_handler = umockdev_ioctl_base_new();
    // The callbacks are connected before a node is attached, so the first request already finds
    // them. They get a bare pointer to the server, which has to outlive the handler's use of it.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(IoctlServer::handle), m_server.get());
    g_signal_connect(m_handler, "client-connected", G_CALLBACK(IoctlServer::connected), m_server.get());
    // Control events for other openers: the FIFOs beside the capture nodes.
    g_signal_connect(m_handler, "client-vanished", G_CALLBACK(IoctlServer::vanished), m_server.get());
    {
        std::lock_guard lock(m_server->mutex);
        const std::filesystem::path folder = std::filesystem::path(root()) / "tavelo-events";
        std::filesystem::create_directories(folder);
        for (int camera = 0; camera < m_cameras; ++camera) {
            const std::string name = "video" + std::to_string(2 * camera);
            const std::string fifo = (folder / name).string();
            // A FIFO that already exists is used as it is. If one cannot be made, the camera still
            // works and merely lacks the event signal.
            if (::mkfifo(fifo.c_str(), 0600) != 0 && errno != EEXIST)
                continue;
            // Opening for both reading and writing neither waits for another process nor lets a
            // write fail for want of a reader, and it allows the byte to be taken back through the
            // same descriptor.
            const int fd = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                m_server->eventSignals["/dev/" + name] = fd;
        }
    }
    for (const std::string& node : nodes) {
        GError* error = nullptr;
        // One handler serves all the nodes; serve() tells them apart by the client's devnode.
        if (!umockdev_testbed_attach_ioctl(m_testbed, node.c_str(), m_handler, &error)) {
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
