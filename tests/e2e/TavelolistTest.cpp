/*
 * Runs tavelo-list as a child process against simulated cameras and checks its exit code, its JSON
 * on standard output and its messages on standard error. A SimFile keeps the cameras in a file
 * whose path the program gets through TAVELO_SIM_CAMERAS. The program sees only that file, so a
 * test that edits the object must call save() before the run, and one that checks written values
 * must call load() after it. In the printed list a property sits at its number less one, so number
 * 5 is at index 4.
 */
#include "Process.h"
#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavelo::test;
using nlohmann::ordered_json;

namespace {

const std::filesystem::path kProgram = TAVELO_LIST_PROGRAM;

// Runs the program without arguments and leaves the result unchecked. Callers assert the exit code
// before they parse, because parse() throws on text that isn't JSON and would hide the program's
// own message.
ProcessResult list(const SimFile& file) {
    ProcessOptions options;
    options.env["TAVELO_SIM_CAMERAS"] = file.path().string();
    return runProcess(kProgram, {}, options);
}

// "--help" tells how to use it instead of listing; "--version" prints the version.
TEST(TavelolistProgram, HelpAndVersionPrintTextNotTheList) {
    SimFile file;
    ProcessOptions options;
    options.env["TAVELO_SIM_CAMERAS"] = file.path().string();
    for (const char* arg : {"--help", "-h", "-help"}) {
        const auto help = runProcess(kProgram, {arg}, options);
        EXPECT_EQ(help.exitCode, 0) << help.err;
        EXPECT_THAT(help.out, testing::StartsWith("Usage: tavelo-list"));
        EXPECT_THAT(help.out, testing::HasSubstr("Exit status:"));
        EXPECT_THAT(help.out, testing::Not(testing::HasSubstr("\"cameras\"")));
    }
    const auto version = runProcess(kProgram, {"--version"}, options);
    EXPECT_EQ(version.exitCode, 0);
    // Cuts the line end, be it LF or CRLF: for "ab\r\n" the last other character is at 1, so two
    // characters stay. If there is none, npos + 1 wraps to 0 and the comparison fails on an empty
    // string instead of throwing.
    EXPECT_EQ(version.out.substr(0, version.out.find_last_not_of("\r\n") + 1), "tavelo-list " TAVELO_VERSION);
}

// Twins keep their one name and are told apart by their paths; a camera the
// device gives no name gets its description and its usable settings; names
// in every script come out as they are.
TEST(TavelolistProgram, AwkwardCamerasAreListedUsable) {
    SimFile file(SimFile::awkwardCameras());
    const auto run = list(file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Plain auto copies the array out of the temporary that parse() returns; a reference would
    // dangle after this line.
    const auto cameras = ordered_json::parse(run.out)["cameras"];
    std::vector<std::string> names;
    for (const auto& camera : cameras) {
        names.push_back(camera["name"]);
        EXPECT_EQ(camera["configurable"], true) << camera.dump();
        EXPECT_FALSE(camera.contains("problem")) << camera.dump();
        EXPECT_EQ(camera["properties"][1]["name"], "Brightness");
        EXPECT_EQ(camera["properties"][1]["supported"], true) << camera["name"];
    }
    // Comparing whole vectors also fixes the order and keeps the repeated name, which a set would
    // merge.
    EXPECT_EQ(names, (std::vector<std::string>{"Twin Cam", "Twin Cam", "USB2.0 HD UVC WebCam", "Камера ноутбука",
                                               "Κάμερα γραφείου", "摄像头", "Caméra Zürich"}));
    EXPECT_NE(cameras[0]["path"], cameras[1]["path"]);
}

TEST(TavelolistProgram, ListsTheDemoCamerasAsJson) {
    SimFile file;
    const auto run = list(file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = ordered_json::parse(run.out);
    ASSERT_EQ(out["cameras"].size(), 3u) << "the virtual camera is filtered out";
    const auto& ptz = out["cameras"][0];
    EXPECT_EQ(ptz["name"], "Tavelo Demo PTZ Pro");
    EXPECT_EQ(ptz["configurable"], true);
    ASSERT_EQ(ptz["properties"].size(), 19u);
    const auto& exposure = ptz["properties"][4];
    // The comparison covers the whole object, so an added or missing field fails it. As
    // ordered_json keeps its fields in sequence, their order counts too.
    EXPECT_EQ(exposure, ordered_json::parse(R"({"number":5,"name":"Exposure","supported":true,"value":-6,
        "min":-11,"max":-2,"step":1,"autoCapable":true,"auto":true})"));
    EXPECT_EQ(ptz["properties"][17]["value"], 50);
    const auto& stick = out["cameras"][2];
    // A camera that can't be configured is still listed, and its unsupported property has no value
    // or range fields.
    EXPECT_EQ(stick["configurable"], false);
    EXPECT_EQ(stick["properties"][1], ordered_json::parse(R"({"number":2,"name":"Brightness","supported":false})"));
}

TEST(TavelolistProgram, AFailedReadGivesAnErrorInPlaceOfTheFields) {
    SimFile file;
    file.property("Tavelo Demo Webcam", "Focus")["get_error"] = "0x80004005";
    // Without this the error would exist only in the test's copy and the program would read the
    // value normally.
    file.save();
    const auto run = list(file);
    // One property that can't be read doesn't fail the listing: the exit code stays 0 and the
    // error text stands in that property alone.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto focus = ordered_json::parse(run.out)["cameras"][1]["properties"][5];
    EXPECT_EQ(focus["supported"], true);
    EXPECT_EQ(focus["error"], "Unspecified error");
    EXPECT_FALSE(focus.contains("value"));
}

TEST(TavelolistProgram, LowLightIsUnsupportedOnACameraWithoutIt) {
    SimFile file;
    const auto run = list(file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto out = ordered_json::parse(run.out);
    EXPECT_EQ(out["cameras"][1]["properties"][18],
              ordered_json::parse(R"({"number":19,"name":"LowLightCompensation","supported":false})"));
    // The same index on the first camera is supported, so the answer above depends on the camera
    // and isn't fixed for the property.
    EXPECT_EQ(out["cameras"][0]["properties"][18]["supported"], true);
}

TEST(TavelolistProgram, AnOutputThatCannotBeWrittenIsReported) {
    SimFile file;
    ProcessOptions options;
    options.env["TAVELO_SIM_CAMERAS"] = file.path().string();
    // The shell is there only to redirect standard output to /dev/full, where writes fail for lack
    // of space. The argument after the script becomes $0, and the quotes keep a path with spaces
    // whole. With exec the program replaces the shell, so the exit code is its own, and standard
    // error is still captured.
    const auto run = runProcess("/bin/sh", {"-c", "exec \"$0\" >/dev/full", kProgram.string()}, options);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, testing::HasSubstr("tavelo-list: cannot write to standard output"));
}

TEST(TavelolistProgram, NoCamerasIsAnEmptyList) {
    SimFile file(ordered_json::parse(R"({"cameras": []})"));
    const auto run = list(file);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(ordered_json::parse(run.out)["cameras"].size(), 0u);
}

// Like list(), but with arguments. A local variable named run hides this function, so tests that
// call it name their results differently.
ProcessResult run(const SimFile& file, const std::vector<std::string>& args) {
    ProcessOptions options;
    options.env["TAVELO_SIM_CAMERAS"] = file.path().string();
    return runProcess(kProgram, args, options);
}

// The demo webcam lists its LED menu, privacy switch and pan speed with
// what a program needs to set them; a camera without others lists none.
TEST(TavelolistProgram, ListsEachCamerasOtherControls) {
    SimFile file;
    const auto listed = list(file);
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const auto cameras = ordered_json::parse(listed.out)["cameras"];
    // Every control; those of the nineteen name their setting.
    const auto others = [](const ordered_json& camera) {
        // Starts as an empty array, not null, so that a camera without other controls compares
        // equal to the empty array below.
        ordered_json out = ordered_json::array();
        for (const auto& control : camera["controls"])
            if (!control.contains("setting"))
                out.push_back(control);
        return out;
    };
    EXPECT_EQ(others(cameras[0]), ordered_json::array());
    // A control behind one of the nineteen settings is in the list as well and names that setting,
    // which is how others() knows to leave it out.
    EXPECT_EQ(cameras[0]["controls"][1]["setting"], "Brightness");
    EXPECT_EQ(cameras[0]["controls"][1]["min"], -64);
    const auto controls = others(cameras[1]);
    ASSERT_EQ(controls.size(), 3u) << controls.dump();
    EXPECT_EQ(controls[0], ordered_json::parse(R"({"id":168062213,"key":"private.led1_mode","name":"LED1 Mode",
        "type":"menu","min":0,"max":3,"step":1,"default":3,"value":3,
        "menu":[{"value":0,"name":"Off"},{"value":1,"name":"On"},{"value":2,"name":"Blinking"},{"value":3,"name":"Auto"}],
        "readOnly":false,"writeOnly":false,"volatile":false,"inactive":false,"updatesOthers":false,
        "driverPrivate":true,"savedInProfiles":true})"));
    // A key is either a dotted name, as above, or a hex number, as here; --set takes both forms.
    EXPECT_EQ(controls[1]["key"], "0x009a0910");
    EXPECT_EQ(controls[1]["type"], "boolean");
    EXPECT_EQ(controls[2]["name"], "Pan, Speed");
    EXPECT_EQ(controls[2]["min"], -16);
}

TEST(TavelolistProgram, ListsOneCameraChosenByNamePathOrPort) {
    SimFile file;
    const std::string path = file.camera("Tavelo Demo Webcam")["path"];
    // The last choice is only part of a device path and works because it fits a single camera.
    // "usb" below fits several and is refused rather than settled by taking the first.
    for (const std::string& chosen : {std::string("Tavelo Demo Webcam"), path, std::string("pid_0102")}) {
        const auto listed = run(file, {"--camera=" + chosen});
        ASSERT_EQ(listed.exitCode, 0) << chosen << listed.err;
        const auto cameras = ordered_json::parse(listed.out)["cameras"];
        ASSERT_EQ(cameras.size(), 1u) << chosen;
        EXPECT_EQ(cameras[0]["name"], "Tavelo Demo Webcam");
    }
    const struct {
        const char* camera;
        const char* said;
    } wrong[] = {{"Nothing", "No camera found with the name, device path or port \"Nothing\""},
                 {"usb", "Several cameras' device paths contain \"usb\""}};
    for (const auto& c : wrong) {
        const auto listed = run(file, {"--camera", c.camera});
        EXPECT_EQ(listed.exitCode, 4) << c.camera;
        EXPECT_THAT(listed.err, testing::HasSubstr(c.said));
        EXPECT_EQ(listed.out, "");
    }
}

// --set writes settings and controls by name or key; one wrong pair and
// nothing is written; what the camera refuses is said, the rest is set.
TEST(TavelolistProgram, SetsSettingsAndControlsWithTheScriptsExitCodes) {
    // One --set run and the state it must leave. For example, Brightness=140 with Pan, Speed=17
    // ends with 2 and brightness still 128, since 17 is over 16 and all pairs are checked before
    // the first write. Brightness=12 with Pan, Speed=3 passes that check, so 12 is written before
    // the camera refuses the other and the run ends with 1.
    const struct Case {
        const char* what;
        std::vector<std::string> pairs;
        int exitCode;
        const char* said; // on standard error; "" for nothing
        // Values expected in the file after the run; 128, 3 and 0 are those of an untouched demo
        // webcam.
        std::int64_t brightness, led, privacy;
    } cases[] = {
        {"setting and controls", {"Brightness=140", "LED1 Mode=0", "0x009a0910=1"}, 0, "", 140, 0, 1},
        {"by key, hex value", {"private.LED1_mode=0x1"}, 0, "", 128, 1, 0},
        {"outside the range", {"Brightness=140", "Pan, Speed=17"}, 2, "Pan, Speed: 17 is outside -16..16", 128, 3, 0},
        {"past the menu's last item",
         {"LED1 Mode=5", "Privacy=1"},
         2,
         "camera \"Tavelo Demo Webcam\", LED1 Mode: 5 is outside 0..3",
         128,
         3,
         0},
        {"an unknown name", {"Privacy=1", "Roll=3"}, 2, "Roll: the camera does not have this setting", 128, 3, 0},
        {"not a number", {"Privacy=yes"}, 2, "Privacy: \"yes\" is no number", 128, 3, 0},
        {"refused by the camera", {"Brightness=12", "Pan, Speed=3"}, 1, "Pan, Speed: Unspecified error", 12, 3, 0},
    };
    for (const Case& c : cases) {
        // A fresh file for each case, so values written by one don't become the starting point of
        // the next.
        SimFile file;
        // Makes the camera refuse Pan, Speed. In the file this control has index 2, because the
        // controls there are counted without those of the nineteen settings, unlike in the printed
        // list.
        file.camera("Tavelo Demo Webcam")["controls"][2]["set_error"] = "0x80004005";
        file.save();
        std::vector<std::string> args{"--camera=Tavelo Demo Webcam", "--set"};
        // Each pair is an argument of its own, so the comma and space in "Pan, Speed=17" don't
        // split it.
        args.insert(args.end(), c.pairs.begin(), c.pairs.end());
        const auto set = run(file, args);
        EXPECT_EQ(set.exitCode, c.exitCode) << c.what << ": " << set.err;
        if (*c.said)
            EXPECT_THAT(set.err, testing::HasSubstr(c.said)) << c.what;
        else
            EXPECT_EQ(set.err, "") << c.what;
        EXPECT_EQ(set.out, "") << c.what;
        // Fetches what the program wrote. The camera is looked up after this, so the checks don't
        // read the state from before the run.
        file.load();
        auto& camera = file.camera("Tavelo Demo Webcam");
        // The file keys properties by name, while the printed list has them in an array.
        EXPECT_EQ(camera["properties"]["Brightness"]["value"], c.brightness) << c.what;
        EXPECT_EQ(camera["controls"][0]["value"], c.led) << c.what;
        EXPECT_EQ(camera["controls"][1]["value"], c.privacy) << c.what;
    }
    SimFile file;
    const auto noCamera = run(file, {"--camera=Nothing", "--set", "Brightness=1"});
    EXPECT_EQ(noCamera.exitCode, 4);
    // The camera exists here, so the usage error can only come from the missing pairs.
    const auto noPairs = run(file, {"--camera=Tavelo Demo Webcam", "--set"});
    EXPECT_EQ(noPairs.exitCode, 2);
    EXPECT_THAT(noPairs.err, testing::HasSubstr("--set needs at least one NAME=VALUE"));
}

} // namespace
