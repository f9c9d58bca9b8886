/*
 * Drives a camera stack whose cameras are described by a JSON file and checks what it lists,
 * reports and writes back. A test edits a SimFile in memory and calls save() to put the edit where
 * the stack can read it; load() then fetches what the stack wrote. Some tests call the stack
 * directly and look at result codes, others go through DeviceLayer, which reports a failed call by
 * throwing DriverCallError. Problems with the file itself are looked for on stderr, so capturing
 * starts before the stack is built.
 */
#include "camera/sim/SimCameraStack.h"
#include "camera/DeviceLayer.h"

#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

using namespace tavelo;
using tavelo::test::readFile;
using tavelo::test::SimFile;
using tavelo::test::writeFile;

namespace {

// Enumerates afresh on each call, so a stack that already exists has to look at its file again.
// The result code is dropped; callers judge by the count and by what was printed.
std::size_t deviceCount(SimCameraStack& stack) {
    std::vector<std::unique_ptr<DeviceMoniker>> devices;
    stack.enumerateVideoInputs(devices);
    return devices.size();
}

TEST(SimCameraStack, MalformedFileIsReportedWithItsPositionAndOffersNoCameras) {
    SimFile file;
    // The doubled comma is the syntax error; everything around it is valid JSON.
    const std::string broken = "{\"cameras\": [ {\"name\": \"x\",, } ]}";
    writeFile(file.path(), broken);
    testing::internal::CaptureStderr();
    SimCameraStack stack(file.path().string());
    EXPECT_EQ(deviceCount(stack), 0u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr(file.path().string()));
    EXPECT_THAT(err, testing::HasSubstr("column"));
    EXPECT_EQ(readFile(file.path()), broken) << "a file that could not be parsed is never written";

    // The same stack now meets valid JSON of the wrong shape, an object where the list belongs.
    // The message has to name the key, which shows it comes from this second reading and not from
    // the syntax error before it.
    testing::internal::CaptureStderr();
    writeFile(file.path(), R"({"cameras": {"name": "not a list"}})");
    EXPECT_EQ(deviceCount(stack), 0u);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("\"cameras\""));
}

// Values of the wrong type or size, and nesting that would exhaust the stack,
// make the file malformed like a syntax error: reported with the file and
// the place, no cameras, and the file never written over.
struct MalformedCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    const char* what;
    std::function<void(SimFile&)> edit; // on a copy of the demo cameras
    // A part of the expected message, not the whole of it.
    const char* reported;
};

class MalformedSimFile : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedSimFile, IsReportedAndOffersNoCameras) {
    SimFile file;
    GetParam().edit(file);
    file.save();
    // Taken after save(), so the later comparison is against the exact bytes the stack was given.
    const std::string before = readFile(file.path());
    testing::internal::CaptureStderr();
    SimCameraStack stack(file.path().string());
    EXPECT_EQ(deviceCount(stack), 0u);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_THAT(err, testing::HasSubstr("malformed file " + file.path().string()));
    EXPECT_THAT(err, testing::HasSubstr(GetParam().reported));
    EXPECT_EQ(readFile(file.path()), before);
}

// Gives arrays inside one another with nothing in the innermost: nested(3) is "[[[]]]".
std::string nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '[') + std::string(static_cast<std::size_t>(depth), ']');
}

