#include "camera/sim/SimCameraStack.h"
#include "camera/DeviceLayer.h"

#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavelo;
using tavelo::test::readFile;
using tavelo::test::SimFile;
using tavelo::test::writeFile;

namespace {

std::size_t deviceCount(SimCameraStack& stack) {
    std::vector<std::unique_ptr<DeviceMoniker>> devices;
    stack.enumerateVideoInputs(devices);
    return devices.size();
}

TEST(SimCameraStack, MalformedFileIsReportedWithItsPositionAndOffersNoCameras) {
    SimFile file;
    const std::string broken = "{\"cameras\": [ {\"name\": \"x\",, } ]}";
    writeFile(file.path(), broken);
    testing::internal::CaptureStderr();
    SimCameraStack stack(file.path().string());
    EXPECT_EQ(deviceCount(stack), 0u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr(file.path().string()));
    EXPECT_THAT(err, testing::HasSubstr("column"));
    EXPECT_EQ(readFile(file.path()), broken) << "a file that could not be parsed is never written";

    testing::internal::CaptureStderr();
    writeFile(file.path(), R"({"cameras": {"name": "not a list"}})");
    EXPECT_EQ(deviceCount(stack), 0u);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("\"cameras\""));
}

TEST(SimCameraStack, ReloadsWhatAnotherProgramChanged) {
    SimFile file;
    DeviceLayer camera(std::make_unique<SimCameraStack>(file.path().string()));
    camera.setDeviceName("Tavelo Demo Webcam");
    const auto& brightness = *catalogueEntry(prop::Brightness);
    EXPECT_EQ(camera.value(brightness), 128);
    file.property("Tavelo Demo Webcam", "Brightness")["value"] = 77;
    file.save();
    EXPECT_EQ(camera.value(brightness), 77);

    // A camera plugged in later is listed by the next enumeration.
    file.doc()["cameras"][3]["path"] = R"(\\?\usb#vid_9&pid_9#plugged)";
    file.save();
    EXPECT_EQ(camera.devices().size(), 4u);
}

TEST(SimCameraStack, WritesBackOnlySuccessfulWritesAndKeepsUnknownKeys) {
    SimFile file;
    file.camera("Tavelo Demo Webcam")["note"] = "kept";
    file.save();
    DeviceLayer camera(std::make_unique<SimCameraStack>(file.path().string()));
    camera.setDeviceName("Tavelo Demo Webcam");
    const auto& brightness = *catalogueEntry(prop::Brightness);
    EXPECT_THROW(camera.setValue(brightness, 256), DriverCallError);
    try {
        camera.setValue(brightness, -1);
    } catch (const DriverCallError& e) {
        EXPECT_EQ(e.code(), hr::InvalidArg);
    }
    file.load();
    EXPECT_EQ(file.property("Tavelo Demo Webcam", "Brightness")["value"], 128);
    camera.setValue(brightness, 200);
    file.load();
    EXPECT_EQ(file.property("Tavelo Demo Webcam", "Brightness")["value"], 200);
    EXPECT_EQ(file.camera("Tavelo Demo Webcam")["note"], "kept");

    file.property("Tavelo Demo Webcam", "Brightness")["set_error"] = "0x800700AA";
    file.save();
    try {
        camera.setValue(brightness, 10);
        FAIL();
    } catch (const DriverCallError& e) {
        EXPECT_EQ(e.code(), hr::Busy);
    }
}

TEST(SimCameraStack, MissingPropertyIsUnsupportedAndMissingFileOffersNothing) {
    SimFile file;
    DeviceLayer camera(std::make_unique<SimCameraStack>(file.path().string()));
    camera.setDeviceName("Tavelo Demo Webcam");
    EXPECT_FALSE(camera.supported(*catalogueEntry(prop::Pan)));
    try {
        camera.value(*catalogueEntry(prop::Pan));
        FAIL();
    } catch (const DriverCallError& e) {
        EXPECT_EQ(e.code(), hr::PropIdUnsupported);
    }
    testing::internal::CaptureStderr();
    SimCameraStack missing((file.dir() / "absent.json").string());
    EXPECT_EQ(deviceCount(missing), 0u);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("absent.json"));
}

} // namespace

namespace {

// A listed camera that cannot be used carries its problem text into the
// camera list, as a real camera without permission does.
TEST(SimCameraStack, ProblemTextReachesTheCameraList) {
    SimFile file;
    file.camera("Tavelo Demo Webcam")["problem"] = "No permission to open /dev/video0";
    file.save();
    DeviceLayer camera(std::make_unique<SimCameraStack>(file.path().string()));
    bool seen = false;
    for (const auto& device : camera.devices()) {
        if (device.name == "Tavelo Demo Webcam") {
            EXPECT_EQ(device.problem, "No permission to open /dev/video0");
            seen = true;
        } else {
            EXPECT_TRUE(device.problem.empty()) << device.name;
        }
    }
    EXPECT_TRUE(seen);
}

} // namespace
