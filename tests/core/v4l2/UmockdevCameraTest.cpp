// The V4L2 stack through the real open() / ioctl() path: a umockdev testbed
// stands in for one UVC webcam (its capture node and metadata twin, with USB
// parents in sysfs and udev properties). The ioctls reach the same control
// model the unit tests use. Runs only under umockdev's preload library; the
// test program restarts itself with it.

#include "FakeV4l2.h"
#include "Process.h"

#include "camera/CameraControl.h"
#include "camera/v4l2/SystemNodeSource.h"
#include "camera/v4l2/V4l2CameraStack.h"

#include <nlohmann/json.hpp>
#include <umockdev.h>

#include <dlfcn.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

namespace tavelo::test {
namespace {

using nlohmann::ordered_json;

// Whether umockdev's preload library is loaded into this process.
bool preloadActive() {
    return ::dlsym(RTLD_DEFAULT, "ioctl_tree_new_from_text") != nullptr;
}

// Serves the ioctls of the emulated nodes from fake devices. Runs on
// umockdev's worker thread.
class IoctlServer {
public:
    std::shared_ptr<FakeCamera> webcam;
    std::map<std::string, std::unique_ptr<FakeV4l2Device>> devices;
    std::mutex mutex;

    static gboolean handle(UMockdevIoctlBase*, UMockdevIoctlClient* client, gpointer self) {
        static_cast<IoctlServer*>(self)->serve(client);
        return TRUE;
    }

private:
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

class UmockdevCamera : public ::testing::Test {
protected:
    static constexpr const char* kCard = "Tavelo Test Webcam";
    static constexpr const char* kIdPath = "pci-0000:00:14.0-usb-0:1:1.0";

    void SetUp() override {
        if (!preloadActive())
            GTEST_SKIP() << "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not "
                            "active, so the real open()/ioctl() path cannot be emulated here";
        m_testbed = umockdev_testbed_new();
        ASSERT_TRUE(m_testbed);
        build(true);
    }

    void TearDown() override {
        if (m_handler)
            g_object_unref(m_handler);
        if (m_testbed)
            g_object_unref(m_testbed);
        m_server.devices.clear();
    }

    // One USB webcam: root hub, device, interface, capture node and metadata
    // node, in umockdev's record format (a device, then its parents).
    void build(bool udevPath) {
        const std::string usb = "/devices/pci0000:00/0000:00:14.0/usb1/1-1";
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
            std::string text = "P: " + usb + "/1-1:1.0/video4linux/" + name + "\nN: " + name + "\nE: DEVNAME=/dev/" +
                               name + "\nE: SUBSYSTEM=video4linux\n";
            if (udevPath)
                text += "E: ID_PATH=" + std::string(kIdPath) +
                        "\nE: ID_BUS=usb\nE: ID_V4L_CAPABILITIES=" + (index == 0 ? ":capture:" : ":") + "\n";
            text += "A: name=" + std::string(kCard) + "\nA: index=" + std::to_string(index) +
                    "\nA: dev=81:" + std::to_string(index) + "\n\n" + (index == 0 ? parents : std::string());
            GError* error = nullptr;
            ASSERT_TRUE(umockdev_testbed_add_from_string(m_testbed, text.c_str(), &error))
                << (error ? error->message : "");
        }

        m_server.webcam = uvcWebcam(0, "", kCard);
        m_server.devices["/dev/video0"] = std::make_unique<FakeV4l2Device>(m_server.webcam);
        m_server.devices["/dev/video1"] = std::make_unique<FakeV4l2Device>(uvcMetadataTwin(*m_server.webcam, 1));
        m_handler = umockdev_ioctl_base_new();
        g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(IoctlServer::handle), &m_server);
        for (const char* node : {"/dev/video0", "/dev/video1"}) {
            GError* error = nullptr;
            ASSERT_TRUE(umockdev_testbed_attach_ioctl(m_testbed, node, m_handler, &error))
                << (error ? error->message : "");
        }
    }

    std::vector<FakeCamera::Write> writes() {
        std::lock_guard lock(m_server.mutex);
        return m_server.webcam->writes;
    }

    UMockdevTestbed* m_testbed = nullptr;
    UMockdevIoctlBase* m_handler = nullptr;
    IoctlServer m_server;
};

TEST_F(UmockdevCamera, ListsTheWebcamOnceWithItsPortAsDevicePath) {
    V4l2CameraStack stack(std::make_shared<SystemNodeSource>());
    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1) << "the metadata node is not a camera of its own";
    EXPECT_EQ(facade.cameraIdentity(0, 1), kCard);
    EXPECT_EQ(facade.cameraIdentity(0, 2), std::string(kIdPath) + "-video-index0");
    EXPECT_EQ(facade.cameraIdentity(0, 3), "uvcvideo: Tavelo Tavelo Test Webcam (046d:0825)");
}