// Each entry spoils one value and leaves the rest of the demo file valid. The numbers sit just
// past a limit: 4294967296 is 2^32, -2147483649 is one below the smallest 32-bit value, and
// 18446744073709551615 is 2^64-1, which would turn into -1 and seem in range if read as signed
// 64-bit. "0x180004005" needs 33 bits. Messages count from 1 while the JSON indexes count from 0,
// so cameras[1] is reported as "camera 2" and controls[0] as "control 1".
const MalformedCase kMalformed[] = {
    {"PresentAsText", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["present"] = "false"; },
     "camera 2 (\"Tavelo Demo Webcam\"): \"present\" must be true or false"},
    {"LatencyAsText", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["latency_us"] = "slow"; }, "\"latency_us\""},
    {"NegativeLatency", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["latency_us"] = -1; }, "\"latency_us\""},
    {"ValueBeyond32Bits", [](SimFile& f) { f.property("Tavelo Demo Webcam", "Brightness")["value"] = 4294967296LL; },
     "property \"Brightness\": \"value\" must be a whole number within 32 bits"},
    {"MinBelow32Bits", [](SimFile& f) { f.property("Tavelo Demo Webcam", "Brightness")["min"] = -2147483649LL; },
     "\"min\""},
    {"HugeUnsigned",
     [](SimFile& f) { f.property("Tavelo Demo Webcam", "Brightness")["max"] = 18446744073709551615ULL; }, "\"max\""},
    {"Fraction", [](SimFile& f) { f.property("Tavelo Demo Webcam", "Contrast")["step"] = 0.5; }, "\"step\""},
    {"FlagsAsText", [](SimFile& f) { f.property("Tavelo Demo Webcam", "Contrast")["flags"] = "2"; }, "\"flags\""},
    {"ErrorCodeAsNumber", [](SimFile& f) { f.property("Tavelo Demo Webcam", "Contrast")["set_error"] = 2147500037LL; },
     "\"set_error\""},
    {"ErrorCodeBeyond32Bits",
     [](SimFile& f) { f.property("Tavelo Demo Webcam", "Contrast")["get_error"] = "0x180004005"; }, "\"get_error\""},
    {"PropertyNotAnObject", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["properties"]["Hue"] = 3; },
     "property \"Hue\": must be an object"},
    {"InterfaceNotAName",
     [](SimFile& f) { f.camera("Tavelo Demo Webcam")["interfaces"] = nlohmann::ordered_json::array({1}); },
     "\"interfaces\""},
    {"NameNotAString", [](SimFile& f) { f.doc()["cameras"][1]["name"] = 7; }, "camera 2: \"name\" must be a string"},
    {"ControlsNotAnArray", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["controls"] = 3; },
     "\"controls\" must be an array of controls"},
    {"ControlWithoutId", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["controls"][0].erase("id"); },
     "control 1: \"id\" must be a control id"},
    {"ControlOfUnknownType", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["controls"][1]["type"] = "slider"; },
     "control 2: \"type\" must be one of"},
    {"ControlMenuNotByNumber", [](SimFile& f) { f.camera("Tavelo Demo Webcam")["controls"][0]["menu"]["one"] = "On"; },
     "\"menu\""},
    {"ControlFlagUnknown",
     [](SimFile& f) {
         // The list has the right type and only the name in it is unknown, so the check has to
         // look at the names themselves.
         f.camera("Tavelo Demo Webcam")["controls"][2]["flags"] = nlohmann::ordered_json::array({"fast"});
     },
     "\"flags\" must name"},
    {"DeeplyNestedUnknownKey",
     [](SimFile& f) { f.camera("Tavelo Demo Webcam")["note"] = nlohmann::ordered_json::parse(nested(40)); },
     "nested deeper than 32 levels"},
};

// Uses the case's own name instead of an index, so a failure reads as .../PresentAsText rather
// than .../0.
INSTANTIATE_TEST_SUITE_P(Cases, MalformedSimFile, testing::ValuesIn(kMalformed),
                         [](const testing::TestParamInfo<MalformedCase>& test) { return test.param.what; });

// Nesting far beyond any stack: refused while reading, without a crash.
TEST(SimCameraStack, AHugelyNestedFileIsMalformed) {
    SimFile file;
    // Written as raw text, so the test itself never has to build or dump a JSON tree a million
    // levels deep.
    writeFile(file.path(), "{\"cameras\": [" + nested(1'000'000) + "]}");
    testing::internal::CaptureStderr();
    SimCameraStack stack(file.path().string());
    EXPECT_EQ(deviceCount(stack), 0u);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), testing::HasSubstr("nested deeper than 32 levels"));
}

