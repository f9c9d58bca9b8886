/*
 * Drives the camera facade against a simulated camera stack that keeps its cameras in a JSON file.
 * A test changes the in-memory document, saves it so that the simulation sees the change, calls
 * the facade, and loads the file again before checking what was written. Results are mostly
 * compared as short texts such as "ok", "gone" or "refused: ...", or as plain values. The facade
 * works on the camera list it took last, so a test that needs a fresh list or a fresh binding
 * calls initCameraList() again.
 */
#include "camera/CameraControl.h"
#include "camera/CameraNames.h"
#include "camera/sim/SimCameraStack.h"

#include "CameraResultTesting.h"
#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace tavelo;
using nlohmann::ordered_json;
using tavelo::test::seen;
using tavelo::test::SimFile;
using tavelo::test::valueOf;

namespace {

// One property as the simulated file stores it, with a step of 1. The defaults give a range of 0
// to 255 around 128, so most callers pass a value alone. The flags are part of the stored state:
// the reset test passes 1 for Exposure and checks that it is still 1 afterwards.
ordered_json property(int value, int min = 0, int max = 255, int def = 128, int caps = 2, int flags = 2) {
    return {{"min", min},   {"max", max},     {"step", 1},     {"default", def},
            {"caps", caps}, {"value", value}, {"flags", flags}};
}

// An empty name leaves the "name" key out altogether, which is how the tests make a device that
// reports no name. The description is the same for each camera built here, and the test of the
// nameless camera expects exactly that text as its name.
ordered_json camera(const std::string& name, const std::string& path, ordered_json properties) {
    ordered_json c = {{"description", "test camera"}, {"path", path}, {"properties", std::move(properties)}};
    if (!name.empty())
        c["name"] = name;
    return c;
}

// A facade over a private simulated file, with its waits and message runs recorded.
class Facade : public testing::Test {
protected:
    // Both hooks are set before the first list is taken, so waits and message runs are counted
    // from the start. A derived fixture passes its own document; otherwise the demo cameras of a
    // default SimFile are copied into this test's file.
    explicit Facade(ordered_json doc = SimFile().doc()) : file(std::move(doc)) {
        facade.setSleepHook([this](std::chrono::milliseconds ms) { sleeps.push_back(ms.count()); });
        facade.setProcessMessagesHook([this] { ++messageRuns; });
        facade.initCameraList();
    }

