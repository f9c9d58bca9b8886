/*
 * Runs camera profiles against a simulated camera and checks what was written, in which order, and
 * what was reported. Some tests call applyProfile() with a reader, as a window load does; others
 * call applyProfileFile(), which first has to match the file's camera name and path to a connected
 * camera. In the shared fixture a recording stack sits in front of the simulated one and notes the
 * writes in sets, while a recording host collects log lines, pauses and selections. The simulated
 * camera lives in a file: a test saves its changes there before applying a profile, and loads the
 * file again before looking at stored results.
 */
#include "profiles/ProfileEngine.h"
#include "CameraResultTesting.h"
#include "camera/CameraControl.h"
#include "camera/sim/SimCameraStack.h"
#include "profiles/ProfileFile.h"

#include "RecordingCameraStack.h"
#include "SimFile.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavelo;
using tavelo::test::RecordedSet;
using tavelo::test::RecordingCameraStack;
using tavelo::test::SimFile;
using tavelo::test::valueOf;
using tavelo::test::writeFile;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

const std::string kPtz = "Tavelo Demo PTZ Pro";
// A raw string, so the backslashes stand as they are. A profile has to carry this very path to
// match the camera.
const std::string kPtzPath =
    R"(\\?\usb#vid_1d6b&pid_0104&mi_00#8&2f1e4c7a&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\global)";

// Stands in for the window: each call is noted and nothing is shown. The starting values, such as
// selected at -1, let a test tell a call that was made from one that was not.
class RecordingHost : public ProfileApplyHost {
public:
    // Only notes the length and returns at once, so a slow walk costs the test no time.
    void pause(std::chrono::milliseconds ms) override { pauses.push_back(ms.count()); }
    void log(const std::string& line) override { lines.push_back(line); }
    void showFrequency(std::int32_t hz) override { shownHz = hz; }
    void selectCamera(CamIndex cam) override { selected = cam; }
    void setLowLightChecked(bool on) override { lowLight = on; }
    std::vector<long> pauses;
    std::vector<std::string> lines;
    int shownHz = 0;
    CamIndex selected = -1;
    bool lowLight = false;
};

class Engine : public testing::Test {
protected:
    // The sleep hook goes in before the camera list is built, so no wait in the facade takes real
    // time. Clearing sets at the end drops whatever the preparation wrote, and each test then sees
    // its own writes alone.
    Engine() {
        facade.setSleepHook([](std::chrono::milliseconds) {});
        facade.initCameraList();
        // The table is indexed by property number, and numbers start at 1, so entry 0 keeps its
        // default. The && stops the AUTO question from being asked for numbers above 17. A
        // question that fails counts as no.
        for (PropNo no = 1; no <= LastProperty; ++no)
            support[no] = {no <= 17 && facade.isPropertyAutoCapable(0, no).valueOr(false),
                           facade.isPropertySupported(0, no).valueOr(false)};
        sets->clear();
    }

    // Puts the section header in front of the body and returns the path. With the default name a
    // second call in the same test overwrites the first file, so a reader has to be made after the
    // call whose text it should see.
    std::filesystem::path profile(const std::string& body, const std::string& name = "p.ccs") {
        const auto path = file.dir() / name;
        writeFile(path, "[Camera Settings]\r\n" + body);
        return path;
    }

    // Keeps the order of the writes and includes repeats, which is how the tests count passes and
    // steps.
    std::vector<std::int32_t> valuesSetFor(const std::string& property) const {
        std::vector<std::int32_t> out;
        for (const auto& s : *sets)
            if (s.property == property)
                out.push_back(s.value);
        return out;
    }

    SimFile file;
    // Shared and not owned by one stack: each stack the factory makes gets the same vector, so the
    // record carries on if the facade builds another one. Like file it stands above facade, whose
    // factory uses both.
    std::shared_ptr<std::vector<RecordedSet>> sets = std::make_shared<std::vector<RecordedSet>>();
    CameraControl facade{[this] {
        return std::make_unique<RecordingCameraStack>(std::make_unique<SimCameraStack>(file.path().string()), sets);
    }};
    CameraSupport support{};
    RecordingHost host;
};