// What the checks allow: unknown keys, everything optional, the ends of
// the 32-bit range.
TEST(SimCameraStack, ValuesAtTheEndsOfTheRangeAndUnknownKeysAreFine) {
    SimFile file;
    // Twenty levels inside the document, the camera list and the camera make 23, still under the
    // limit of 32; the forty of the malformed case go over it.
    file.camera("Tavelo Demo Webcam")["note"] = nlohmann::ordered_json::parse(nested(20));
    auto& brightness = file.property("Tavelo Demo Webcam", "Brightness");
    // Both values are the last ones that fit; one less for "min" is the MinBelow32Bits case.
    brightness["min"] = -2147483648LL;
    brightness["max"] = 2147483647LL;
    // An error code is also accepted without the 0x prefix, as long as it is a string.
    brightness["range_error"] = "80004005";
    file.save();
    DeviceLayer camera(std::make_unique<SimCameraStack>(file.path().string()));
    // All three demo cameras are still listed, so none of these edits made the file malformed.
    EXPECT_EQ(camera.devices().size(), 3u);
}

TEST(SimCameraStack, ReloadsWhatAnotherProgramChanged) {
    SimFile file;
    DeviceLayer camera(std::make_unique<SimCameraStack>(file.path().string()));
    // The values below are read from the camera chosen here, so this comes before the first
    // value().
    camera.setDeviceName("Tavelo Demo Webcam");
    const auto& brightness = *catalogueEntry(prop::Brightness);
    EXPECT_EQ(camera.value(brightness), 128);
    file.property("Tavelo Demo Webcam", "Brightness")["value"] = 77;
    file.save();
    // Nothing is reopened or selected again between the two reads: the same DeviceLayer has to
    // pick up 77 in place of 128.
    EXPECT_EQ(camera.value(brightness), 77);

    // A camera plugged in later is listed by the next enumeration.
    file.doc()["cameras"][3]["path"] = R"(\\?\usb#vid_9&pid_9#plugged)";
    file.save();
    // The new entry sits at index 3, after the three demo cameras, so the count goes from 3 to 4.
    EXPECT_EQ(camera.devices().size(), 4u);
}

TEST(SimCameraStack, WritesBackOnlySuccessfulWritesAndKeepsUnknownKeys) {
    SimFile file;
    // A key the stack has no use for; it has to survive the rewrite that a successful setValue
    // causes.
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
    // The SimFile keeps its own copy of the document. Without this load the check would see the
    // old 128 even if a refused value had reached the disk.
    file.load();
    EXPECT_EQ(file.property("Tavelo Demo Webcam", "Brightness")["value"], 128);
    camera.setValue(brightness, 200);
    file.load();
    EXPECT_EQ(file.property("Tavelo Demo Webcam", "Brightness")["value"], 200);
    EXPECT_EQ(file.camera("Tavelo Demo Webcam")["note"], "kept");

    // Makes the driver call itself fail with a chosen code. The copy edited here was loaded after
    // the last write, so saving it keeps the 200 in the file.
    file.property("Tavelo Demo Webcam", "Brightness")["set_error"] = "0x800700AA";
    file.save();
    try {
        camera.setValue(brightness, 10);
        // Reached only if setValue returned normally, which would mean the error code in the file
        // was ignored.
        FAIL();
    } catch (const DriverCallError& e) {
        EXPECT_EQ(e.code(), hr::Busy);
    }
}

