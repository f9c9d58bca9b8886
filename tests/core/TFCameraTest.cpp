#include "camera/TFCamera.h"
#include "camera/sim/SimCameraStack.h"
#include "system/ProgramArgs.h"
#include "system/Trace.h"

#include "FakeCameraStack.h"
#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavelo;
using tavelo::test::FakeCameraStack;
using tavelo::test::FakeDevice;
using tavelo::test::SimFile;
using testing::ElementsAre;

namespace {

const std::string kPtz = "Tavelo Demo PTZ Pro";
const std::string kWebcam = "Tavelo Demo Webcam";

// An empty name leaves FriendlyName out of the bag altogether, which is how a test gets an unnamed
// device. DevicePath is stored even when empty, so a test that needs it missing must erase it
// afterwards.
FakeDevice device(const std::string& name, const std::string& path) {
    FakeDevice d;
    if (!name.empty())
        d.bag["FriendlyName"] = name;
    d.bag["DevicePath"] = path;
    d.bag["Description"] = "desc of " + name;
    return d;
}

// Sets the program arguments and the trace sink for one scope. Both are global, so the destructor
// resets them for the tests that follow. The sink holds a pointer to this object and writes to its
// lines, so it must be removed before the object goes away.
class TraceCapture {
public:
    explicit TraceCapture(std::vector<std::string> args) {
        setProgramArgs(std::move(args));
        setTraceSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~TraceCapture() {
        setTraceSink({});
        setProgramArgs(std::vector<std::string>{});
    }
    std::vector<std::string> lines;
};

// Keeps the list's order, so that ElementsAre checks the order of enumeration as well as the
// names.
std::vector<std::string> names(const TFVideoCaptureDevices& list) {
    std::vector<std::string> out;
    for (const auto& d : list)
        out.push_back(d.Name);
    return out;
}

// The path test is case-sensitive and looks for "usb" or "display#int". A and C contain one of
// them in lower case; B and E have the same words in capitals and are dropped, and D has neither.
TEST(TFCameraDevices, KeepsOnlyLowercaseUsbAndIntegratedDisplayPaths) {
    TFCamera camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{
        device("A", R"(\\?\usb#vid_1&pid_2#x)"),
        device("B", R"(\\?\USB#VID_1&PID_3#x)"),
        device("C", R"(\\?\display#int3470#x)"),
        device("D", R"(\\?\root#image#0000)"),
        device("E", R"(\\?\DISPLAY#INT3470#x)"),
    }));
    EXPECT_THAT(names(camera.Devices()), ElementsAre("A", "C"));
}

// A device is skipped when its bag does not open or has no path, but a missing name is accepted
// and reads as "". The two Twins share a name and stay separate entries, told apart by their
// paths.
TEST(TFCameraDevices, SkipsDevicesWithoutBagOrPathAndKeepsSameNamedOnesApart) {
    auto noPath = device("NoPath", "");
    noPath.bag.erase("DevicePath");
    auto noBag = device("NoBag", "usb#1");
    noBag.bagOpens = false;
    auto unnamed = device("", "usb#unnamed");
    TFCamera camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{
        noPath, noBag, device("Twin", "usb#1"), device("Twin", "usb#2"), unnamed}));
    const auto list = camera.Devices();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Path, "usb#1");
    EXPECT_EQ(list[1].Path, "usb#2");
    EXPECT_EQ(list[1].Name, "Twin");
    EXPECT_EQ(list[2].Name, "");
    EXPECT_EQ(list[2].Path, "usb#unnamed");
}