TEST_F(Engine, WindowLoadWritesDirectPropertiesTwiceAndMotionOnceAutoFirst) {
    const auto path = profile("Brightness=12\r\nExposureAUTO=0\r\nExposure=-9\r\nPan=-5\r\nFrequency=60\r\n"
                              "LowLightCompensation=1\r\n");
    ASSERT_TRUE(applyProfile(facade, 0, support, ProfileReader(path), {}, host));
    EXPECT_EQ(valuesSetFor("Brightness"), (std::vector<std::int32_t>{12, 12}));
    EXPECT_EQ(valuesSetFor("Pan"), std::vector<std::int32_t>{-5});
    EXPECT_EQ(valuesSetFor("Tilt"), std::vector<std::int32_t>{0}) << "a key missing from the file gives 0";
    // AUTO off (value just read, flags 2) before the value, in both passes.
    std::vector<RecordedSet> exposure;
    // Exposure starts at -6. The first pass switches AUTO off with the value just read (-6, 2) and
    // then writes the profile's value (-9, 2). The second pass reads back -9, so both of its
    // writes are alike.
    for (const auto& s : *sets)
        if (s.property == "Exposure")
            exposure.push_back(s);
    EXPECT_THAT(exposure, ElementsAre(RecordedSet{"Exposure", -6, 2}, RecordedSet{"Exposure", -9, 2},
                                      RecordedSet{"Exposure", -9, 2}, RecordedSet{"Exposure", -9, 2}));
    EXPECT_EQ(host.shownHz, 60);
    file.load();
    // The profile and the host give the frequency in hertz, while the camera stores its own number
    // for it: 60 is kept as 2.
    EXPECT_EQ(file.property(kPtz, "Frequency")["value"], 2);
    EXPECT_EQ(file.property(kPtz, "LowLightCompensation")["value"], 1);
}

TEST_F(Engine, SlowdownWalksPanOneUnitAtATimeAndLeavesDirectOnesToTheFirstPass) {
    const auto path = profile("Brightness=12\r\nPan=-5\r\nZoom=100\r\n");
    // The options ask for slow movement with 20 ms per step. Pan's walk sends its starting value 0
    // first and then each unit down to -5, six writes with six pauses. Those six are all the
    // pauses there are, so Zoom at 100 adds none.
    ASSERT_TRUE(applyProfile(facade, 0, support, ProfileReader(path), {true, 20}, host));
    EXPECT_EQ(valuesSetFor("Pan"), (std::vector<std::int32_t>{0, -1, -2, -3, -4, -5}));
    EXPECT_EQ(valuesSetFor("Brightness"), std::vector<std::int32_t>{12});
    EXPECT_EQ(valuesSetFor("Tilt"), std::vector<std::int32_t>{}) << "already at its target: nothing sent";
    EXPECT_EQ(host.pauses, std::vector<long>(6, 20)) << "a pause after each step of the walk";
}

TEST_F(Engine, WindowLoadFailsWhenTheCameraGoesAway) {
    const auto path = profile("Brightness=12\r\n");
    file.load();
    // The camera vanishes after the facade has listed it, so the loss is met only while the
    // profile is being applied, and the result then converts to false.
    file.camera(kPtz)["present"] = false;
    file.save();
    EXPECT_FALSE(applyProfile(facade, 0, support, ProfileReader(path), {}, host));
}

TEST_F(Engine, WindowLoadFailsWhenAWriteOnlyCameraGoesAway) {
    // A camera without AUTO switches: only value writes reach it, and they
    // answer false instead of raising.
    for (auto& s : support)
        s.autoCapable = false;
    const auto path = profile("Brightness=12\r\n");
    file.load();
    file.camera(kPtz)["present"] = false;
    file.save();
    EXPECT_FALSE(applyProfile(facade, 0, support, ProfileReader(path), {}, host));

    // A value this camera refuses (outside its range) is no failure of the
    // load, but it is named.
    file.camera(kPtz)["present"] = true;
    file.save();
    const auto result = applyProfile(facade, 0, support, ProfileReader(profile("Brightness=1000\r\n")), {}, host);
    EXPECT_TRUE(result.completed);
    EXPECT_THAT(result.refused, testing::Contains("Brightness"));
}