TEST_F(UmockdevCamera, ReadsAndWritesThroughIoctl) {
    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    facade.setSleepHook([](std::chrono::milliseconds) {});
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1);
    EXPECT_TRUE(facade.isPropertySupported(0, prop::Brightness));
    EXPECT_FALSE(facade.isPropertySupported(0, prop::Roll));
    EXPECT_EQ(facade.propertyMax(0, prop::Brightness), 64);
    EXPECT_TRUE(facade.propertyAuto(0, prop::WhiteBalance));

    EXPECT_TRUE(facade.setPropertyValue(0, prop::Brightness, 12));
    EXPECT_EQ(facade.propertyValue(0, prop::Brightness), 12);
    facade.setPropertyAuto(0, prop::WhiteBalance, false);
    EXPECT_FALSE(facade.propertyAuto(0, prop::WhiteBalance));
    const std::vector<FakeCamera::Write> expected{{V4L2_CID_BRIGHTNESS, 12, 0},
                                                  {V4L2_CID_AUTO_WHITE_BALANCE, 0, 0},
                                                  {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 4600, 0}};
    EXPECT_EQ(writes(), expected);
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Frequency, 50));
    EXPECT_EQ(facade.propertyValue(0, prop::Frequency), 50);
}

TEST_F(UmockdevCamera, TavelolistPrintsTheCamerasProperties) {
    ProcessOptions options;
    options.unsetEnv = {"TAVELO_SIM_CAMERAS"};
    const auto run = runProcess(TAVELO_LIST_PROGRAM, {}, options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = ordered_json::parse(run.out);
    ASSERT_EQ(out["cameras"].size(), 1u) << run.out;
    const auto& camera = out["cameras"][0];
    EXPECT_EQ(camera["name"], kCard);
    EXPECT_NE(camera["path"].get<std::string>().find("usb"), std::string::npos);
    EXPECT_EQ(camera["configurable"], true);
    const auto& p = camera["properties"];
    ASSERT_EQ(p.size(), 19u);
    EXPECT_EQ(p[1], ordered_json::parse(R"({"number":2,"name":"Brightness","supported":true,"value":0,
        "min":-64,"max":64,"step":1,"autoCapable":false,"auto":false})"));
    EXPECT_EQ(p[2], ordered_json::parse(R"({"number":3,"name":"ColorEnable","supported":false})"));
    EXPECT_EQ(p[4], ordered_json::parse(R"({"number":5,"name":"Exposure","supported":true,"value":250,
        "min":3,"max":2047,"step":1,"autoCapable":true,"auto":true})"));
    EXPECT_EQ(p[11], ordered_json::parse(R"({"number":12,"name":"Roll","supported":false})"));
    EXPECT_EQ(p[15], ordered_json::parse(R"({"number":16,"name":"WhiteBalance","supported":true,"value":4600,
        "min":2800,"max":6500,"step":10,"autoCapable":true,"auto":true})"));
    EXPECT_EQ(p[17], ordered_json::parse(R"({"number":18,"name":"Frequency","supported":true,"value":60})"));
    EXPECT_EQ(p[18], ordered_json::parse(R"({"number":19,"name":"LowLightCompensation","supported":true,"value":0})"));
}

class UmockdevCameraWithoutUdevPath : public UmockdevCamera {
protected:
    void SetUp() override {
        if (!preloadActive())
            GTEST_SKIP() << "umockdev's preload library is not active";
        m_testbed = umockdev_testbed_new();
        ASSERT_TRUE(m_testbed);
        build(false);
    }
};

TEST_F(UmockdevCameraWithoutUdevPath, DevicePathComesFromSysfs) {
    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1);
    EXPECT_EQ(facade.cameraIdentity(0, 2), "pci-0000:00:14.0-usbv2-0:1:1.0-video-index0");
}

} // namespace
} // namespace tavelo::test

// Restarts the program under umockdev's preload library, which must be
// loaded before anything else; AddressSanitizer is told to accept that.
int main(int argc, char** argv) {
    if (!std::getenv("TAVELO_UMOCKDEV_RESTARTED") && std::filesystem::exists(TAVELO_UMOCKDEV_PRELOAD)) {
        std::string preload = TAVELO_UMOCKDEV_PRELOAD;
        if (const char* old = std::getenv("LD_PRELOAD"); old && *old)
            preload += std::string(":") + old;
        std::string asan = "verify_asan_link_order=0";
        if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old)
            asan = std::string(old) + ":" + asan;
        ::setenv("LD_PRELOAD", preload.c_str(), 1);
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
        ::setenv("TAVELO_UMOCKDEV_RESTARTED", "1", 1);
        ::execv("/proc/self/exe", argv);
        // Could not restart: the tests skip.
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