// One device throws while its path is read, another only at its description, by which time the
// path has already passed the filter. Neither may end up in the list or take Good1 with it.
// Broken0 covers a failure while the list is still empty.
TEST(TFCameraDevices, AFailingDeviceNeverRemovesOneAcceptedBefore) {
    auto brokenBeforeAccept = device("Broken1", "usb#b1");
    brokenBeforeAccept.throwOnPath = true;
    auto brokenAfterAccept = device("Broken2", "usb#b2");
    brokenAfterAccept.throwOnDescription = true;
    auto firstBroken = device("Broken0", "usb#b0");
    firstBroken.throwOnPath = true;
    TFCamera camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{
        firstBroken, device("Good1", "usb#g1"), brokenBeforeAccept, brokenAfterAccept, device("Good2", "usb#g2")}));
    EXPECT_THAT(names(camera.Devices()), ElementsAre("Good1", "Good2"));
}

TEST(TFCameraDevices, EmptyMachineTracesOnlyTheEntryLine) {
    TraceCapture trace({"-trace"});
    TFCamera camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{}));
    EXPECT_TRUE(camera.Devices().empty());
    EXPECT_THAT(trace.lines, ElementsAre("---------------> TBrennCamera Entered GetDevices"));

    trace.lines.clear();
    // With hr::Fail given to the fake, the list stays empty although a device exists, and the
    // trace stops after the entry line just as it does with no devices.
    TFCamera broken(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{device("A", "usb#1")}, hr::Fail));
    EXPECT_TRUE(broken.Devices().empty());
    EXPECT_THAT(trace.lines, ElementsAre("---------------> TBrennCamera Entered GetDevices"));
}

// ItemIndex is traced at the top of the loop, before the device is judged, so it reads -1 for the
// first device and 0 for the second. The rejected device adds no list lines. The texts are
// compared letter by letter, including their spelling, so a change to a trace message must be made
// here too.
TEST(TFCameraDevices, TracesEachDeviceInOrder) {
    TraceCapture trace({"x", "-trace"});
    TFCamera camera(std::make_unique<FakeCameraStack>(
        std::vector<FakeDevice>{device("Cam", "usb#1"), device("Virtual", "root#0")}));
    camera.Devices();
    std::vector<std::string> expected = {
        "Entered GetDevices",
        "Entering While EnumMoniker",
        " ",
        "Loop....., ItemIndex is -1",
        "We have a valid device path, now seeking for \"usb\" in DevicePath :usb#1",
        "Found \"usb\" or \"display#int\" in usb#1",
        "ItemIndex inccreased to 0",
        "Camera List number of items is now 1",
        "FriendlyName=Cam",
        "Description=desc of Cam",
        " ",
        "Loop....., ItemIndex is 0",
        "We have a valid device path, now seeking for \"usb\" in DevicePath :root#0",
        "Has device path but neither \"USB\" nor \"display#int\", ignoring...",
        "Exited While EnumMoniker",
        "Clean Exit from GetDevices",
    };
    for (auto& line : expected)
        line = "---------------> TBrennCamera " + line;
    EXPECT_EQ(trace.lines, expected);
}

// The three lists fail for different reasons: wrong case, third position, and a longer word that
// merely starts with the switch.
TEST(TFCameraDevices, TraceNeedsExactlyDashTraceInTheFirstTwoArguments) {
    for (const auto& args : {std::vector<std::string>{"-Trace"}, std::vector<std::string>{"a", "b", "-trace"},
                             std::vector<std::string>{"-trace2"}}) {
        TraceCapture trace(args);
        TFCamera camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{device("Cam", "usb#1")}));
        camera.Devices();
        EXPECT_TRUE(trace.lines.empty()) << args.back();
    }
}

// The bound numbers are positions in the fake's device list, counting the filtered root#0 at 0.
// "Twin" therefore binds 1, the first of two equal names, and "usb#2" binds 2. The two failed
// lookups, an unknown path and a name in the wrong case, must bind nothing.
TEST(TFCameraBinding, ByNameBindsTheFirstEnumeratedAndByPathTheExactDevice) {
    auto stack = std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{
        device("Other", "root#0"), device("Twin", "usb#1"), device("Twin", "usb#2")});
    // Ownership moves to the camera on the next line, so this raw pointer is the way to reach the
    // fake's record, and it is valid only while the camera keeps the stack.
    auto* fake = stack.get();
    TFCamera camera(std::move(stack));
    ASSERT_TRUE(camera.GetDevice("Twin"));
    ASSERT_TRUE(camera.GetDevice("usb#2"));
    EXPECT_FALSE(camera.GetDevice("usb#3"));
    EXPECT_FALSE(camera.GetDevice("twin"));
    EXPECT_THAT(fake->bound, ElementsAre(1u, 2u));
}

