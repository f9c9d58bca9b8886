// The V4L2 stack through the real open() / ioctl() path: a umockdev testbed
// stands in for one UVC webcam (its capture node and metadata twin, with USB
// parents in sysfs and udev properties). The ioctls reach the same control
// model the unit tests use. Runs only under umockdev's preload library; the
// test program restarts itself with it.

#include "CameraResultTesting.h"
#include "Process.h"
#include "UmockdevWebcam.h"

#include "camera/CameraControl.h"
#include "camera/v4l2/SystemNodeSource.h"
#include "camera/v4l2/V4l2CameraStack.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace tavelo::test {
namespace {

using nlohmann::ordered_json;

// Each test gets a testbed of its own through m_webcam, so controls changed in one test do not
// reach the next. start() is apart from SetUp() so that a derived fixture can build the same
// webcam without its udev properties.
class UmockdevCamera : public ::testing::Test {
protected:
    static constexpr const char* kCard = UmockdevWebcam::kCard;
    static constexpr const char* kIdPath = UmockdevWebcam::kIdPath;

    void SetUp() override { start(true); }

    void start(bool udevPath) {
        // The skip returns from start() before a testbed exists. As this runs within SetUp(),
        // gtest then leaves out the test body, so the bodies can use m_webcam without checking it.
        if (!umockdevPreloadActive())
            GTEST_SKIP() << "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not "
                            "active, so the real open()/ioctl() path cannot be emulated here";
        m_webcam = std::make_unique<UmockdevWebcam>(udevPath);
        // The constructor does not throw for a testbed it could not build; it leaves a text in
        // error(). A fatal failure here also keeps the body from running on half a camera.
        ASSERT_EQ(m_webcam->error(), "");
    }

    std::vector<FakeCamera::Write> writes() { return m_webcam->writes(); }

    std::unique_ptr<UmockdevWebcam> m_webcam;
};

TEST_F(UmockdevCamera, ListsTheWebcamOnceWithItsPortAsDevicePath) {
    V4l2CameraStack stack(std::make_shared<SystemNodeSource>());
    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1) << "the metadata node is not a camera of its own";
    EXPECT_EQ(facade.cameraIdentity(0, CameraIdentity::FriendlyName), kCard);
    // The expected path is the udev ID_PATH followed by the capture node's index attribute, 0, as
    // UmockdevWebcam::devicePath() composes it.
    EXPECT_EQ(facade.cameraIdentity(0, CameraIdentity::DevicePath), std::string(kIdPath) + "-video-index0");
    EXPECT_EQ(facade.cameraIdentity(0, CameraIdentity::Description), "uvcvideo: Tavelo Tavelo Test Webcam (046d:0825)");
}

TEST_F(UmockdevCamera, ReadsAndWritesThroughIoctl) {
    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    // An empty hook, so that waits passed to it cost the test no time.
    facade.setSleepHook([](std::chrono::milliseconds) {});
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1);
    EXPECT_EQ(valueOf(facade.isPropertySupported(0, prop::Brightness)), true);
    EXPECT_EQ(valueOf(facade.isPropertySupported(0, prop::Roll)), false);
    const auto brightness = facade.propertyRange(0, prop::Brightness);
    ASSERT_TRUE(brightness.ok());
    EXPECT_EQ(brightness->max, 64);
    EXPECT_EQ(valueOf(facade.propertyAuto(0, prop::WhiteBalance)), true);

    EXPECT_TRUE(facade.setPropertyValue(0, prop::Brightness, 12).ok());
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Brightness)), 12);
    EXPECT_TRUE(facade.setPropertyAuto(0, prop::WhiteBalance, false).ok());
    EXPECT_EQ(valueOf(facade.propertyAuto(0, prop::WhiteBalance)), false);
    // The vectors compare element by element, so order counts. Two facade calls give three writes:
    // turning automatic white balance off is followed by a write of the temperature, 4600.
    const std::vector<FakeCamera::Write> expected{{V4L2_CID_BRIGHTNESS, 12, 0},
                                                  {V4L2_CID_AUTO_WHITE_BALANCE, 0, 0},
                                                  {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 4600, 0}};
    EXPECT_EQ(writes(), expected);
    // Comes after the comparison of writes, so what this call writes need not appear in the
    // expected list.
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Frequency, 50).ok());
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Frequency)), 50);
}