// Each setting refusing each of its driver calls, one at a time: the window
// load logs the refused setting with the camera and the driver's text, still
// applies every other setting, and only a gone camera would end it.
TEST_F(Engine, WindowLoadLogsARefusedSettingAndAppliesTheOthers) {
    const std::string body = "Brightness=11\r\nExposureAUTO=0\r\nExposure=-7\r\nFocusAUTO=0\r\nFocus=30\r\n"
                             "Gain=5\r\nPan=-10\r\nZoom=150\r\nGamma=100\r\nWhiteBalanceAUTO=0\r\n"
                             "WhiteBalance=4600\r\nFrequency=60\r\nLowLightCompensation=1\r\n";
    const std::pair<std::string, int> checks[] = {{"Brightness", 11}, {"Exposure", -7}, {"Focus", 30},
                                                  {"Gain", 5},        {"Pan", -10},     {"Zoom", 150}};
    // Five settings with two failing calls each make ten rounds. Every round has its own file and
    // facade, so neither a failure nor an applied value carries over to the next.
    for (const std::string failing : {"Exposure", "Gain", "Pan", "Frequency", "LowLightCompensation"}) {
        for (const char* call : {"set_error", "get_error"}) {
            SCOPED_TRACE(failing + " " + call);
            SimFile fresh;
            fresh.load();
            // The key picks the driver call that fails, writing or reading, and the code is the
            // one whose text is "Unspecified error".
            fresh.property(kPtz, failing)[call] = "0x80004005";
            fresh.save();
            CameraControl control([&] { return std::make_unique<SimCameraStack>(fresh.path().string()); });
            control.setSleepHook([](std::chrono::milliseconds) {});
            control.initCameraList();
            RecordingHost log;
            const auto result = applyProfile(control, 0, support, ProfileReader(profile(body)), {}, log);
            EXPECT_TRUE(result.completed);
            // Exactly one entry: a setting that is tried in both passes is still named once.
            EXPECT_THAT(result.refused, ElementsAre(failing));
            EXPECT_THAT(log.lines, testing::Contains(refusedSettingLine(kPtz, failing, "Unspecified error")));
            fresh.load();
            // The failing setting is left out, since its value is not the profile's; the others
            // must have reached the file whether they come before or after it.
            for (const auto& [setting, value] : checks) {
                if (setting != failing) {
                    EXPECT_EQ(fresh.property(kPtz, setting)["value"], value) << setting;
                }
            }
            if (failing != "Frequency") {
                EXPECT_EQ(fresh.property(kPtz, "Frequency")["value"], 2);
            }
            if (failing != "LowLightCompensation") {
                EXPECT_EQ(fresh.property(kPtz, "LowLightCompensation")["value"], 1);
            }
        }
    }
}

TEST_F(Engine, SlowMoveIsClampedToTheRangeAndWalksByTheCameraStep) {
    file.load();
    file.property(kPtz, "Pan")["step"] = 60;
    file.save();
    // Listing again lets the facade see the new step, and the record is cleared so that only the
    // walk is in it.
    facade.initCameraList();
    sets->clear();
    // The targets are the ends of the 32-bit range. They have to be cut to the camera's range
    // before the walk begins: Pan goes 0, 60, 120, 180 and stops. Without that, Tilt would be
    // walked towards a target some two billion units away, which the limit of 400 writes below
    // would catch.
    const auto result = applyProfile(facade, 0, support,
                                     ProfileReader(profile("Pan=2147483647\r\nTilt=-2147483648\r\n")), {true, 0}, host);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(valuesSetFor("Pan"), (std::vector<std::int32_t>{0, 60, 120, 180}));
    const auto tiltRange = facade.propertyRange(0, prop::Tilt);
    ASSERT_TRUE(tiltRange.ok());
    EXPECT_EQ(valuesSetFor("Tilt").back(), tiltRange->min);
    EXPECT_LE(valuesSetFor("Tilt").size(), 400u);
}

TEST_F(Engine, AFileThatCannotBeReadChangesNothing) {
    const auto path = profile("Camera Name=Tavelo_Demo_PTZ_Pro\r\nCamera Path=" + kPtzPath + "\r\nBrightness=5\r\n");
    std::filesystem::permissions(path, std::filesystem::perms::none);
    // Root can read a file without any permissions, so the test first tries to open it and skips
    // if that works.
    if (std::ifstream(path).good())
        GTEST_SKIP() << "running as root: permissions do not stop reading";
    const auto result = applyProfileFile(facade, path.string(), false, host);
    EXPECT_EQ(result.outcome, ProfileFileOutcome::FileUnreadable);
    EXPECT_THAT(host.lines.front(), HasSubstr("cannot be read"));
    EXPECT_FALSE(ProfileReader(path).readable());
    EXPECT_TRUE(sets->empty());
}

