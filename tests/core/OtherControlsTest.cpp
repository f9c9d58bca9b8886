// The camera's other controls: their description, keys, checks and order,
// and reading and writing them through the facade on the simulated stack.

#include "camera/OtherControls.h"
#include "camera/CameraControl.h"
#include "camera/sim/SimCameraStack.h"

#include "SimFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavelo;
using tavelo::test::SimFile;

namespace {

constexpr const char* kWebcam = "Tavelo Demo Webcam";

CamIndex indexOf(const CameraControl& facade, const std::string& name) {
    for (CamIndex i = 0; i < facade.cameraCount(); ++i)
        if (facade.cameraIdentity(i, CameraIdentity::FriendlyName) == name)
            return i;
    return -1;
}

struct SimFacade {
    SimFile file;
    CameraControl facade{[this] { return std::make_unique<SimCameraStack>(file.path().string()); }};
    CamIndex cam = -1;

    explicit SimFacade(const std::function<void(SimFile&)>& edit = {}) {
        if (edit) {
            edit(file);
            file.save();
        }
        facade.initCameraList();
        cam = indexOf(facade, kWebcam);
    }
};

TEST(OtherControls, DemoWebcamListsItsOtherControlsAfterTheNineteen) {
    SimFacade sim;
    ASSERT_GE(sim.cam, 0);
    const auto others = sim.facade.otherControls(sim.cam);
    ASSERT_TRUE(others.ok()) << others.message();
    std::vector<std::string> names;
    for (const DeviceControl& control : *others)
        names.push_back(control.name);
    EXPECT_EQ(names, (std::vector<std::string>{"LED1 Mode", "Privacy", "Pan, Speed"}));
    const DeviceControl& led = others->front();
    EXPECT_EQ(led.type, DeviceControl::Type::Menu);
    EXPECT_TRUE(led.driverPrivate);
    EXPECT_EQ(led.menu.size(), 4u);
    EXPECT_FALSE(others->at(1).driverPrivate);

    const auto all = sim.facade.listControls(sim.cam);
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(std::all_of(all->begin(), all->end() - 3, [](const DeviceControl& c) { return !isOtherControl(c); }));
}

TEST(OtherControls, WritesAreCheckedAgainstTheDescriptionAndReachTheFile) {
    SimFacade sim;
    ASSERT_GE(sim.cam, 0);
    EXPECT_TRUE(sim.facade.setControlValue(sim.cam, 0x0a046d05, 0).ok());
    EXPECT_EQ(sim.facade.controlValue(sim.cam, 0x0a046d05).valueOr(-1), 0);
    const CameraOutcome outside = sim.facade.setControlValue(sim.cam, 0x009a0920, 17);
    EXPECT_TRUE(outside.refused());
    EXPECT_EQ(outside.message(), "Pan, Speed: 17 is outside -16..16");
    EXPECT_EQ(sim.facade.controlValue(sim.cam, 0x009a0920).valueOr(-1), 0) << "nothing written";
    EXPECT_TRUE(sim.facade.setControlValue(sim.cam, 0x12345678, 1).unavailable());
    EXPECT_TRUE(sim.facade.controlValue(sim.cam, 0x12345678).unavailable());
    sim.file.load();
    EXPECT_EQ(sim.file.camera(kWebcam)["controls"][0]["value"], 0);
}

} // namespace