    // Declared before the facade, whose factory reads this path: members are built in order and
    // destroyed in reverse, so the file is there for as long as the facade is.
    SimFile file;
    CameraControl facade{[this] { return std::make_unique<SimCameraStack>(file.path().string()); }};
    // Length of each wait in milliseconds, in call order; two AUTO switches turned on leave {50,
    // 50}.
    std::vector<long> sleeps;
    int messageRuns = 0;
};

// Short names for the two identities the tests ask for most.
constexpr auto Name = CameraIdentity::FriendlyName;
constexpr auto Path = CameraIdentity::DevicePath;

// Three cameras are listed, so 3 is the first index past the end; it and -1 answer with a fixed
// text instead of throwing. The last camera offers Frequency, which is not enough to make a camera
// configurable.
TEST_F(Facade, ListsTheDemoCamerasWithoutTheVirtualOne) {
    ASSERT_EQ(facade.cameraCount(), 3);
    EXPECT_EQ(facade.cameraIdentity(0, Name), "Tavelo Demo PTZ Pro");
    EXPECT_EQ(facade.cameraIdentity(1, CameraIdentity::Description), "Simulated ordinary USB webcam");
    EXPECT_THAT(facade.cameraIdentity(2, Path), testing::StartsWith(R"(\\?\usb#)"));
    EXPECT_EQ(facade.cameraIdentity(3, Name), "NIL - Driver error");
    EXPECT_EQ(facade.cameraIdentity(-1, Name), "NIL - Driver error");
    EXPECT_TRUE(facade.isCameraConfigurable(0));
    EXPECT_FALSE(facade.isCameraConfigurable(2)) << "Frequency alone does not count";
}

// Property numbers run from 1 to 19. Reading a number outside them is "unavailable", yet writing
// one answers "ok", so a caller cannot take "ok" as proof that such a property exists.
TEST_F(Facade, NotAvailableResultsForNumbersOutsideTheirRange) {
    for (PropNo no : {0, 20, -1}) {
        EXPECT_EQ(seen(facade.propertyValue(0, no)), "unavailable") << no;
        EXPECT_EQ(valueOf(facade.isPropertySupported(0, no)), false) << no;
        EXPECT_EQ(seen(facade.setPropertyValue(0, no, 5)), "ok") << no;
    }
    // 18 and 19, Frequency and LowLightCompensation, have values but neither a range nor an AUTO
    // switch, so they answer here like the invalid 0 and 20.
    for (PropNo no : {0, 18, 19, 20}) {
        EXPECT_EQ(seen(facade.propertyRange(0, no)), "unavailable") << no;
        EXPECT_EQ(valueOf(facade.propertyAuto(0, no)), false) << no;
        EXPECT_EQ(valueOf(facade.isPropertyAutoCapable(0, no)), false) << no;
    }
    // Indexes outside the list answer like an entry without a name.
    for (CamIndex cam : {-1, 3, 1000}) {
        EXPECT_EQ(seen(facade.propertyValue(cam, 2)), "unavailable");
        // Writing a property to a missing index is "gone", while a reset or a frequency write to
        // the same index is "ok". The difference is part of the contract that callers see.
        EXPECT_EQ(seen(facade.setPropertyValue(cam, 2, 5)), "gone");
        EXPECT_FALSE(facade.isCameraConfigurable(cam));
        EXPECT_EQ(seen(facade.cameraFrequency(cam)), "unavailable");
        EXPECT_EQ(seen(facade.resetCameraToDefaults(cam)), "ok");
        EXPECT_EQ(seen(facade.setCameraFrequency(cam, 50)), "ok");
        // Nothing is returned to check; the call only has to come back for an index without a
        // camera.
        facade.showCameraPropertyDialog(cam);
    }
}

// The raw value 1 reads as 50, and 0, 2 and 3 all read as 60. A filter that is off therefore looks
// the same to the caller as one set to 60 Hz.
TEST_F(Facade, FrequencyReadsFiftyOnlyForFiftyAndWritesSixtyForAnythingElse) {
    const std::pair<int, int> reads[] = {{0, 60}, {1, 50}, {2, 60}, {3, 60}};
    for (const auto& [raw, hz] : reads) {
        file.property("Tavelo Demo PTZ Pro", "Frequency")["value"] = raw;
        file.save();
        EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Frequency)), hz) << raw;
        EXPECT_EQ(valueOf(facade.cameraFrequency(0)), hz) << raw;
    }
    // 55 is not 50, so it counts as 60 and is stored as raw 2; the exact 50 below is stored as raw
    // 1.
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Frequency, 55).ok());
    // The facade wrote through the simulation to the file, so the copy in memory has to be read
    // again before it is checked.
    file.load();
    EXPECT_EQ(file.property("Tavelo Demo PTZ Pro", "Frequency")["value"], 2);
    EXPECT_TRUE(facade.setCameraFrequency(0, 50).ok());
    file.load();
    EXPECT_EQ(file.property("Tavelo Demo PTZ Pro", "Frequency")["value"], 1);
}

// 60 Hz needs the raw value 2, above this camera's maximum of 1. setPropertyValue then writes 0,
// filter off, and reports success; setCameraFrequency has no such second try and hands the refusal
// to the caller.
TEST_F(Facade, RefusedFrequencyFallsBackToFilterOffInSetPropertyValueOnly) {
    auto& freq = file.property("Tavelo Demo PTZ Pro", "Frequency");
    freq = {{"value", 1}, {"min", 0}, {"max", 1}}; // a camera that knows only off and 50 Hz
    file.save();
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Frequency, 60).ok());
    file.load();
    EXPECT_EQ(file.property("Tavelo Demo PTZ Pro", "Frequency")["value"], 0);
    EXPECT_TRUE(facade.setCameraFrequency(0, 60).refused());
    // With set_error the camera refuses the fallback value as well, so here setPropertyValue has
    // to report the failure. The property is looked up again because the document was reloaded
    // after the reference above was taken.
    file.property("Tavelo Demo PTZ Pro", "Frequency")["set_error"] = "0x80004005";
    file.save();
    EXPECT_EQ(seen(facade.setPropertyValue(0, prop::Frequency, 50)), "refused: Unspecified error");
}