TEST_F(Engine, ParamFileReportsARefusedLowLightWrite) {
    file.load();
    file.property(kPtz, "LowLightCompensation")["set_error"] = "0x80004005";
    file.save();
    const auto path = profile("Camera Name=Tavelo_Demo_PTZ_Pro\r\nCamera Path=" + kPtzPath +
                              "\r\nLowLightCompensation=1\r\nBrightness=4\r\n");
    // Capturing starts right before the call and ends right after it, so err holds the output of
    // this one run. In silent mode the refusal goes to stderr; in the second run it is looked for
    // in the host's log.
    testing::internal::CaptureStderr();
    const auto silent = applyProfileFile(facade, path.string(), true, host);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(silent.hadErrors);
    EXPECT_THAT(err, HasSubstr("setting LowLightCompensation: Unspecified error"));
    EXPECT_EQ(facade.propertyValue(0, prop::Brightness).valueOr(-1), 4);

    host.lines.clear();
    const auto shown = applyProfileFile(facade, path.string(), false, host);
    EXPECT_TRUE(shown.hadErrors);
    EXPECT_THAT(host.lines, testing::Contains(refusedSettingLine(kPtz, "LowLightCompensation", "Unspecified error")));
}

// The camera at index 1 has no such setting. The write answers ok and not unavailable, so a
// profile that carries the setting does not fail on this camera.
TEST(CameraLowLight, ACameraWithoutLowLightTakesTheWriteAsNothingToDo) {
    SimFile file;
    CameraControl facade([&] { return std::make_unique<SimCameraStack>(file.path().string()); });
    facade.initCameraList();
    const CameraOutcome written = facade.setPropertyValue(1, prop::LowLightCompensation, 1);
    EXPECT_TRUE(written.ok()) << written.message();
}

// A match needs both keys. The first file has no path, the second has the path of another port,
// and the third has the right path but a name in lower case, so the name is compared with its
// case. In the file the name has underscores where the camera's has spaces.
TEST_F(Engine, ParamFileOutcomes) {
    struct Case {
        std::string body;
        ProfileFileOutcome outcome;
        std::string firstLine;
    };
    const Case cases[] = {
        {"Camera Name=Tavelo_Demo_PTZ_Pro\r\nBrightness=3\r\n", ProfileFileOutcome::NoIdentityKeys, "Checking file "},
        {"Camera Name=Tavelo_Demo_PTZ_Pro\r\nCamera Path=\\\\?\\usb#other-port\r\n",
         ProfileFileOutcome::NoMatchingCamera, "Checking file "},
        {"Camera Name=tavelo_demo_ptz_pro\r\nCamera Path=" + kPtzPath + "\r\n", ProfileFileOutcome::NoMatchingCamera,
         "Checking file "},
    };
    for (const auto& c : cases) {
        host.lines.clear();
        const auto result = applyProfileFile(facade, profile(c.body).string(), true, host);
        EXPECT_EQ(result.outcome, c.outcome) << c.body;
        // These runs are silent, yet the host still gets the log line.
        EXPECT_THAT(host.lines.front(), HasSubstr(c.firstLine));
    }
    EXPECT_TRUE(sets->empty()) << "nothing changes without a match";

    host.lines.clear();
    const auto missing = applyProfileFile(facade, (file.dir() / "absent.ccs").string(), false, host);
    // A missing file is told apart from one that cannot be read, and an empty name counts as
    // missing. The closing blank line is part of the expected log.
    EXPECT_EQ(missing.outcome, ProfileFileOutcome::FileNotFound);
    EXPECT_THAT(host.lines, ElementsAre("File specified as command line parameter could not be found",
                                        "Ending automation - no changes made",
                                        "You can close this log and work with Tavelo as usual now", " "));
    EXPECT_EQ(applyProfileFile(facade, "", true, host).outcome, ProfileFileOutcome::FileNotFound);
}

TEST_F(Engine, ParamFileResolvesARelativeNameInTheCurrentFolderOnce) {
    profile("Camera Name=Tavelo_Demo_PTZ_Pro\r\nCamera Path=" + kPtzPath + "\r\nBrightness=7\r\n", "desk.ccs");
    const auto cwd = std::filesystem::current_path();
    // A relative name is resolved against the folder of the whole process, so the old folder is
    // put back right after the call, before any check can fail and leave the later tests in the
    // wrong place.
    std::filesystem::current_path(file.dir().path());
    const auto result = applyProfileFile(facade, "desk.ccs", false, host);
    std::filesystem::current_path(cwd);
    EXPECT_EQ(result.outcome, ProfileFileOutcome::Applied);
    // The result and the log both give the full path, with the folder joined to the name a single
    // time.
    EXPECT_EQ(result.file, file.dir().path() / "desk.ccs");
    EXPECT_EQ(host.lines.front(), "Checking file " + (file.dir().path() / "desk.ccs").string());
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Brightness)), 7);
}

