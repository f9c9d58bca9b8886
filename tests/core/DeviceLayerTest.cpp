/*
 * Tests DeviceLayer at two levels. Listing and binding by name or path run on a fake stack with
 * hand-made devices, so that broken and odd ones can be mixed in. Values, ranges and reuse of
 * bindings run on the simulated stack, whose cameras live in a document file that a test edits and
 * saves between calls, as another program would change a real camera. Where reuse matters, the
 * tests count driver calls per camera, since the answers alone would not show it.
 */
#include "camera/DeviceLayer.h"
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

// An empty name leaves "FriendlyName" out of the bag, but the path is stored even when empty.
FakeDevice device(const std::string& name, const std::string& path) {
    FakeDevice d;
    if (!name.empty())
        d.bag["FriendlyName"] = name;
    d.bag["DevicePath"] = path;
    d.bag["Description"] = "desc of " + name;
    return d;
}

// Sets the program arguments and collects trace lines for as long as it lives. Both settings are
// global, so the destructor clears them; otherwise a later test would trace into a destroyed
// object.
class TraceCapture {
public:
    explicit TraceCapture(std::vector<std::string> args) {
        setProgramArgs(std::move(args));
        // The sink keeps a pointer to this object, so a capture must stay where it was created.
        setTraceSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~TraceCapture() {
        setTraceSink({});
        setProgramArgs(std::vector<std::string>{});
    }
    std::vector<std::string> lines;
};

std::vector<std::string> names(const CaptureDeviceList& list) {
    std::vector<std::string> out;
    for (const auto& d : list)
        out.push_back(d.name);
    return out;
}

// The path is compared with case: B and E are dropped for their capitals alone, D because it
// contains neither "usb" nor "display#int".
TEST(TFCameraDevices, KeepsOnlyLowercaseUsbAndIntegratedDisplayPaths) {
    DeviceLayer camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{
        device("A", R"(\\?\usb#vid_1&pid_2#x)"),
        device("B", R"(\\?\USB#VID_1&PID_3#x)"),
        device("C", R"(\\?\display#int3470#x)"),
        device("D", R"(\\?\root#image#0000)"),
        device("E", R"(\\?\DISPLAY#INT3470#x)"),
    }));
    EXPECT_THAT(names(camera.devices()), ElementsAre("A", "C"));
}

TEST(TFCameraDevices, SkipsDevicesWithoutBagOrPathAndKeepsSameNamedOnesApart) {
    auto noPath = device("NoPath", "");
    // device() always writes a path, so the key has to be erased to get a device that has none.
    noPath.bag.erase("DevicePath");
    auto noBag = device("NoBag", "usb#1");
    noBag.bagOpens = false;
    auto unnamed = device("", "usb#unnamed");
    DeviceLayer camera(std::make_unique<FakeCameraStack>(
        std::vector<FakeDevice>{noPath, noBag, device("Twin", "usb#1"), device("Twin", "usb#2"), unnamed}));
    const auto list = camera.devices();
    // Five devices go in and three come out: a bag that does not open or a missing path drops a
    // device, a missing name does not.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].path, "usb#1");
    EXPECT_EQ(list[1].path, "usb#2");
    EXPECT_EQ(list[1].name, "Twin");
    EXPECT_EQ(list[2].name, "");
    EXPECT_EQ(list[2].path, "usb#unnamed");
}

// Broken1 fails at its path, before it is accepted. Broken2 fails at its description, when its
// path has already qualified, so its own entry has to go without taking Good1 along. Broken0
// stands first to cover a failure while the list is still empty.
TEST(TFCameraDevices, AFailingDeviceNeverRemovesOneAcceptedBefore) {
    auto brokenBeforeAccept = device("Broken1", "usb#b1");
    brokenBeforeAccept.throwOnPath = true;
    auto brokenAfterAccept = device("Broken2", "usb#b2");
    brokenAfterAccept.throwOnDescription = true;
    auto firstBroken = device("Broken0", "usb#b0");
    firstBroken.throwOnPath = true;
    DeviceLayer camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{
        firstBroken, device("Good1", "usb#g1"), brokenBeforeAccept, brokenAfterAccept, device("Good2", "usb#g2")}));
    EXPECT_THAT(names(camera.devices()), ElementsAre("Good1", "Good2"));
}