// For this property "supported" does not mean that the camera has it: isPropertySupported says
// true for the webcam and only hasLowLightCompensation tells the truth. Reading it is refused, but
// writing it still succeeds.
TEST_F(Facade, LowLightCompensationOnACameraWithoutIt) {
    const CamIndex webcam = 1; // has no LowLightCompensation
    EXPECT_EQ(valueOf(facade.isPropertySupported(webcam, prop::LowLightCompensation)), true);
    EXPECT_EQ(valueOf(facade.hasLowLightCompensation(webcam)), false);
    EXPECT_TRUE(facade.propertyValue(webcam, prop::LowLightCompensation).refused());
    EXPECT_TRUE(facade.setPropertyValue(webcam, prop::LowLightCompensation, 1).ok());

    // Writing follows the same rule as reading: 7 is not 1, so it ends up as off.
    EXPECT_TRUE(facade.setPropertyValue(0, prop::LowLightCompensation, 7).ok());
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::LowLightCompensation)), 0);
    EXPECT_TRUE(facade.setPropertyValue(0, prop::LowLightCompensation, 1).ok());
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::LowLightCompensation)), 1);
    // The 2 goes straight into the file, past the facade's write path, which shows that the read
    // does its own mapping to 0 or 1.
    file.property("Tavelo Demo PTZ Pro", "LowLightCompensation")["value"] = 2;
    file.save();
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::LowLightCompensation)), 0) << "only exactly 1 reads as on";
}

// Messages run after each successful switch, the wait comes only when switching on. Off gives no
// wait and one run, Exposure on makes it one wait and two runs, Frequency on two waits and three
// runs; the refused Focus adds neither.
TEST_F(Facade, SetPropertyAutoWaitsOnlyWhenSwitchingOnAndThenRunsMessages) {
    EXPECT_TRUE(facade.setPropertyAuto(0, prop::Exposure, false).ok());
    EXPECT_TRUE(sleeps.empty());
    EXPECT_EQ(messageRuns, 1);
    EXPECT_EQ(valueOf(facade.propertyAuto(0, prop::Exposure)), false);
    EXPECT_TRUE(facade.setPropertyAuto(0, prop::Exposure, true).ok());
    EXPECT_EQ(valueOf(facade.propertyAuto(0, prop::Exposure)), true);
    EXPECT_TRUE(facade.setPropertyAuto(0, prop::Frequency, true).ok()); // nothing written, still waits
    EXPECT_EQ(sleeps, (std::vector<long>{50, 50}));
    EXPECT_EQ(messageRuns, 3);

    // Focus is made to refuse so that the counts can be compared before and after a failed switch.
    file.property("Tavelo Demo PTZ Pro", "Focus")["set_error"] = "0x80004005";
    file.save();
    EXPECT_EQ(seen(facade.setPropertyAuto(0, prop::Focus, true)), "refused: Unspecified error");
    EXPECT_EQ(sleeps.size(), 2u) << "a failure skips the wait";
    EXPECT_EQ(messageRuns, 3);
}

// Three different causes of failure: a value out of range, a property the camera does not have,
// and a camera without the whole interface. None of them may pass as success.
TEST_F(Facade, SetPropertyValueFailsOnAnyDriverFailure) {
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Brightness, 1000).refused()) << "outside the range";
    EXPECT_TRUE(facade.setPropertyValue(1, prop::Pan, 0).failed()) << "unsupported";
    EXPECT_TRUE(facade.setPropertyValue(2, prop::Zoom, 0).failed()) << "interface missing";
    // A valid write after the refused one still goes through, so a refusal leaves nothing behind
    // that blocks the property.
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Brightness, 10).ok());
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Brightness)), 10);
}