// The settings dialog's list through the real ioctls: a 64-bit value read
// whole through value64, a string through a buffer of its maximum + 1.
TEST_F(UmockdevCamera, ListsWideAndStringControlsThroughIoctl) {
    // The value must not fit in 32 bits: cut to its low half, 10000000007 would read as
    // 1410065415. Both controls are added before initCameraList(), so the camera already has them
    // when it is opened.
    m_webcam->addControl(fakeControl(V4L2_CID_PIXEL_RATE, "Pixel Rate", V4L2_CTRL_TYPE_INTEGER64, 0,
                                     std::int64_t{1} << 40, 1, 10000000007));
    // With a maximum of 32 the buffer has 33 bytes, more than the 16 characters of the text need,
    // so the exact comparison below also shows that the text ends where it should.
    FakeControl name = fakeControl(0x0a046d11, "Station Name", V4L2_CTRL_TYPE_STRING, 0, 32, 1, 0);
    name.text = "Front desk, left";
    m_webcam->addControl(name);
    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1);
    auto filter = facade.boundDevice(0);
    ASSERT_TRUE(filter);
    std::vector<DeviceControl> controls;
    ASSERT_EQ(filter->listControls(controls), hr::Ok);
    std::map<std::uint32_t, DeviceControl> byId;
    for (const auto& c : controls)
        byId[c.id] = c;
    // The count is asserted first because operator[] would insert a default control for a missing
    // id and hide its absence behind a wrong value.
    ASSERT_EQ(byId.count(V4L2_CID_PIXEL_RATE), 1u);
    EXPECT_EQ(byId[V4L2_CID_PIXEL_RATE].type, DeviceControl::Type::Integer64);
    EXPECT_EQ(byId[V4L2_CID_PIXEL_RATE].value, 10000000007);
    EXPECT_EQ(byId[V4L2_CID_PIXEL_RATE].max, std::int64_t{1} << 40);
    ASSERT_EQ(byId.count(0x0a046d11), 1u);
    EXPECT_EQ(byId[0x0a046d11].type, DeviceControl::Type::String);
    EXPECT_EQ(byId[0x0a046d11].text, "Front desk, left");
    EXPECT_EQ(byId[V4L2_CID_BRIGHTNESS].value, 0);
    EXPECT_EQ(byId[V4L2_CID_CONTRAST].value, 32);
}

// The list program is a process of its own and must see the same testbed as this one, so it
// depends on the environment it inherits; one variable is taken out of that.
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
    // The array is ordered by property number, from 1, so p[15] is number 16. An unsupported
    // property has just number, name and supported; Frequency and LowLightCompensation have a
    // value but no range or automatic fields.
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

// Replaces the base SetUp() rather than extending it, so one testbed is built, with no ID_PATH on
// its nodes.
class UmockdevCameraWithoutUdevPath : public UmockdevCamera {
protected:
    void SetUp() override { start(false); }
};

TEST_F(UmockdevCameraWithoutUdevPath, DevicePathComesFromSysfs) {
    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1);
    // Pieced together from the sysfs records of build(): the controller 0000:00:14.0, usbv2 for
    // the root hub's version 2.00, then 1:1.0 from the interface 1-1:1.0. The ID_PATH route has no
    // v2, so the two sources can be told apart.
    EXPECT_EQ(facade.cameraIdentity(0, CameraIdentity::DevicePath), "pci-0000:00:14.0-usbv2-0:1:1.0-video-index0");
}

} // namespace
} // namespace tavelo::test

int main(int argc, char** argv) {
    // Must come before InitGoogleTest(), which removes the flags it knows from argv; the restarted
    // program needs them all. When a restart happens this call does not return.
    tavelo::test::restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
