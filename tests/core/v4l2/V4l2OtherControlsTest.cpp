// The V4L2 camera's other controls: which listed controls they are and what
// the listing tells of each; reading and writing them through the facade.

#include "camera/OtherControls.h"

#include "FakeV4l2.h"
#include "V4l2Rig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Builds a fake webcam with controls of many kinds, has the facade list them and checks both the
// listing and what reads and writes do to the camera. Each test follows the same path: a rig takes
// a camera, the camera is shaped, init() runs, and the facade is asked about device 0. The camera
// object is shared with the rig, so a test can look into its stored values and its log of writes
// after a call.
constexpr char kPort[] = "pci-0000:00:14.0-usb-0:1:1.0";

// Returns a reference into the caller's vector, so the list must outlive its use.
const DeviceControl& find(const std::vector<DeviceControl>& controls, std::uint32_t id) {
    const auto it = std::find_if(controls.begin(), controls.end(), [&](const DeviceControl& c) { return c.id == id; });
    // Throwing turns a missing control into a failed test instead of a read past the end.
    if (it == controls.end())
        throw std::runtime_error("control missing");
    return *it;
}

// A webcam with the nineteen's controls and others of every kind.
std::shared_ptr<FakeCamera> webcamWithOthers() {
    auto camera = uvcWebcam(0, kPort);
    auto led = fakeControl(0x0a046d05, "LED1 Mode", V4L2_CTRL_TYPE_MENU, 0, 3, 1, 3);
    // The range 0..3 has a hole at 2, although a text for 2 exists below. A menu built from the
    // range or from the texts would wrongly show "Blink".
    led.offered = {0, 1, 3};
    led.texts = {{0, "Off"}, {1, "On"}, {2, "Blink"}, {3, "Auto"}};
    camera->add(led);
    auto red = fakeControl(V4L2_CID_RED_BALANCE, "Red Balance", V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 128);
    red.master = V4L2_CID_AUTO_WHITE_BALANCE;
    // Red balance can be set only while automatic white balance is 0. The webcam starts with it
    // on, so the listing must show this control as inactive.
    red.manualWhen = {0};
    camera->add(red);
    auto relative = fakeControl(V4L2_CID_PAN_RELATIVE, "Pan, Relative", V4L2_CTRL_TYPE_INTEGER, -4, 4, 1, 0);
    relative.flags = V4L2_CTRL_FLAG_WRITE_ONLY;
    camera->add(relative);
    camera->add(fakeControl(V4L2_CID_PAN_RESET, "Pan, Reset", V4L2_CTRL_TYPE_BUTTON, 0, 0, 0, 0));
    // The maximum does not fit in 32 bits, so a value narrowed on its way through the facade would
    // show.
    camera->add(fakeControl(0x00981901, "Pixel Rate", V4L2_CTRL_TYPE_INTEGER64, 0, 8'000'000'000LL, 1, 0));
    auto gainLevel = fakeControl(0x00981902, "Analogue Gain Level", V4L2_CTRL_TYPE_INTEGER, 0, 63, 1, 7);
    gainLevel.flags = V4L2_CTRL_FLAG_VOLATILE | V4L2_CTRL_FLAG_READ_ONLY;
    camera->add(gainLevel);
    auto scene = fakeControl(V4L2_CID_SCENE_MODE, "Scene Mode", V4L2_CTRL_TYPE_MENU, 0, 2, 1, 0);
    scene.flags = V4L2_CTRL_FLAG_UPDATE;
    scene.texts = {{0, "None"}, {1, "Backlight"}, {2, "Beach/Snow"}};
    camera->add(scene);
    return camera;
}

TEST(V4l2OtherControls, AreTheListedControlsBeyondTheNineteenWithWhatTheDriverSays) {
    V4l2Rig rig;
    auto camera = rig.add(webcamWithOthers());
    rig.init();
    const auto others = rig.facade.otherControls(0);
    ASSERT_TRUE(others.ok()) << others.message();
    std::vector<std::string> names;
    for (const DeviceControl& c : *others)
        names.push_back(c.name);
    // The order follows the ids, not the order of adding: the LED menu was added first but has the
    // highest id, 0x0a046d05, and comes last.
    EXPECT_EQ(names, (std::vector<std::string>{"Red Balance", "Pixel Rate", "Analogue Gain Level", "Pan, Relative",
                                               "Pan, Reset", "Scene Mode", "LED1 Mode"}))
        << "in the driver's order; no value or AUTO control of the nineteen";

    const auto& led = find(*others, 0x0a046d05);
    EXPECT_EQ(led.menu, (std::vector<std::pair<std::int64_t, std::string>>{{0, "Off"}, {1, "On"}, {3, "Auto"}}))
        << "the hole left out";
    EXPECT_TRUE(led.driverPrivate);
    // A driver-private control is keyed by its name in lower case with underscores, the others by
    // their id as eight hex digits, as for red balance below.
    EXPECT_EQ(controlKey(led), "private.led1_mode");
    const auto& red = find(*others, V4L2_CID_RED_BALANCE);
    EXPECT_TRUE(red.inactive);
    EXPECT_EQ(red.governedBy, static_cast<std::uint32_t>(V4L2_CID_AUTO_WHITE_BALANCE));
    EXPECT_EQ(red.governedByName, "White Balance, Automatic");
    EXPECT_EQ(controlKey(red), "0x0098090e");
    EXPECT_EQ(find(*others, 0x00981901).max, 8'000'000'000LL);
    EXPECT_EQ(find(*others, 0x00981901).type, DeviceControl::Type::Integer64);
    EXPECT_TRUE(find(*others, 0x00981902).volatileValue);
    EXPECT_TRUE(find(*others, V4L2_CID_SCENE_MODE).updatesOthers);
    EXPECT_TRUE(find(*others, V4L2_CID_PAN_RELATIVE).writeOnly);
    EXPECT_EQ(find(*others, V4L2_CID_PAN_RESET).type, DeviceControl::Type::Button);

    const auto all = rig.facade.listControls(0);
    ASSERT_TRUE(all.ok());
    // The full list also holds the nineteen's controls. An AUTO switch carries the catalogue
    // number of the setting it switches.
    EXPECT_EQ(find(*all, V4L2_CID_EXPOSURE_AUTO).catalogueNumber, prop::Exposure) << "an AUTO companion";
    EXPECT_EQ(find(*all, V4L2_CID_BRIGHTNESS).catalogueNumber, prop::Brightness);
    EXPECT_EQ(find(*all, V4L2_CID_EXPOSURE_ABSOLUTE).governedByName, "Auto Exposure");
}

// The colour-effects menu serves ColorEnable only where it offers both
// items the setting uses; otherwise it is one of the other controls.
TEST(V4l2OtherControls, ColourEffectsAreAnOtherControlWhereTheyDoNotServeColorEnable) {
    for (const bool withBlackAndWhite : {true, false}) {
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPort));
        auto effects = fakeControl(V4L2_CID_COLORFX, "Color Effects", V4L2_CTRL_TYPE_MENU, 0, 2, 1, 0);
        // Item 1 decides: {0, 1, 2} serves ColorEnable and is not listed, while {0, 2} lacks black
        // and white and is listed.
        effects.offered = withBlackAndWhite ? std::set<std::int64_t>{0, 1, 2} : std::set<std::int64_t>{0, 2};
        effects.texts = {{0, "None"}, {1, "Black & White"}, {2, "Sepia"}};
        camera->add(effects);
        rig.init();
        const auto others = rig.facade.otherControls(0);
        ASSERT_TRUE(others.ok());
        const bool listed = std::any_of(others->begin(), others->end(),
                                        [](const DeviceControl& c) { return c.id == V4L2_CID_COLORFX; });
        EXPECT_EQ(listed, !withBlackAndWhite);
    }
}

// An AUTO switch whose setting the camera lacks (white balance, automatic
// with red and blue balance instead of a temperature) is another control.
TEST(V4l2OtherControls, AnAutoSwitchWithoutItsSettingsValueIsAnOtherControl) {
    V4l2Rig rig;
    auto camera = rig.add(webcamWithOthers());
    // Must happen before init(). The switch then has no temperature to serve, but it still governs
    // red balance.
    camera->controls.erase(V4L2_CID_WHITE_BALANCE_TEMPERATURE);
    rig.init();
    const auto others = rig.facade.otherControls(0);
    ASSERT_TRUE(others.ok());
    EXPECT_EQ(find(*others, V4L2_CID_AUTO_WHITE_BALANCE).name, "White Balance, Automatic");
    EXPECT_EQ(find(*others, V4L2_CID_RED_BALANCE).governedByName, "White Balance, Automatic");
    // The temporary list lives until the end of this expression, long enough for the reference
    // that find() returns.
    EXPECT_EQ(find(*rig.facade.listControls(0), V4L2_CID_EXPOSURE_AUTO).catalogueNumber, prop::Exposure);
}

TEST(V4l2OtherControls, AreReadAndWrittenThroughTheFacadeAndCheckedFirst) {
    V4l2Rig rig;
    auto camera = rig.add(webcamWithOthers());
    rig.init();
    camera->writes.clear();
    EXPECT_TRUE(rig.facade.setControlValue(0, 0x00981901, 7'000'000'001LL).ok());
    EXPECT_EQ(camera->controls[0x00981901].value, 7'000'000'001LL);
    // The fallback -1 lies outside the control's range, so a failed read cannot pass for the
    // value.
    EXPECT_EQ(rig.facade.controlValue(0, 0x00981901).valueOr(-1), 7'000'000'001LL);
    EXPECT_TRUE(rig.facade.setControlValue(0, 0x0a046d05, 0).ok());
    EXPECT_EQ(rig.facade.controlValue(0, 0x0a046d05).valueOr(-1), 0);
    // Clears the successful writes above, so that the emptiness check below covers just the two
    // refused ones.
    camera->writes.clear();
    // 2 lies within 0..3 but is the hole in the menu, so a check of the range alone would let it
    // through.
    const CameraOutcome hole = rig.facade.setControlValue(0, 0x0a046d05, 2);
    EXPECT_TRUE(hole.refused());
    EXPECT_EQ(hole.message(), "LED1 Mode: 2 is not one of its menu items");
    EXPECT_TRUE(rig.facade.setControlValue(0, 0x00981902, 1).refused()) << "read-only";
    EXPECT_TRUE(camera->writes.empty()) << "nothing reaches the driver";
    // An id the camera does not have is reported as unavailable, which callers can tell apart from
    // a refused value.
    EXPECT_TRUE(rig.facade.controlValue(0, 0x0a046dff).unavailable());
}

} // namespace