TEST_F(Facade, UnpluggedCameraStaysListedAndAnswersWithFailures) {
    // This first read binds the camera, so the failures below are met on a binding that already
    // exists.
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Brightness)), 0);
    file.camera("Tavelo Demo PTZ Pro")["present"] = false;
    file.save();
    // The list is a snapshot. Until the next initCameraList() the unplugged camera keeps its index
    // and its name, while reads and writes answer that it is gone.
    EXPECT_TRUE(facade.propertyValue(0, prop::Brightness).cameraGone());
    EXPECT_TRUE(facade.setPropertyValue(0, prop::Brightness, 3).cameraGone());
    EXPECT_FALSE(facade.isCameraConfigurable(0));
    EXPECT_EQ(facade.cameraIdentity(0, Name), "Tavelo Demo PTZ Pro");

    facade.initCameraList(); // a refresh: the camera is gone from the list
    EXPECT_EQ(facade.cameraCount(), 2);
    // After the device layer is freed, a new initCameraList() is enough to make the facade usable
    // again.
    facade.freeDeviceLayer();
    facade.initCameraList();
    file.camera("Tavelo Demo Webcam")["present"] = false;
    file.save();
    // With the PTZ camera gone the webcam has moved up to index 0. It was not yet bound on this
    // list, so the failure comes from looking the device up and names it; a camera lost after
    // binding answers "The device is not connected." instead.
    EXPECT_EQ(seen(facade.propertyValue(0, prop::Brightness)), "gone: Camera device 'Tavelo Demo Webcam' not found");
}

// The contract as a caller meets it: each way a call can fail, what the
// result says and the text the user is shown.
TEST_F(Facade, EachFailureAnswersItsKindAndTheTextTheUserSees) {
    // One way to fail. arrange changes only the document in memory, the loop below saves it, and
    // call turns results of different types into a plain outcome so that one comparison fits them
    // all.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<CameraOutcome()> call;
        std::string seen;
    };
    // The lambdas look their property up when they run, not when the table is built, because the
    // loop replaces the document before each case.
    const std::vector<Case> cases = {
        {"a value the camera refuses",
         [&] { file.property("Tavelo Demo PTZ Pro", "Brightness")["set_error"] = "0x80004005"; },
         [&] { return CameraOutcome(facade.setPropertyValue(0, prop::Brightness, 5)); }, "refused: Unspecified error"},
        {"a value outside the camera's range", [] {},
         [&] { return CameraOutcome(facade.setPropertyValue(0, prop::Brightness, 100000)); },
         "refused: The parameter is incorrect."},
        {"a property the camera lacks", [] {}, [&] { return CameraOutcome(facade.readProperty(1, prop::Pan)); },
         "refused: Element not found."},
        {"an AUTO switch the camera refuses",
         [&] { file.property("Tavelo Demo PTZ Pro", "Focus")["set_error"] = "0x80004005"; },
         [&] { return facade.setPropertyAuto(0, prop::Focus, true); }, "refused: Unspecified error"},
        {"a range the camera fails to give",
         [&] { file.property("Tavelo Demo PTZ Pro", "Zoom")["range_error"] = "0x80004005"; },
         [&] { return CameraOutcome(facade.propertyRange(0, prop::Zoom)); }, "refused: Unspecified error"},
        {"a camera gone mid-write", [&] { file.camera("Tavelo Demo PTZ Pro")["present"] = false; },
         [&] { return facade.setPropertyValue(0, prop::Brightness, 5); }, "gone: The device is not connected."},
        {"a camera gone before a read", [&] { file.camera("Tavelo Demo PTZ Pro")["present"] = false; },
         [&] { return CameraOutcome(facade.readProperty(0, prop::Zoom)); }, "gone: The device is not connected."},
        {"an index outside the list, written", [] {}, [&] { return facade.setPropertyValue(7, prop::Brightness, 5); },
         "gone"},
        {"an index outside the list, read", [] {},
         [&] { return CameraOutcome(facade.readProperty(7, prop::Brightness)); }, "unavailable"},
        {"a number that is no ordinary property", [] {},
         [&] { return CameraOutcome(facade.readProperty(0, prop::Frequency)); }, "unavailable"},
    };
    // A copy, put back before each case, so that a set_error or an unplugged camera of one case
    // does not leak into the next.
    const ordered_json original = file.doc();
    for (const Case& c : cases) {
        file.doc() = original;
        file.save();
        facade.initCameraList();
        // The read binds the camera while it still works. Without it the "gone" cases would fail
        // while the device is looked up, with another text than the one expected here.
        EXPECT_TRUE(facade.readProperty(0, prop::Brightness).ok()) << "the camera is bound before: " << c.what;
        c.arrange();
        file.save();
        EXPECT_EQ(seen(c.call()), c.seen) << c.what;
    }
}