TEST_F(Engine, ParamFileAppliesValueBeforeAutoAndLogsWhatTheCameraReports) {
    const auto path = profile("Camera Name=Tavelo_Demo_PTZ_Pro\r\nCamera Path=" + kPtzPath +
                              "\r\nBrightness=5\r\nExposureAUTO=1\r\nExposure=-8\r\nFrequency=50\r\n"
                              "LowLightCompensation=1\r\n");
    const auto result = applyProfileFile(facade, path.string(), false, host);
    ASSERT_EQ(result.outcome, ProfileFileOutcome::Applied);
    EXPECT_EQ(host.selected, 0);
    EXPECT_TRUE(host.lowLight);
    std::vector<RecordedSet> exposure;
    for (const auto& s : *sets)
        if (s.property == "Exposure")
            exposure.push_back(s);
    // Here the value goes before the AUTO switch, the reverse of the window load. The first write
    // already carries -8; had AUTO come first, it would have sent the -6 read from the camera. The
    // switch then reads back -8, so all four writes of the two passes look the same.
    EXPECT_THAT(exposure, ElementsAre(RecordedSet{"Exposure", -8, 1}, RecordedSet{"Exposure", -8, 1},
                                      RecordedSet{"Exposure", -8, 1}, RecordedSet{"Exposure", -8, 1}));
    // The log counts cameras from 1, so index 0 appears as #1.
    EXPECT_THAT(host.lines, testing::Contains("Profile data matches camera #1"));
    EXPECT_THAT(host.lines, testing::Contains("->  Brightness set to 5"));
    EXPECT_THAT(host.lines, testing::Contains("->  Exposure (AUTO capable, AUTO enabled) set to -8"));
    // Focus is not in the file, so it is applied as 0 with AUTO off, just as a key missing from a
    // window load gives 0.
    EXPECT_THAT(host.lines, testing::Contains("->  Focus (AUTO capable, AUTO disabled) set to 0"));
    EXPECT_THAT(host.lines, testing::Contains("->  Frequency set to 50Hz"));
    EXPECT_THAT(host.lines, testing::Contains("->  LowLightCompensation enabled"));
    EXPECT_EQ(host.lines.back(), "You can close this log and work with Tavelo as usual now");
}

TEST_F(Engine, SilentParamFileReportsADriverFailureAndAppliesTheRest) {
    file.load();
    file.property(kPtz, "Gain")["set_error"] = "0x80004005";
    file.save();
    const auto path =
        profile("Camera Name=Tavelo_Demo_PTZ_Pro\r\nCamera Path=" + kPtzPath + "\r\nGain=9\r\nZoom=250\r\n");
    testing::internal::CaptureStderr();
    const auto result = applyProfileFile(facade, path.string(), true, host);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result.outcome, ProfileFileOutcome::Applied);
    EXPECT_TRUE(result.hadErrors);
    EXPECT_THAT(err, HasSubstr("Tavelo Demo PTZ Pro"));
    EXPECT_THAT(err, HasSubstr("Gain"));
    EXPECT_THAT(err, HasSubstr("Unspecified error"));
    // The first and last places found are equal only if the word occurs once. The check for "Gain"
    // above is needed too, because both searches would also agree if it were absent.
    EXPECT_EQ(err.find("Gain"), err.rfind("Gain")) << "a failing setting is reported once";
    EXPECT_EQ(valueOf(facade.propertyValue(0, prop::Zoom)), 250);
}

// Outside silent mode the first step the camera fails stops the file's
// apply: the failure comes back for the window to show, nothing after it is
// written or logged as applied.
TEST_F(Engine, ParamFileOutsideSilentModeStopsAtTheFirstFailureAndAnswersIt) {
    file.load();
    file.property(kPtz, "Focus")["set_error"] = "0x80004005"; // its AUTO switch fails
    file.save();
    const auto path =
        profile("Camera Name=Tavelo_Demo_PTZ_Pro\r\nCamera Path=" + kPtzPath + "\r\nFocusAUTO=1\r\nZoom=250\r\n");
    const auto result = applyProfileFile(facade, path.string(), false, host);
    // The failure is compared as text, which covers both its kind, refused, and the driver's
    // message.
    EXPECT_EQ(test::seen(result.failure), "refused: Unspecified error");
    EXPECT_NE(result.outcome, ProfileFileOutcome::Applied);
    EXPECT_THAT(host.lines, testing::Not(testing::Contains("Settings applied successfully")));
    // This proves the stop only because Zoom is written later than Focus; a setting handled before
    // Focus would already have been changed.
    EXPECT_NE(valueOf(facade.propertyValue(0, prop::Zoom)), 250) << "Zoom comes after Focus";
}

} // namespace