// Another program edits the file while a write waits out the camera's
// latency: the write goes onto what the file holds then, and keeps the edit.
TEST(SimCameraStack, AWriteKeepsWhatAnotherProgramChangedDuringItsLatency) {
    const std::string webcam = "Tavelo Demo Webcam";
    struct Case {
        const char* name;
        std::function<void(SimFile&)> edit;
        // The property set is called directly below, so the outcome arrives as a code and not as
        // an exception.
        HResult expected; // of the write
        long brightness;  // in the file afterwards
        // Tells whether the other program's edit is still in the file after the write has
        // finished.
        std::function<bool(SimFile&)> kept;
    };
    // In the first case both changes must end up in the file: contrast 11 and brightness 200. In
    // the second the camera is gone by the time the wait ends, so the write fails and brightness
    // stays at 128.
    const std::vector<Case> cases = {
        {"another setting changed", [&](SimFile& f) { f.property(webcam, "Contrast")["value"] = 11; }, hr::Ok, 200,
         [&](SimFile& f) { return f.property(webcam, "Contrast")["value"] == 11; }},
        {"the camera unplugged", [&](SimFile& f) { f.camera(webcam)["present"] = false; }, hr::DeviceNotConnected, 128,
         [&](SimFile& f) { return f.camera(webcam)["present"] == false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimFile file;
        SimCameraStack stack(file.path().string());
        std::vector<std::unique_ptr<DeviceMoniker>> devices;
        ASSERT_EQ(stack.enumerateVideoInputs(devices), hr::Ok);
        // Declared outside the loop because it is used long after the filter pointer it came from
        // has gone out of scope.
        std::shared_ptr<PropertySet> set;
        for (auto& device : devices) {
            std::string name;
            if (device->readProperty("FriendlyName", name) == hr::Ok && name == webcam) {
                HResult bound = hr::Fail;
                const auto filter = device->bind(bound);
                ASSERT_TRUE(filter);
                set = filter->queryInterface(catalogueEntry(prop::Brightness)->interface);
            }
        }
        ASSERT_TRUE(set);
        // Added only after enumerating and binding, so that the write is what waits. The 400000 µs
        // are 400 ms; the other thread edits after 150 ms, well inside the wait, with about 250 ms
        // left to finish its save.
        file.camera(webcam)["latency_us"] = 400000;
        file.save();

        // This thread uses the same SimFile as the test, so the test must not touch it again until
        // the join.
        std::thread otherProgram([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            file.load();
            c.edit(file);
            file.save();
        });
        const HResult written = set->set(catalogueEntry(prop::Brightness)->propertyId, 200, 0);
        // Joined before the checks, both to let the edit finish and to end the sharing of the
        // SimFile.
        otherProgram.join();
        EXPECT_EQ(written, c.expected);
        file.load();
        EXPECT_EQ(file.property(webcam, "Brightness")["value"], c.brightness);
        EXPECT_TRUE(c.kept(file)) << file.camera(webcam).dump();
    }
}

TEST(SimCameraStack, MissingPropertyIsUnsupportedAndMissingFileOffersNothing) {
    SimFile file;
    DeviceLayer camera(std::make_unique<SimCameraStack>(file.path().string()));
    camera.setDeviceName("Tavelo Demo Webcam");
    // Asking for support answers false for a property the camera lacks, while reading its value
    // throws PropIdUnsupported.
    EXPECT_FALSE(camera.supported(*catalogueEntry(prop::Pan)));
    try {
        camera.value(*catalogueEntry(prop::Pan));
        FAIL();
    } catch (const DriverCallError& e) {
        EXPECT_EQ(e.code(), hr::PropIdUnsupported);
    }
    testing::internal::CaptureStderr();
    // The directory exists but nothing was written under this name. The count must be 0 and the
    // message must name the file.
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
    // Without this flag the test would pass if the webcam were missing from the list, since the
    // loop would simply never reach its check.
    bool seen = false;
    for (const auto& device : camera.devices()) {
        if (device.name == "Tavelo Demo Webcam") {
            EXPECT_EQ(device.problem, "No permission to open /dev/video0");
            seen = true;
        } else {
            // The problem text belongs to one camera and must not spread to the others in the
            // list.
            EXPECT_TRUE(device.problem.empty()) << device.name;
        }
    }
    EXPECT_TRUE(seen);
}

} // namespace