// The first two cameras share a name and differ only in the last letter of their paths; the third
// has no name. Brightness starts at 10, 20 and 30, so a value tells which device answered.
class FacadeTwins : public Facade {
protected:
    FacadeTwins()
        : Facade({{"cameras",
                   {camera("Twin Cam", R"(\\?\usb#vid_1&pid_1#a)", {{"Brightness", property(10)}}),
                    camera("Twin Cam", R"(\\?\usb#vid_1&pid_1#b)", {{"Brightness", property(20)}}),
                    camera("", R"(\\?\usb#vid_2&pid_2#c)", {{"Brightness", property(30)}})}}}) {}
};

// Looking a camera up by name would find the first twin for both indexes. Writing 99 through index
// 1 has to leave the first camera's 10 alone.
TEST_F(FacadeTwins, EachOfTwoIdenticalCamerasIsReachedThroughItsOwnPath) {
    ASSERT_EQ(facade.cameraCount(), 3);
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Brightness)), 10);
    EXPECT_EQ(valueOf(facade.propertyValue(1, prop::Brightness)), 20);
    EXPECT_TRUE(facade.setPropertyValue(1, prop::Brightness, 99).ok());
    file.load();
    EXPECT_EQ(file.doc()["cameras"][0]["properties"]["Brightness"]["value"], 10);
    EXPECT_EQ(file.doc()["cameras"][1]["properties"]["Brightness"]["value"], 99);
}

// A device that reports no name is still a camera: it goes by its
// description, and its settings are reached through its path.
TEST_F(FacadeTwins, ACameraWithoutANameGoesByItsDescription) {
    // Tests that activate the file unset the two environment variables at their end, because the
    // environment outlives a test within the same process.
    file.activate();
    EXPECT_EQ(facade.cameraIdentity(2, Name), "test camera");
    EXPECT_EQ(facade.cameraIdentity(2, Path), R"(\\?\usb#vid_2&pid_2#c)");
    EXPECT_EQ(valueOf(facade.propertyValue(2, prop::Brightness)), 30);
    EXPECT_TRUE(facade.isCameraConfigurable(2));
    EXPECT_TRUE(facade.setPropertyValue(2, prop::Brightness, 31).ok());
    file.load();
    EXPECT_EQ(file.doc()["cameras"][2]["properties"]["Brightness"]["value"], 31);
    ::unsetenv("TAVELO_SIM_STATS");
    ::unsetenv("TAVELO_SIM_CAMERAS");
}

// Without a description either, it is an "Unnamed camera"; twins keep their
// one name and the camera list tells them apart.
TEST(CameraNames, NamelessCamerasAndTwinsInTheList) {
    // The description is trimmed before it serves as a name.
    EXPECT_EQ(nameForNamelessCamera({"", "  Integrated Webcam ", "/dev/video0", ""}), "Integrated Webcam");
    EXPECT_EQ(nameForNamelessCamera({"", "", "/dev/video0", ""}), "Unnamed camera");
    // The first camera of a name keeps it bare and later ones are numbered per name: the third
    // "Twin Cam" becomes "Twin Cam (3)", while the second "Камера" starts its own count at (2).
    EXPECT_EQ(cameraListLabels({"Twin Cam", "Other", "Twin Cam", "Twin Cam", "Камера", "Камера"}),
              (std::vector<std::string>{"Twin Cam", "Other", "Twin Cam (2)", "Twin Cam (3)", "Камера", "Камера (2)"}));
    EXPECT_TRUE(cameraListLabels({}).empty());
}

