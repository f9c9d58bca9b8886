// The camera's other controls: their description, keys, checks and order,
// and reading and writing them through the facade on the simulated stack.

#include "camera/OtherControls.h"
#include "camera/CameraControl.h"
#include "camera/sim/SimCameraStack.h"

#include "SimFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace tavelo;
using tavelo::test::SimFile;

namespace {

constexpr const char* kWebcam = "Tavelo Demo Webcam";

// Gives the position of the first camera whose friendly name equals name exactly, or -1 when there
// is none. A caller has to rule out -1 before using the result as an index.
CamIndex indexOf(const CameraControl& facade, const std::string& name) {
    for (CamIndex i = 0; i < facade.cameraCount(); ++i)
        if (facade.cameraIdentity(i, CameraIdentity::FriendlyName) == name)
            return i;
    return -1;
}

// Members are built in declaration order and destroyed in reverse, so file has to stay above
// facade: the stack factory reads file.path() whenever the facade calls it. The factory also
// captures this, so an instance must stay where it was built.
struct SimFacade {
    SimFile file;
    CameraControl facade{[this] { return std::make_unique<SimCameraStack>(file.path().string()); }};
    CamIndex cam = -1;

    // An edit is saved before initCameraList() runs, so the facade lists its cameras from the file
    // as changed.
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