class TFCameraSim : public testing::Test {
protected:
    // Must be declared before camera, whose initializer takes the path from it.
    SimFile file;
    TFCamera camera{std::make_unique<SimCameraStack>(file.path().string())};
    // Dereferences the lookup result without a check, so the number must be in the catalogue.
    const CatalogueEntry& entry(PropNo no) { return *catalogueEntry(no); }
};

TEST_F(TFCameraSim, DeviceAndInterfaceChecksRaiseTheirMessages) {
    try {
        camera.value(entry(prop::Brightness));
        FAIL() << "no device selected must raise";
    } catch (const EFCameraError& e) {
        EXPECT_STREQ(e.what(), "Camera device not selected");
    }
    camera.setDeviceName("No Such Camera");
    try {
        camera.value(entry(prop::Brightness));
        FAIL();
    } catch (const EFCameraError& e) {
        EXPECT_STREQ(e.what(), "Camera device 'No Such Camera' not found");
    }
    camera.setDeviceName("Tavelo Demo Capture Stick"); // offers no IAMCameraControl
    try {
        camera.value(entry(prop::Zoom));
        FAIL();
    } catch (const EFCameraError& e) {
        EXPECT_STREQ(e.what(), "Cannot retrieve 'IAMCameraControl' interface");
    }
    EXPECT_FALSE(camera.supported(entry(prop::Zoom))) << "supported answers false for a missing interface";
}

// Flag 1 stands for automatic and 2 for manual. Writing -8 to an automatic exposure changes the
// value and leaves the flag at 1. Switching automatic off then writes the value just read, -8,
// with flag 2, so the picture setting does not jump back to -6.
TEST_F(TFCameraSim, ValueWriteKeepsAutoAndAutoOffWritesTheValueJustReadAsManual) {
    camera.setDeviceName(kPtz);
    const auto& exposure = entry(prop::Exposure); // in auto, value -6
    camera.setValue(exposure, -8);
    file.load();
    EXPECT_EQ(file.property(kPtz, "Exposure")["value"], -8);
    EXPECT_EQ(file.property(kPtz, "Exposure")["flags"], 1);

    camera.setAutoMode(exposure, false);
    file.load();
    EXPECT_EQ(file.property(kPtz, "Exposure")["value"], -8);
    EXPECT_EQ(file.property(kPtz, "Exposure")["flags"], 2);
    camera.setAutoMode(exposure, true);
    EXPECT_TRUE(camera.autoMode(exposure));
}

// Flags 3 has both mode bits set and does not count as automatic. In the capabilities the bits are
// read one by one: 1 means automatic without manual, while Focus offers both.
TEST_F(TFCameraSim, ModeFlagsThreeAreNotAutoAndRangeCapsDecodeToBits) {
    file.property(kPtz, "Focus")["flags"] = 3;
    file.property(kPtz, "Gain")["caps"] = 1;
    file.save();
    camera.setDeviceName(kPtz);
    EXPECT_FALSE(camera.autoMode(entry(prop::Focus)));
    const auto gain = camera.range(entry(prop::Gain));
    EXPECT_TRUE(gain.Auto);
    EXPECT_FALSE(gain.Manual);
    const auto focus = camera.range(entry(prop::Focus));
    EXPECT_EQ(focus.Min, 0);
    EXPECT_EQ(focus.Max, 250);
    EXPECT_EQ(focus.Delta, 5);
    EXPECT_TRUE(focus.Auto && focus.Manual);
}