// Each value differs from its default (10 and 128, 300 and 100, -5 and -6), so a reset shows in
// all three. Zoom stands before Exposure in the document, but the reset goes by property number
// and reaches Exposure first.
class FacadeReset : public Facade {
protected:
    FacadeReset()
        : Facade({{"cameras",
                   {camera("Two", R"(\\?\usb#two)",
                           {{"Brightness", property(10, 0, 255, 128)},
                            {"Zoom", property(300, 100, 500, 100)},
                            {"Exposure", property(-5, -11, -2, -6, 3, 1)}})}}}) {
        // Exposure is present but its range read fails: the walk stops there.
    }
};

// The order is Brightness, Exposure, Zoom. With Exposure failing, Brightness is already back at
// 128 and Zoom is still at 300: a reset that stops halfway is not rolled back.
TEST_F(FacadeReset, WritesTheDefaultsOfSupportedPropertiesInOrderAndStopsAtAnError) {
    // The tests here that use file.count() activate the file first.
    file.activate();
    file.property("Two", "Exposure")["range_error"] = "0x80004005";
    file.save();
    EXPECT_EQ(seen(facade.resetCameraToDefaults(0)), "refused: Unspecified error");
    file.load();
    EXPECT_EQ(file.property("Two", "Brightness")["value"], 128) << "before the failing one: reset";
    EXPECT_EQ(file.property("Two", "Zoom")["value"], 300) << "after it: untouched";
    // One write in all, the one for Brightness; Exposure failed at its range, before any write.
    EXPECT_EQ(file.count("Two", "set"), 1);

    // With the error removed the same reset runs to the end, starting again from the first
    // property.
    file.property("Two", "Exposure").erase("range_error");
    file.save();
    EXPECT_TRUE(facade.resetCameraToDefaults(0).ok());
    file.load();
    EXPECT_EQ(file.property("Two", "Zoom")["value"], 100);
    EXPECT_EQ(file.property("Two", "Exposure")["value"], -6);
    EXPECT_EQ(file.property("Two", "Exposure")["flags"], 1) << "auto modes are not touched";
    ::unsetenv("TAVELO_SIM_STATS");
    ::unsetenv("TAVELO_SIM_CAMERAS");
}

// Binding is counted because support, value and range of all properties are asked for one by one;
// each must use the binding that the first call made.
TEST_F(Facade, ListingAllPropertiesOfOneCameraBindsOnce) {
    file.activate();
    // The fixture took its list before the file was activated, so a new one is taken here before
    // anything is counted.
    facade.initCameraList();
    for (PropNo no = 1; no <= 19; ++no) {
        // Frequency and LowLightCompensation can be supported too, but have no range and no
        // ordinary read, so they are left out.
        if (facade.isPropertySupported(0, no).valueOr(false) && isOrdinaryProperty(no)) {
            EXPECT_TRUE(facade.readProperty(0, no).ok());
            EXPECT_TRUE(facade.propertyRange(0, no).ok());
        }
    }
    EXPECT_EQ(file.count("Tavelo Demo PTZ Pro", "bind"), 1);
    // Moving to another camera and back must not drop the first binding, so the count stays at 1;
    // only the new list below raises it to 2.
    EXPECT_TRUE(facade.propertyValue(1, prop::Brightness).ok());
    EXPECT_TRUE(facade.propertyValue(0, prop::Brightness).ok());
    EXPECT_EQ(file.count("Tavelo Demo PTZ Pro", "bind"), 1) << "switching back keeps the binding";
    facade.initCameraList();
    EXPECT_TRUE(facade.propertyValue(0, prop::Brightness).ok());
    EXPECT_EQ(file.count("Tavelo Demo PTZ Pro", "bind"), 2) << "a new list binds afresh";
    ::unsetenv("TAVELO_SIM_STATS");
    ::unsetenv("TAVELO_SIM_CAMERAS");
}

} // namespace