    // The full list ends with the three other controls checked above, so everything in front of
    // the last three has to be a standard one. A new other control in the demo webcam means
    // changing both the names above and this 3.
    const auto all = sim.facade.listControls(sim.cam);
    ASSERT_TRUE(all.ok());
    EXPECT_TRUE(std::all_of(all->begin(), all->end() - 3, [](const DeviceControl& c) { return !isOtherControl(c); }));
}

TEST(OtherControls, WritesAreCheckedAgainstTheDescriptionAndReachTheFile) {
    SimFacade sim;
    ASSERT_GE(sim.cam, 0);
    EXPECT_TRUE(sim.facade.setControlValue(sim.cam, 0x0a046d05, 0).ok());
    // The fallback of -1 differs from the expected 0, so a read that fails cannot pass for the
    // value just written.
    EXPECT_EQ(sim.facade.controlValue(sim.cam, 0x0a046d05).valueOr(-1), 0);
    // The two ways to fail stay apart: a value outside a known control's range (17 is one above
    // the maximum of 16) is refused with a reason, while an id the camera does not list is
    // unavailable, for writing and reading alike.
    const CameraOutcome outside = sim.facade.setControlValue(sim.cam, 0x009a0920, 17);
    EXPECT_TRUE(outside.refused());
    EXPECT_EQ(outside.message(), "Pan, Speed: 17 is outside -16..16");
    EXPECT_EQ(sim.facade.controlValue(sim.cam, 0x009a0920).valueOr(-1), 0) << "nothing written";
    EXPECT_TRUE(sim.facade.setControlValue(sim.cam, 0x12345678, 1).unavailable());
    EXPECT_TRUE(sim.facade.controlValue(sim.cam, 0x12345678).unavailable());
    // The facade's write went to the file on disk, so the test's own copy has to be loaded again
    // before it shows the new value.
    sim.file.load();
    EXPECT_EQ(sim.file.camera(kWebcam)["controls"][0]["value"], 0);
}

// Another program changing one of them is reported as a camera reports it.
TEST(OtherControls, ASimulatedCameraReportsTheirChangesAsEvents) {
    SimFacade sim;
    const auto filter = sim.facade.boundDevice(sim.cam);
    ASSERT_TRUE(filter);
    ASSERT_GE(filter->eventHandle(), 0);
    // Loading, changing and saving the file from the test plays the part of the other program; the
    // facade has no share in this write, so the news can only arrive through the device's events.
    sim.file.load();
    sim.file.camera(kWebcam)["controls"][0]["value"] = 1;
    sim.file.save();
    std::vector<ControlEvent> events;
    // The event arrives some time after the save, so this polls up to 100 times with 20 ms between
    // tries, about two seconds in all, and stops at the first batch that holds anything.
    for (int i = 0; i < 100 && events.empty(); ++i) {
        events = filter->takeEvents();
        if (events.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One change must give exactly one event. The assertion also guards the indexing below, which
    // would read past the end of an empty batch.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, ControlEvent::Kind::Value);
    EXPECT_EQ(events[0].controlId, 0x0a046d05u);
    EXPECT_EQ(events[0].value, 1);
    EXPECT_FALSE(events[0].interface.has_value());
}

} // namespace

namespace {

// Builds a description with just the fields the rules look at first. driverPrivate is worked out
// from the id and not passed in, so a test cannot describe a control whose flag contradicts its
// id; ranges, menus and flags are set afterwards where a test needs them.
DeviceControl control(std::uint32_t id, std::string name, DeviceControl::Type type = DeviceControl::Type::Integer) {
    DeviceControl c;
    c.id = id;
    c.name = std::move(name);
    c.type = type;
    c.driverPrivate = isDriverPrivateControlId(id);
    return c;
}

// A profile key comes from a standard control's id, so a control the kernel
// renamed (the 2021 names of exposure, focus, white balance and pan/tilt)
// keeps its key; a driver's own control is keyed by its name.
TEST(OtherControlKeys, StandardControlsKeepTheirKeyAcrossKernelRenames) {
    struct Case {
        std::uint32_t id;
        const char* oldName;
        const char* newName;
        const char* key;
    } cases[] = {
        {0x009a0901, "Exposure, Auto", "Auto Exposure", "0x009a0901"},
        {0x009a0902, "Exposure (Absolute)", "Exposure Time, Absolute", "0x009a0902"},
        {0x009a0903, "Exposure, Auto Priority", "Exposure, Dynamic Framerate", "0x009a0903"},
        {0x009a090a, "Focus (absolute)", "Focus, Absolute", "0x009a090a"},
        {0x009a090c, "Focus, Auto", "Focus, Automatic Continuous", "0x009a090c"},
        {0x0098090c, "White Balance Temperature, Auto", "White Balance, Automatic", "0x0098090c"},
        {0x009a0904, "Pan (Relative)", "Pan, Relative", "0x009a0904"},
        {0x009a0909, "Tilt (Absolute)", "Tilt, Absolute", "0x009a0909"},
        {0x009a0920, "Pan (Speed)", "Pan, Speed", "0x009a0920"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(isDriverPrivateControlId(c.id)) << c.newName;
        EXPECT_EQ(controlKey(control(c.id, c.oldName)), c.key) << c.oldName;
        EXPECT_EQ(controlKey(control(c.id, c.newName)), c.key) << c.newName;
        // A profile saved under the old kernel finds the renamed control.
        const std::vector<DeviceControl> renamed{control(c.id, c.newName)};
        // The result is compared by address: controlWithKey() answers with a pointer into the list
        // it was given, so the list has to outlive the pointer.
        EXPECT_EQ(controlWithKey(renamed, controlKey(control(c.id, c.oldName))), &renamed.front()) << c.newName;
    }
}

// The key is "private." and the name in lower case, with each run of other characters turned into
// one underscore and none left at either end. "  Zoom -- Speed (raw)" loses its leading blanks, "
// -- " and " (" become single underscores, and the closing bracket leaves nothing, which gives
// zoom_speed_raw.
TEST(OtherControlKeys, DriversOwnControlsAreKeyedByTheirName) {
    struct Case {
        std::uint32_t id;
        const char* name;
        const char* key;
    } cases[] = {
        {0x0a046d05, "LED1 Mode", "private.led1_mode"},                        // a UVC extension unit's mapping
        {0x00981901, "Vertical Flip, Sensor", "private.vertical_flip_sensor"}, // past the user class's standard ids
        {0x08000003, "  Zoom -- Speed (raw)", "private.zoom_speed_raw"},       // the old private base
        {0x009a1002, "Änderung 2", "private.nderung_2"},                       // letters beyond ASCII are dropped
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(isDriverPrivateControlId(c.id)) << c.name;
        EXPECT_EQ(controlKey(control(c.id, c.name)), c.key) << c.name;
    }
    // findControl() takes a name, a key or a hexadecimal id, and letter case matters in none of
    // them. The id is compared as a number: 0x9A0910 without its leading zeros still finds
    // 0x009a0910. Text that matches nothing gives nullptr.
    const std::vector<DeviceControl> listed{control(0x0a046d05, "LED1 Mode"), control(0x009a0910, "Privacy")};
    EXPECT_EQ(findControl(listed, "led1 mode"), &listed[0]);
    EXPECT_EQ(findControl(listed, "PRIVATE.LED1_MODE"), &listed[0]);
    EXPECT_EQ(findControl(listed, "0x9A0910"), &listed[1]);
    EXPECT_EQ(findControl(listed, "LED2 Mode"), nullptr);
}

TEST(OtherControlRules, WhatAProfileKeepsAndWhatMayBeWritten) {
    using T = DeviceControl::Type;
    auto menu = control(0x0a046d05, "LED1 Mode", T::Menu);
    menu.max = 3;
    menu.menu = {{0, "Off"}, {1, "On"}, {3, "Auto"}}; // 2 is a hole
    auto speed = control(0x009a0920, "Pan, Speed");
    speed.min = -16;
    speed.max = 16;
    auto wide = control(0x00981902, "Pixel Rate", T::Integer64);
    wide.min = 0;
    wide.max = 8'000'000'000LL;
    // The copies below keep the name and range of speed and differ from it in one flag, so a
    // different answer can only come from that flag.
    auto readOnly = speed;
    readOnly.readOnly = true;
    auto volatileOne = speed;
    volatileOne.volatileValue = true;
    auto relative = speed;
    relative.writeOnly = true;
    const auto button = control(0x009a0906, "Pan, Reset", T::Button);
    const auto text = control(0x00981905, "Station", T::String);

    // Being saved and being writable are separate questions. The volatile control, the write-only
    // one and the button accept a value but stay out of profiles. The range is checked before the
    // menu items: 4 is reported as outside 0..3, while 2 is inside the range and fails only
    // because the menu has no such item.
    struct Case {
        const DeviceControl* control;
        bool saved;
        std::int64_t value;
        const char* problem; // nullptr: may be written
    } cases[] = {
        {&menu, true, 3, nullptr},
        {&menu, true, 2, "LED1 Mode: 2 is not one of its menu items"},
        {&menu, true, 4, "LED1 Mode: 4 is outside 0..3"},
        {&speed, true, -16, nullptr},
        {&speed, true, 17, "Pan, Speed: 17 is outside -16..16"},
        {&wide, true, 7'999'999'999LL, nullptr},
        {&wide, true, 8'000'000'001LL, "Pixel Rate: 8000000001 is outside 0..8000000000"},
        {&readOnly, false, 0, "Pan, Speed is read-only"},
        {&volatileOne, false, 0, nullptr},
        {&relative, false, 5, nullptr},
        {&button, false, 1, nullptr},
        {&text, false, 0, "Station has no number to set"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSavedInProfiles(*c.control), c.saved) << c.control->name;
        const auto problem = valueProblem(*c.control, c.value);
        // Both sides turn "no problem" into the same text, because a null pointer cannot be
        // compared as a string, and a mismatch then prints readably.
        EXPECT_EQ(problem.value_or("(none)"), c.problem ? c.problem : "(none)") << c.control->name << " " << c.value;
    }
}

TEST(OtherControlRules, NumbersAsProfilesAndTheCommandLineWriteThem) {
    // The whole text has to be a number: trailing letters, a fraction, a second sign or a prefix
    // without digits give no value. One past the largest 64-bit number is rejected too, not
    // wrapped or cut to the limit.
    const std::pair<const char*, std::optional<std::int64_t>> cases[] = {
        {"12", 12},
        {"-7", -7},
        {"0x1F", 31},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"9223372036854775808", std::nullopt},
        {"", std::nullopt},
        {"1.5", std::nullopt},
        {"12abc", std::nullopt},
        {"--1", std::nullopt},
        {"0x", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseControlNumber(text), value) << text;
}

// A control names its master by id in governedBy, and writeOrder() moves the master in front of
// it.
TEST(OtherControlRules, AutoMastersAreWrittenBeforeTheControlsTheyGovern) {
    auto led = control(0x0a046d06, "LED Brightness");
    led.governedBy = 0x0a046d10;
    auto ledAuto = control(0x0a046d10, "LED Auto", DeviceControl::Type::Boolean);
    auto red = control(0x0098090e, "Red Balance");
    red.governedBy = 0x0098090c; // a master not among them: order kept
    const auto privacy = control(0x009a0910, "Privacy", DeviceControl::Type::Boolean);
    const auto names = [](const std::vector<const DeviceControl*>& order) {
        std::vector<std::string> out;
        for (const DeviceControl* c : order)
            out.push_back(c->name);
        return out;
    };
    // LED Auto comes in last and moves to just before LED Brightness; the rest keep their places.
    EXPECT_EQ(names(writeOrder({&led, &red, &privacy, &ledAuto})),
              (std::vector<std::string>{"LED Auto", "LED Brightness", "Red Balance", "Privacy"}));
    // Here the master already stands before its control, so the order comes back as it was given.
    EXPECT_EQ(names(writeOrder({&privacy, &ledAuto, &led})),
              (std::vector<std::string>{"Privacy", "LED Auto", "LED Brightness"}));
}

} // namespace