TEST(TFCameraDevices, EmptyMachineTracesOnlyTheEntryLine) {
    TraceCapture trace({"-trace"});
    DeviceLayer camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{}));
    EXPECT_TRUE(camera.devices().empty());
    EXPECT_THAT(trace.lines, ElementsAre("---------------> TBrennCamera Entered GetDevices"));

    trace.lines.clear();
    // Here a device exists but the enumeration itself fails. The caller sees the same as on an
    // empty machine: an empty list, one trace line and no exception.
    DeviceLayer broken(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{device("A", "usb#1")}, hr::Fail));
    EXPECT_TRUE(broken.devices().empty());
    EXPECT_THAT(trace.lines, ElementsAre("---------------> TBrennCamera Entered GetDevices"));
}

TEST(TFCameraDevices, TracesEachDeviceInOrder) {
    TraceCapture trace({"x", "-trace"});
    DeviceLayer camera(std::make_unique<FakeCameraStack>(
        std::vector<FakeDevice>{device("Cam", "usb#1"), device("Virtual", "root#0")}));
    camera.devices();
    // ItemIndex is the index of the last accepted device: -1 before the first, 0 after Cam, and
    // still 0 when Virtual is turned down. The texts are compared character by character, so a
    // changed wording in the code must be changed here too.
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

TEST(TFCameraDevices, TraceNeedsExactlyDashTraceInTheFirstTwoArguments) {
    for (const auto& args : {std::vector<std::string>{"-Trace"}, std::vector<std::string>{"a", "b", "-trace"},
                             std::vector<std::string>{"-trace2"}}) {
        // Created inside the loop, so that arguments and sink are cleared before the next list of
        // arguments is tried.
        TraceCapture trace(args);
        DeviceLayer camera(std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{device("Cam", "usb#1")}));
        camera.devices();
        EXPECT_TRUE(trace.lines.empty()) << args.back();
    }
}

TEST(TFCameraBinding, ByNameBindsTheFirstEnumeratedAndByPathTheExactDevice) {
    auto stack = std::make_unique<FakeCameraStack>(
        std::vector<FakeDevice>{device("Other", "root#0"), device("Twin", "usb#1"), device("Twin", "usb#2")});
    // The pointer is taken before the stack moves into the layer, which owns it from then on; fake
    // may be used only while camera exists.
    auto* fake = stack.get();
    DeviceLayer camera(std::move(stack));
    ASSERT_TRUE(camera.bindDevice("Twin"));
    ASSERT_TRUE(camera.bindDevice("usb#2"));
    EXPECT_FALSE(camera.bindDevice("usb#3"));
    EXPECT_FALSE(camera.bindDevice("twin"));
    // The numbers are positions in the fake's full device list, where Other is 0: the name finds
    // the first Twin at 1, the path finds the second at 2. The two failed lookups bind nothing.
    EXPECT_THAT(fake->bound, ElementsAre(1u, 2u));
}

class TFCameraSim : public testing::Test {
protected:
    SimFile file;
    DeviceLayer camera{std::make_unique<SimCameraStack>(file.path().string())};
    // Takes numbers 1 to 19 only; for others catalogueEntry() gives a null pointer, which is
    // dereferenced here.
    const CatalogueEntry& entry(PropNo no) { return *catalogueEntry(no); }
};

TEST_F(TFCameraSim, DeviceAndInterfaceChecksRaiseTheirMessages) {
    try {
        camera.value(entry(prop::Brightness));
        FAIL() << "no device selected must raise";
    } catch (const DeviceLayerError& e) {
        EXPECT_STREQ(e.what(), "Camera device not selected");
    }
    // An unknown name is accepted without complaint; the device is looked up at the first call
    // that needs it, so the error appears there.
    camera.setDeviceName("No Such Camera");
    try {
        camera.value(entry(prop::Brightness));
        FAIL();
    } catch (const DeviceLayerError& e) {
        EXPECT_STREQ(e.what(), "Camera device 'No Such Camera' not found");
    }
    camera.setDeviceName("Tavelo Demo Capture Stick"); // offers no IAMCameraControl
    try {
        camera.value(entry(prop::Zoom));
        FAIL();
    } catch (const DeviceLayerError& e) {
        EXPECT_STREQ(e.what(), "Cannot retrieve 'IAMCameraControl' interface");
    }
    EXPECT_FALSE(camera.supported(entry(prop::Zoom))) << "supported answers false for a missing interface";
}

// A driver write carries value and mode together, so changing one means reading the other first.
// The new value -8 goes out with the auto flag 1 just read; switching auto off then sends the -8
// just read with the manual flag 2.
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