namespace {

// knownPropertyRange asks the camera once and then answers from memory, while propertyRange asks
// again and updates that memory. The maximum in the file goes from 500 to 400 to 300, and each
// step shows which of the two sources answered.
TEST_F(Facade, KnownRangesAreReadOncePerBinding) {
    file.activate();
    facade.initCameraList();
    EXPECT_EQ(facade.knownPropertyRange(0, prop::Zoom)->max, 500);
    file.property("Tavelo Demo PTZ Pro", "Zoom")["max"] = 400;
    file.save();
    EXPECT_EQ(facade.knownPropertyRange(0, prop::Zoom)->max, 500) << "taken from what the binding knows";
    // One range read for two calls: the second was answered without the camera.
    EXPECT_EQ(file.count("Tavelo Demo PTZ Pro", "range"), 1);
    EXPECT_EQ(facade.propertyRange(0, prop::Zoom)->max, 400);
    EXPECT_EQ(facade.knownPropertyRange(0, prop::Zoom)->max, 400) << "a fresh read updates what is known";
    file.property("Tavelo Demo PTZ Pro", "Zoom")["max"] = 300;
    file.save();
    EXPECT_TRUE(facade.propertyValue(1, prop::Brightness).ok()); // another camera: the binding stays
    EXPECT_EQ(facade.knownPropertyRange(0, prop::Zoom)->max, 400);
    // Only now is the 300 seen, as the remembered ranges go together with the binding.
    facade.initCameraList(); // a new list: the binding goes
    EXPECT_EQ(facade.knownPropertyRange(0, prop::Zoom)->max, 300);
    // Frequency has no range to remember, so the answer is "unavailable" rather than an empty
    // range.
    EXPECT_TRUE(facade.knownPropertyRange(0, prop::Frequency).unavailable());
    ::unsetenv("TAVELO_SIM_STATS");
    ::unsetenv("TAVELO_SIM_CAMERAS");
}

} // namespace

namespace {

// Events are fetched, not pushed: each takeCameraEvents() returns what has changed since the last
// one and leaves nothing for the next call.
TEST_F(Facade, ChangesFromAnotherProgramArriveAsEvents) {
    ASSERT_GE(facade.cameraEventHandle(0).valueOr(-1), 0);
    // Nothing has changed yet, so the first call returns an empty list; the edits below are
    // measured from this state.
    EXPECT_TRUE(facade.takeCameraEvents(0).value().empty());
    EXPECT_EQ(facade.knownPropertyRange(0, prop::Zoom)->max, 500);

    // Another program is played by editing the file behind the facade's back, from its current
    // content.
    file.load();
    file.property("Tavelo Demo PTZ Pro", "Brightness")["value"] = 9;
    file.property("Tavelo Demo PTZ Pro", "Zoom")["max"] = 450;
    file.save();
    const auto events = facade.takeCameraEvents(0).value();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, ControlEvent::Kind::Value);
    // Events carry the driver's property id, not the PropNo the facade is called with, so the
    // catalogue has to translate.
    EXPECT_EQ(events[0].propertyId, catalogueEntry(prop::Brightness)->propertyId);
    EXPECT_EQ(events[0].value, 9);
    EXPECT_EQ(events[1].kind, ControlEvent::Kind::Range);
    // The remembered maximum goes from 500 to 450 without a call to propertyRange; taking the
    // events was enough.
    EXPECT_EQ(facade.knownPropertyRange(0, prop::Zoom)->max, 450) << "a range change refreshes the known range";
    EXPECT_TRUE(facade.takeCameraEvents(0).value().empty()) << "nothing new";

    file.camera("Tavelo Demo PTZ Pro")["present"] = false;
    file.save();
    // Losing the camera is reported as one event in a successful result, not as a failed call.
    const auto gone = facade.takeCameraEvents(0).value();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].kind, ControlEvent::Kind::DeviceGone);
}

} // namespace