// A read that fails with a general error still means the property exists, so supported answers
// true and the error surfaces only when the value is asked for. A code with a known text shows
// that text; 0x80041234 falls back to its hexadecimal number.
TEST_F(TFCameraSim, GenericGetFailureIsSupportedAndThenRaisesTheComError) {
    file.property(kPtz, "Focus")["get_error"] = "0x80004005";
    file.save();
    camera.setDeviceName(kPtz);
    EXPECT_TRUE(camera.supported(entry(prop::Focus)));
    try {
        camera.value(entry(prop::Focus));
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.code(), hr::Fail);
        EXPECT_STREQ(e.what(), "Unspecified error");
    }
    file.property(kPtz, "Focus")["get_error"] = "0x80041234";
    file.save();
    try {
        camera.value(entry(prop::Focus));
        FAIL();
    } catch (const EComError& e) {
        EXPECT_STREQ(e.what(), "Error 0x80041234");
    }
}

TEST_F(TFCameraSim, PowerLineFrequencyMapsRawValues) {
    camera.setDeviceName(kPtz);
    const std::pair<int, TFPowerLineFrequency> table[] = {{0, TFPowerLineFrequency::PfDisabled},
                                                          {1, TFPowerLineFrequency::Pf50Hz},
                                                          {2, TFPowerLineFrequency::Pf60Hz},
                                                          {3, TFPowerLineFrequency::PfAuto},
                                                          {7, TFPowerLineFrequency::PfUnknown}};
    for (const auto& [raw, mapped] : table) {
        file.property(kPtz, "Frequency")["value"] = raw;
        file.save();
        EXPECT_EQ(camera.PowerLineFrequency(), mapped) << raw;
    }
    // The loop left the raw value at 7, so finding 0 afterwards proves that setting PfUnknown
    // really writes, and writes the same value as PfDisabled.
    camera.setPowerLineFrequency(TFPowerLineFrequency::PfUnknown);
    file.load();
    EXPECT_EQ(file.property(kPtz, "Frequency")["value"], 0);
}

// Counts the binds seen by the simulator. All the support queries and one value read on the first
// camera share a single bind. Going to the webcam drops that binding, so coming back binds the
// first camera again: two in total, against one for the webcam.
TEST_F(TFCameraSim, BindingIsCachedPerDeviceAndDroppedOnSwitch) {
    file.activate();
    TFCamera counted(std::make_unique<SimCameraStack>(file.path().string()));
    counted.setDeviceName(kPtz);
    for (const auto& e : catalogue())
        if (isOrdinaryProperty(e.number))
            counted.supported(e);
    counted.setDeviceName(kPtz); // same name again: binding kept
    counted.value(entry(prop::Brightness));
    EXPECT_EQ(file.count(kPtz, "bind"), 1);
    counted.setDeviceName(kWebcam);
    counted.value(entry(prop::Brightness));
    counted.setDeviceName(kPtz);
    counted.value(entry(prop::Brightness));
    EXPECT_EQ(file.count(kPtz, "bind"), 2);
    EXPECT_EQ(file.count(kWebcam, "bind"), 1);
    ::unsetenv("TAVELO_SIM_STATS");
    ::unsetenv("TAVELO_SIM_CAMERAS");
}

// The first read creates the binding, and the device is marked absent only afterwards. The next
// read must fail with the not-connected code instead of answering from the cached binding, and a
// new enumeration no longer lists the camera.
TEST_F(TFCameraSim, UnpluggedAfterBindingFailsWithDeviceGone) {
    camera.setDeviceName(kPtz);
    EXPECT_EQ(camera.value(entry(prop::Brightness)), 0);
    file.camera(kPtz)["present"] = false;
    file.save();
    try {
        camera.value(entry(prop::Brightness));
        FAIL();
    } catch (const EComError& e) {
        EXPECT_EQ(e.code(), hr::DeviceNotConnected);
    }
    EXPECT_THAT(names(camera.Devices()), ElementsAre(kWebcam, "Tavelo Demo Capture Stick"));
}

} // namespace
