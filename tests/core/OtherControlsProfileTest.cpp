// The camera's other controls in profiles: the section a save writes, and
// every way of loading applying it after the nineteen, masters first,
// skipping what the camera lacks.

#include "profiles/OtherControlsProfile.h"
#include "camera/CameraControl.h"
#include "camera/sim/SimCameraStack.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileEngine.h"
#include "profiles/ProfileFile.h"
#include "profiles/StartupSteps.h"

#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using namespace tavelo;
using tavelo::test::readFile;
using tavelo::test::SimFile;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

const std::string kWebcam = "Tavelo Demo Webcam";

// Collects what applying a profile logs. Lines pile up over several runs, so tests clear them
// before a run whose lines they check.
class LogHost : public ProfileApplyHost {
public:
    void log(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// A control as the simulated file stores it, with a default of 0. Flags and "governed_by" are
// added by the caller where a control needs them.
nlohmann::ordered_json simControl(const char* id, const char* name, const char* type, std::int64_t min,
                                  std::int64_t max, std::int64_t value) {
    return {{"id", id}, {"name", name}, {"type", type}, {"min", min}, {"max", max}, {"default", 0}, {"value", value}};
}

// The demo webcam (LED menu, privacy, pan speed) with an LED brightness its
// LED Auto governs, and controls a profile does not keep.
class OtherControlsProfile : public testing::Test {
protected:
    // The controls are added and saved before the camera list is taken, and support is probed last
    // because it needs the camera's index.
    OtherControlsProfile() {
        auto& controls = file.camera(kWebcam)["controls"];
        controls.push_back(simControl("0x0a046d10", "LED Auto", "boolean", 0, 1, 1));
        auto brightness = simControl("0x0a046d06", "LED Brightness", "integer", 0, 100, 50);
        // Names the control that governs this one: while LED Auto is 1, LED Brightness is inactive
        // and its 50 cannot be changed.
        brightness["governed_by"] = "0x0a046d10";
        controls.push_back(brightness);
        // This and the next three are the kinds a save leaves out: write-only, a button, read-only
        // and volatile.
        auto relative = simControl("0x009a0904", "Pan, Relative", "integer", -10, 10, 0);
        relative["flags"] = {"write_only"};
        controls.push_back(relative);
        controls.push_back(simControl("0x009a0906", "Pan, Reset", "button", 0, 0, 0));
        auto temperature = simControl("0x00981910", "Temperature", "integer", 0, 90, 41);
        temperature["flags"] = {"read_only"};
        controls.push_back(temperature);
        auto level = simControl("0x00981911", "Exposure Level", "integer", 0, 255, 17);
        level["flags"] = {"volatile"};
        controls.push_back(level);
        file.save();
        file.activate();
        // Applying a profile can wait between steps; the empty hook keeps the tests from really
        // waiting.
        facade.setSleepHook([](std::chrono::milliseconds) {});
        facade.initCameraList();
        // The webcam is found by name, so the tests do not depend on its place in the list.
        for (CamIndex i = 0; i < facade.cameraCount(); ++i)
            if (facade.cameraIdentity(i, CameraIdentity::FriendlyName) == kWebcam)
                cam = i;
        support = probeCameraSupport(facade, cam);
    }

    // Saves the camera's present state as a profile and returns its path. The slider positions a
    // save asks for are taken from the camera itself, with 0 for a property that cannot be read.
    // Each call uses the same file name.
    std::filesystem::path saved() {
        const auto path = file.dir() / "webcam.ccs";
        const auto slider = [&](PropNo no) { return static_cast<double>(facade.propertyValue(cam, no).valueOr(0)); };
        EXPECT_TRUE(saveProfileTo(facade, path, cam, slider).ok());
        return path;
    }

    // The ASSERT leaves only this helper, not the test that called it; the failure is still
    // recorded.
    void setInProfile(const std::filesystem::path& path, const std::string& key, const std::string& value) {
        IniFile ini(path);
        ini.writeString(kOtherControlsSection, key, value);
        ASSERT_TRUE(ini.commit().ok());
    }

    // What another program changes on the camera.
    void setOnCamera(const std::string& name, std::int64_t value) {
        // The facade may have written to the file since it was last read. Saving without loading
        // first would put the old values back.
        file.load();
        for (auto& control : file.camera(kWebcam)["controls"])
            if (control["name"] == name)
                control["value"] = value;
        file.save();
    }

    std::int64_t onCamera(const std::string& name) {
        file.load();
        for (const auto& control : file.camera(kWebcam)["controls"])
            if (control["name"] == name)
                return control["value"].get<std::int64_t>();
        // A name that is not found gives a value no test expects, so a misspelt control fails its
        // check.
        return -999;
    }

    SimFile file;
    CameraControl facade{[this] { return std::make_unique<SimCameraStack>(file.path().string()); }};
    // Stays -1, an index without a camera, if the webcam is not found.
    CamIndex cam = -1;
    CameraSupport support{};
    LogHost host;
};

TEST_F(OtherControlsProfile, ASaveWritesTheControlsAProfileKeepsInASectionOfTheirOwn) {
    // Set to 0 so that the saved line shows the camera's present value and not the 3 it has at the
    // start.
    setOnCamera("LED1 Mode", 0);
    const std::string text = readFile(saved());
    const auto section = text.find("[Other Controls]");
    ASSERT_NE(section, std::string::npos) << text;
    EXPECT_LT(text.find("[Camera Settings]"), section);
    // The text is compared up to the end of the file, so the section must also be the last one.
    // LED controls are keyed by a name made from their own, the others by their hexadecimal id,
    // and both appear in the camera's order.
    EXPECT_EQ(text.substr(section), "[Other Controls]\r\nprivate.led1_mode=0\r\n0x009a0910=0\r\n0x009a0920=0\r\n"
                                    "private.led_auto=1\r\nprivate.led_brightness=50\r\n")
        << "no write-only, momentary, read-only or volatile control";
    // What readers of the nineteen read stays what it was.
    const ProfileReader reader(file.dir() / "webcam.ccs");
    EXPECT_EQ(reader.value(prop::Brightness), 128);
    EXPECT_EQ(reader.lowLight(), 0);
}

// Each way of loading puts back what the profile holds.
TEST_F(OtherControlsProfile, EveryLoadAppliesThemAfterTheNineteen) {
    // Saved before anything is changed, so the profile holds LED1 Mode 3, Privacy 0 and Pan, Speed
    // 0; each way of loading has to bring these back.
    const auto path = saved();
    struct Load {
        const char* name;
        std::function<void(const ProfileReader&)> run;
    } loads[] = {
        {"window", [&](const ProfileReader& p) { EXPECT_TRUE(applyProfile(facade, cam, support, p, {}, host)); }},
        {"force",
         [&](const ProfileReader& p) { EXPECT_TRUE(applyProfileDifferences(facade, cam, support, p, {}, host)); }},
        {"script",
         [&](const ProfileReader&) {
             // This way starts from the path and reads the file itself, so the reader passed in is
             // not used.
             const ProfileFileResult result = applyProfileFile(facade, path.string(), true, host);
             EXPECT_EQ(result.outcome, ProfileFileOutcome::Applied);
             EXPECT_FALSE(result.hadErrors);
             EXPECT_THAT(host.lines, Contains("->  LED1 Mode set to 3"));
         }},
    };
    for (const Load& load : loads) {
        // All three controls are moved away from the profile before each load; otherwise the
        // second and third way would pass on what the first one wrote.
        setOnCamera("LED1 Mode", 1);
        setOnCamera("Privacy", 1);
        setOnCamera("Pan, Speed", -4);
        host.lines.clear();
        load.run(ProfileReader(path));
        EXPECT_EQ(onCamera("LED1 Mode"), 3) << load.name;
        EXPECT_EQ(onCamera("Privacy"), 0) << load.name;
        EXPECT_EQ(onCamera("Pan, Speed"), 0) << load.name;
    }
}

TEST_F(OtherControlsProfile, ForceModeWritesOnlyTheControlsThatDiffer) {
    const auto path = saved();
    const ProfileReader profile(path);
    // Brings the camera in line with the profile first, so that the second run has nothing left to
    // write.
    ASSERT_TRUE(applyProfileDifferences(facade, cam, support, profile, {}, host));
    // The count covers all writes since the start of the test, so only its growth means something:
    // none for a camera that matches, one after Privacy alone was changed.
    const long before = file.count(kWebcam, "set");
    ASSERT_TRUE(applyProfileDifferences(facade, cam, support, profile, {}, host));
    EXPECT_EQ(file.count(kWebcam, "set"), before) << "a camera that matches gets no write";
    setOnCamera("Privacy", 1);
    ASSERT_TRUE(applyProfileDifferences(facade, cam, support, profile, {}, host));
    EXPECT_EQ(file.count(kWebcam, "set"), before + 1);
    EXPECT_EQ(onCamera("Privacy"), 0);
}

// The LED brightness is inactive while LED Auto is on: written after LED
// Auto went off, skipped (and named) while the profile keeps LED Auto on.
TEST_F(OtherControlsProfile, MastersAreWrittenFirstAndAControlTheyKeepInactiveIsSkipped) {
    // The profile asks for a brightness of 70 in both cases. With LED Auto at 0 the master is
    // switched off first and the 70 arrives; with 1 the brightness stays at 50 and a log line
    // gives the reason.
    struct Case {
        std::int64_t autoInProfile;
        std::int64_t brightnessAfter;
        bool skippedLine;
    } cases[] = {{0, 70, false}, {1, 50, true}};
    for (const Case& c : cases) {
        const auto path = saved();
        // The governed control before its master, as a hand-edited file may have it.
        std::string text = readFile(path);
        // Keeps everything before the section and writes the section anew with the brightness
        // first. Applied in the order of the file, the brightness would be written while LED Auto
        // is still on.
        text = text.substr(0, text.find("[Other Controls]")) + "[Other Controls]\r\nprivate.led_brightness=70\r\n" +
               "private.led_auto=" + std::to_string(c.autoInProfile) + "\r\n";
        tavelo::test::writeFile(path, text);
        // Both cases start from LED Auto on and 50, whatever the case before left on the camera.
        setOnCamera("LED Auto", 1);
        setOnCamera("LED Brightness", 50);
        host.lines.clear();
        ASSERT_TRUE(applyProfile(facade, cam, support, ProfileReader(path), {}, host));
        EXPECT_EQ(onCamera("LED Auto"), c.autoInProfile);
        EXPECT_EQ(onCamera("LED Brightness"), c.brightnessAfter) << c.autoInProfile;
        const std::string line =
            "Camera \"Tavelo Demo Webcam\", control LED Brightness skipped: inactive while LED Auto is automatic";
        if (c.skippedLine)
            EXPECT_THAT(host.lines, Contains(line));
        else
            EXPECT_THAT(host.lines, Not(Contains(line)));
    }
}

TEST_F(OtherControlsProfile, AControlTheCameraLacksIsSkippedAndNamedNotAnError) {
    const auto path = saved();
    // Three controls that cannot be applied: an unknown id, an unknown name and one that is
    // read-only on this camera. The first two are logged by their key, because there is no control
    // to take a name from; the third is logged as Temperature.
    setInProfile(path, "0x009a0999", "1");
    setInProfile(path, "private.led2_mode", "2");
    setInProfile(path, "private.temperature", "12"); // read-only here
    setOnCamera("LED1 Mode", 0);
    const ProfileFileResult result = applyProfileFile(facade, path.string(), true, host);
    EXPECT_EQ(result.outcome, ProfileFileOutcome::Applied);
    EXPECT_FALSE(result.hadErrors);
    // Skipped controls do not count as errors, so a script still gets exit code 0.
    EXPECT_EQ(appliedExitCode(result), 0);
    EXPECT_THAT(host.lines,
                Contains("Camera \"Tavelo Demo Webcam\", control 0x009a0999 skipped: the camera has no such control"));
    EXPECT_THAT(host.lines, Contains("Camera \"Tavelo Demo Webcam\", control private.led2_mode skipped: the camera "
                                     "has no such control"));
    EXPECT_THAT(host.lines, Contains("Camera \"Tavelo Demo Webcam\", control Temperature skipped: read-only"));
    EXPECT_EQ(onCamera("LED1 Mode"), 3) << "the others are still applied";
    EXPECT_EQ(onCamera("Temperature"), 41);
}

TEST_F(OtherControlsProfile, AControlTheCameraRefusesCountsAsARefusedSetting) {
    const auto path = saved();
    file.load();
    // Picked by position: the second control of the demo webcam is Privacy, as the messages
    // checked below show. It is saved before setOnCamera, which loads the file again and would
    // drop the change.
    file.camera(kWebcam)["controls"][1]["set_error"] = "0x80004005";
    file.save();
    // Moves Privacy away from the saved 0, so that both loads have a difference to write and meet
    // the refusal.
    setOnCamera("Privacy", 1);
    // Without a window the refusal is reported on standard error, so that is captured around this
    // one call.
    testing::internal::CaptureStderr();
    const ProfileFileResult result = applyProfileFile(facade, path.string(), true, host);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(result.hadErrors);
    EXPECT_EQ(appliedExitCode(result), 1);
    EXPECT_THAT(err, HasSubstr("camera \"Tavelo Demo Webcam\", setting Privacy: "));
    host.lines.clear();
    // The window's way returns the names of the refused settings to its caller.
    const ProfileApplyResult window = applyProfile(facade, cam, support, ProfileReader(path), {}, host);
    EXPECT_EQ(window.refused, std::vector<std::string>{"Privacy"});
}

// A profile of the nineteen alone asks nothing of the other controls.
TEST_F(OtherControlsProfile, AnOldProfileLeavesTheOtherControlsAlone) {
    const auto path = saved();
    std::string text = readFile(path);
    // Cutting at the heading leaves a profile of the nineteen alone, since the section stands at
    // the end of the file.
    tavelo::test::writeFile(path, text.substr(0, text.find("[Other Controls]")));
    setOnCamera("LED1 Mode", 1);
    host.lines.clear();
    ASSERT_TRUE(applyProfile(facade, cam, support, ProfileReader(path), {}, host));
    const ProfileFileResult result = applyProfileFile(facade, path.string(), true, host);
    EXPECT_EQ(result.outcome, ProfileFileOutcome::Applied);
    EXPECT_EQ(onCamera("LED1 Mode"), 1);
    // Neither way of loading may even mention a control, not as skipped either.
    for (const std::string& line : host.lines)
        EXPECT_THAT(line, Not(HasSubstr("control")));
}

} // namespace
