#include "Process.h"
#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavelo::test;
using nlohmann::ordered_json;

namespace {

const std::filesystem::path kProgram = TAVELO_LIST_PROGRAM;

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
    EXPECT_EQ(version.out.substr(0, version.out.find_last_not_of("\r\n") + 1), "tavelo-list " TAVELO_VERSION);
}

// Twins keep their one name and are told apart by their paths; a camera the
// device gives no name gets its description and its usable settings; names
// in every script come out as they are.
TEST(TavelolistProgram, AwkwardCamerasAreListedUsable) {
    SimFile file(SimFile::awkwardCameras());
    const auto run = list(file);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto cameras = ordered_json::parse(run.out)["cameras"];
    std::vector<std::string> names;
    for (const auto& camera : cameras) {
        names.push_back(camera["name"]);
        EXPECT_EQ(camera["configurable"], true) << camera.dump();
        EXPECT_FALSE(camera.contains("problem")) << camera.dump();
        EXPECT_EQ(camera["properties"][1]["name"], "Brightness");
        EXPECT_EQ(camera["properties"][1]["supported"], true) << camera["name"];
    }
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
    EXPECT_EQ(exposure, ordered_json::parse(R"({"number":5,"name":"Exposure","supported":true,"value":-6,
        "min":-11,"max":-2,"step":1,"autoCapable":true,"auto":true})"));
    EXPECT_EQ(ptz["properties"][17]["value"], 50);
    const auto& stick = out["cameras"][2];
    EXPECT_EQ(stick["configurable"], false);
    EXPECT_EQ(stick["properties"][1], ordered_json::parse(R"({"number":2,"name":"Brightness","supported":false})"));
}

TEST(TavelolistProgram, AFailedReadGivesAnErrorInPlaceOfTheFields) {
    SimFile file;
    file.property("Tavelo Demo Webcam", "Focus")["get_error"] = "0x80004005";
    file.save();
    const auto run = list(file);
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
    EXPECT_EQ(out["cameras"][0]["properties"][18]["supported"], true);
}

TEST(TavelolistProgram, AnOutputThatCannotBeWrittenIsReported) {
    SimFile file;
    ProcessOptions options;
    options.env["TAVELO_SIM_CAMERAS"] = file.path().string();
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

} // namespace