// The mode is compared as one number, so 3, with the auto and the manual bit set, does not count
// as auto. The capabilities are tested bit by bit: 1 is auto only, and Focus has both.
TEST_F(TFCameraSim, ModeFlagsThreeAreNotAutoAndRangeCapsDecodeToBits) {
    file.property(kPtz, "Focus")["flags"] = 3;
    file.property(kPtz, "Gain")["caps"] = 1;
    file.save();
    camera.setDeviceName(kPtz);
    EXPECT_FALSE(camera.autoMode(entry(prop::Focus)));
    const auto gain = camera.range(entry(prop::Gain));
    EXPECT_TRUE(gain.autoCapable);
    EXPECT_FALSE(gain.manualCapable);
    const auto focus = camera.range(entry(prop::Focus));
    EXPECT_EQ(focus.min, 0);
    EXPECT_EQ(focus.max, 250);
    EXPECT_EQ(focus.step, 5);
    EXPECT_TRUE(focus.autoCapable && focus.manualCapable);
}

// A failing read still means that the property exists, so supported() answers true and only
// value() throws. A known error code gets its text, an unknown one is shown as a hexadecimal
// number.
TEST_F(TFCameraSim, GenericGetFailureIsSupportedAndThenRaisesTheComError) {
    file.property(kPtz, "Focus")["get_error"] = "0x80004005";
    file.save();
    camera.setDeviceName(kPtz);
    EXPECT_TRUE(camera.supported(entry(prop::Focus)));
    try {
        camera.value(entry(prop::Focus));
        FAIL();
    } catch (const DriverCallError& e) {
        EXPECT_EQ(e.code(), hr::Fail);
        EXPECT_STREQ(e.what(), "Unspecified error");
    }
    file.property(kPtz, "Focus")["get_error"] = "0x80041234";
    file.save();
    try {
        camera.value(entry(prop::Focus));
        FAIL();
    } catch (const DriverCallError& e) {
        EXPECT_STREQ(e.what(), "Error 0x80041234");
    }
}

TEST_F(TFCameraSim, PowerLineFrequencyMapsRawValues) {
    camera.setDeviceName(kPtz);
    const std::pair<int, PowerLineFrequency> table[] = {{0, PowerLineFrequency::Disabled},
                                                        {1, PowerLineFrequency::Hz50},
                                                        {2, PowerLineFrequency::Hz60},
                                                        {3, PowerLineFrequency::Auto},
                                                        {7, PowerLineFrequency::Unknown}};
    for (const auto& [raw, mapped] : table) {
        file.property(kPtz, "Frequency")["value"] = raw;
        file.save();
        EXPECT_EQ(camera.powerLineFrequency(), mapped) << raw;
    }
    // The raw value is still 7 from the last row, so the 0 found afterwards comes from this write:
    // Unknown is written as the raw value of Disabled.
    camera.setPowerLineFrequency(PowerLineFrequency::Unknown);
    file.load();
    EXPECT_EQ(file.property(kPtz, "Frequency")["value"], 0);
}

// Binding counts and driver calls of the simulated stack, per camera.
class TFCameraBindings : public TFCameraSim {
protected:
    void SetUp() override {
        file.activate();
        counted.devices();
    }
    // The test framework runs this even when an ASSERT has ended a test early, so the variables do
    // not carry over into later tests.
    void TearDown() override {
        ::unsetenv("TAVELO_SIM_STATS");
        ::unsetenv("TAVELO_SIM_CAMERAS");
    }
    // A second layer beside the inherited camera, on the same document; the tests of this fixture
    // use only this one.
    DeviceLayer counted{std::make_unique<SimCameraStack>(file.path().string())};
};

TEST_F(TFCameraBindings, SwitchingBackReusesTheBindingAndItsKnownRanges) {
    counted.setDeviceName(kPtz);
    // Asking for support binds the camera once and reads no ranges, so the one range call counted
    // at the end is the first knownRange() for Zoom. The visit to the webcam costs neither a
    // second binding nor a second range read.
    for (const auto& e : catalogue())
        if (isOrdinaryProperty(e.number))
            counted.supported(e);
    EXPECT_EQ(counted.knownRange(entry(prop::Zoom)).max, 500);
    counted.setDeviceName(kWebcam);
    counted.value(entry(prop::Brightness));
    counted.setDeviceName(kPtz);
    counted.value(entry(prop::Brightness));
    EXPECT_EQ(counted.knownRange(entry(prop::Zoom)).max, 500);
    EXPECT_EQ(file.count(kPtz, "bind"), 1);
    EXPECT_EQ(file.count(kPtz, "range"), 1);
    EXPECT_EQ(file.count(kWebcam, "bind"), 1);
}

TEST_F(TFCameraBindings, ARangeChangeReportedWhileAnotherCameraWasSelectedIsReadAgain) {
    counted.setDeviceName(kPtz);
    // Asks for the event handle before the change, as a caller that listens for changes would. The
    // report that Zoom's range has changed is taken up when the camera is selected again: the
    // maximum is read anew, but the binding stays.
    ASSERT_GE(counted.captureFilter()->eventHandle(), 0);
    EXPECT_EQ(counted.knownRange(entry(prop::Zoom)).max, 500);
    counted.setDeviceName(kWebcam);
    file.property(kPtz, "Zoom")["max"] = 400;
    file.save();
    counted.setDeviceName(kPtz);
    EXPECT_EQ(counted.knownRange(entry(prop::Zoom)).max, 400);
    EXPECT_EQ(file.count(kPtz, "bind"), 1);
}

TEST_F(TFCameraBindings, ADeviceGoneAnswerMakesTheNextUseBindAfresh) {
    counted.setDeviceName(kPtz);
    counted.value(entry(prop::Brightness));
    file.camera(kPtz)["present"] = false;
    file.save();
    // This failure only marks the binding as lost; no new one is tried until the next use.
    EXPECT_THROW(counted.value(entry(prop::Brightness)), DriverCallError);
    // Binding afresh fails while it is away: the old binding answers as before.
    EXPECT_THROW(counted.value(entry(prop::Brightness)), DriverCallError);
    file.camera(kPtz)["present"] = true;
    file.save();
    // Each use tries to bind again until it works. This is the third attempt, and as it succeeds
    // the read after it needs no further one.
    EXPECT_EQ(counted.value(entry(prop::Brightness)), 0);
    EXPECT_EQ(file.count(kPtz, "bind"), 3) << "the first, the one tried while away, the fresh one";
    counted.value(entry(prop::Brightness));
    EXPECT_EQ(file.count(kPtz, "bind"), 3);
}

// Each camera is bound once per listing, however often it is selected, so two listings give two
// binds. The known ranges go with the bindings and are read again as well.
TEST_F(TFCameraBindings, ANewListingDropsEveryBinding) {
    for (const auto& name : {kPtz, kWebcam, kPtz}) {
        counted.setDeviceName(name);
        counted.knownRange(entry(prop::Brightness));
    }
    counted.devices();
    for (const auto& name : {kWebcam, kPtz}) {
        counted.setDeviceName(name);
        counted.knownRange(entry(prop::Brightness));
    }
    EXPECT_EQ(file.count(kPtz, "bind"), 2);
    EXPECT_EQ(file.count(kWebcam, "bind"), 2);
    EXPECT_EQ(file.count(kPtz, "range"), 2);
}

TEST_F(TFCameraBindings, AReadingPassAsksEachPropertyOnceUntilAWrite) {
    const auto& brightness = entry(prop::Brightness);
    counted.setReadingPass(true);
    counted.setDeviceName(kPtz);
    // supported() finds its answer by reading the value, and the pass keeps that reading. The
    // value() call below is therefore answered without the driver and does not see the 7.
    EXPECT_TRUE(counted.supported(brightness));
    file.property(kPtz, "Brightness")["value"] = 7; // another program, within the pass
    file.save();
    EXPECT_EQ(counted.value(brightness), 0) << "the answer the pass already has";
    // The write goes to Contrast, yet the kept answer for Brightness is dropped too, so one write
    // makes the whole pass ask again.
    counted.setValue(entry(prop::Contrast), 60); // a write: the device is asked again
    EXPECT_EQ(counted.value(brightness), 7);
    // The reading made after the write is kept in turn, so this second call reaches no driver.
    EXPECT_EQ(counted.value(brightness), 7);
    counted.setReadingPass(false);
    file.property(kPtz, "Brightness")["value"] = 8;
    file.save();
    // Outside a pass nothing is kept: these two calls cost two reads.
    EXPECT_EQ(counted.value(brightness), 8);
    EXPECT_EQ(counted.value(brightness), 8);
    // supported, the write's own, once after the write, twice after the pass
    EXPECT_EQ(file.count(kPtz, "get"), 5);
}

TEST_F(TFCameraSim, UnpluggedAfterBindingFailsWithDeviceGone) {
    camera.setDeviceName(kPtz);
    EXPECT_EQ(camera.value(entry(prop::Brightness)), 0);
    file.camera(kPtz)["present"] = false;
    file.save();
    try {
        camera.value(entry(prop::Brightness));
        FAIL();
    } catch (const DriverCallError& e) {
        // The code tells a lost device from a general failure such as hr::Fail, and it is this
        // answer that leads to binding afresh.
        EXPECT_EQ(e.code(), hr::DeviceNotConnected);
    }
    // A new listing asks the stack what is present now, so the unplugged camera is missing and the
    // others keep their order.
    EXPECT_THAT(names(camera.devices()), ElementsAre(kWebcam, "Tavelo Demo Capture Stick"));
}

} // namespace
