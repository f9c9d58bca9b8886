// The real program on a USB webcam that umockdev emulates: the V4L2 stack
// goes through the real open() / ioctl() path, and the values that reach the
// camera are read back by v4l2-ctl, the standard V4L2 tool, on the same
// emulated device. This test program owns the testbed and serves the
// camera's ioctls; it runs under umockdev's preload library (it restarts
// itself with it), and so do the programs it starts.

#include "RunningTavelo.h"
#include "UmockdevWebcam.h"

#include <gmock/gmock.h>

#include <signal.h>

#include <algorithm>

using namespace tavelo::test;
using ::testing::HasSubstr;

namespace {

const std::string kCameraFolder = "Tavelo_Test_Webcam";

// Every setting the webcam supports, so that nothing is left at the 0 a
// missing key stands for.
const std::string kDayProfile = "[Camera Settings]\n"
                                "BacklightCompensation=2\n"
                                "Brightness=12\n"
                                "Contrast=40\n"
                                "ExposureAUTO=1\n"
                                "Exposure=250\n"
                                "FocusAUTO=0\n"
                                "Focus=100\n"
                                "Gain=50\n"
                                "Saturation=70\n"
                                "Sharpness=5\n"
                                "WhiteBalanceAUTO=0\n"
                                "WhiteBalance=5000\n"
                                "Frequency=50\n"
                                "LowLightCompensation=0\n";

// v4l2-ctl's names of the controls the day profile sets, and their values there.
const std::string kDayControls = "backlight_compensation: 2\n"
                                 "brightness: 12\n"
                                 "contrast: 40\n"
                                 "focus_automatic_continuous: 0\n"
                                 "focus_absolute: 100\n"
                                 "gain: 50\n"
                                 "saturation: 70\n"
                                 "sharpness: 5\n"
                                 "white_balance_automatic: 0\n"
                                 "white_balance_temperature: 5000\n"
                                 "power_line_frequency: 1\n";
const std::string kControlNames = "backlight_compensation,brightness,contrast,focus_automatic_continuous,"
                                  "focus_absolute,gain,saturation,sharpness,white_balance_automatic,"
                                  "white_balance_temperature,power_line_frequency";

class UmockdevProgram : public ::testing::Test {
protected:
    // onDisplay: the program runs on the test's X display (DISPLAY).
    explicit UmockdevProgram(bool onDisplay = false) : m_tavelo(onDisplay) {}

    void SetUp() override {
        if (!umockdevPreloadActive())
            GTEST_SKIP() << "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not "
                            "active: the camera cannot be emulated here";
        if (!std::filesystem::exists(kV4l2Ctl))
            GTEST_SKIP() << kV4l2Ctl << " is missing (Debian package v4l-utils; tools/deps.sh test installs it)";
        m_tavelo.usePlatformCameras();
    }

    // The webcam, there from the start or plugged in later. One testbed per
    // test: a testbed going away takes UMOCKDEV_DIR out of this process.
    void emulateWebcam(bool plugged) {
        m_webcam = std::make_unique<UmockdevWebcam>(true, plugged);
        ASSERT_EQ(m_webcam->error(), "");
        m_tavelo.setEnv("UMOCKDEV_DIR", m_webcam->root());
    }

    // The controls as v4l2-ctl reads them from the emulated device, one
    // "name: value" a line, in the order asked for.
    ProcessResult readBack(const std::string& names) const {
        return m_tavelo.run(kV4l2Ctl, {"--device=/dev/video0", "--get-ctrl=" + names});
    }

    // v4l2-ctl prints the controls grouped by class; the test compares them as sets.
    static std::vector<std::string> sorted(const std::string& text) {
        std::vector<std::string> out = lines(text);
        std::sort(out.begin(), out.end());
        return out;
    }

    static inline const std::filesystem::path kV4l2Ctl = "/usr/bin/v4l2-ctl";
    std::unique_ptr<UmockdevWebcam> m_webcam;
    RunningTavelo m_tavelo;
};

TEST_F(UmockdevProgram, TheAutoloadProfileReachesTheCameraAtStart) {
    ASSERT_NO_FATAL_FAILURE(emulateWebcam(true));
    // Before Tavelo: what the camera holds from the factory.
    const ProcessResult before = readBack("brightness,white_balance_automatic");
    ASSERT_EQ(before.exitCode, 0) << before.err;
    ASSERT_EQ(before.out, "brightness: 0\nwhite_balance_automatic: 1\n");

    writeFile(m_tavelo.settingsFile(),
              "[Tavelo-Settings]\r\n[" + std::string(UmockdevWebcam::kCard) + "]\r\nAutoLoadProfile=day\r\n");
    std::filesystem::create_directories(m_tavelo.dataFolder() / kCameraFolder);
    writeFile(m_tavelo.dataFolder() / kCameraFolder / "day.ccs", kDayProfile);
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp()) << m_tavelo.waitExit().err;

    const ProcessResult after = readBack(kControlNames);
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(sorted(after.out), sorted(kDayControls));
    EXPECT_EQ(m_webcam->value(V4L2_CID_EXPOSURE_AUTO), V4L2_EXPOSURE_APERTURE_PRIORITY) << "exposure stays automatic";

    const ProcessResult ended = m_tavelo.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_THAT(m_tavelo.log(), HasSubstr("Tavelo Test Webcam"));
}

TEST_F(UmockdevProgram, ACameraPluggedInGetsItsAutoloadProfileAfterOneRefresh) {
    // The program runs with no camera; refresh on plug-in is on.
    ASSERT_NO_FATAL_FAILURE(emulateWebcam(false));
    writeFile(m_tavelo.settingsFile(), "[Tavelo-Settings]\r\nMonitorUSB=1\r\n[" + std::string(UmockdevWebcam::kCard) +
                                           "]\r\nAutoLoadProfile=day\r\n");
    std::filesystem::create_directories(m_tavelo.dataFolder() / kCameraFolder);
    writeFile(m_tavelo.dataFolder() / kCameraFolder / "day.ccs", kDayProfile);
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp()) << m_tavelo.waitExit().err;

    ASSERT_TRUE(m_webcam->plugIn()) << m_webcam->error();
    EXPECT_TRUE(waitFor([&] { return m_webcam->value(V4L2_CID_WHITE_BALANCE_TEMPERATURE) == 5000; }, 30s))
        << "the autoload profile reaches the camera plugged in";
    std::this_thread::sleep_for(500ms); // a second refresh would come 100 ms after its event
    const ProcessResult after = readBack(kControlNames);
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(sorted(after.out), sorted(kDayControls));

    const ProcessResult ended = m_tavelo.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const std::string log = m_tavelo.log();
    const std::string refreshed = "Refreshed camera list due to detected USB event";
    const auto first = log.find(refreshed);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(refreshed, first + 1), std::string::npos) << "one refresh for the camera's events\n" << log;
}

TEST_F(UmockdevProgram, ASilentFileRunAppliesItsFileAndEndsWithZero) {
    ASSERT_NO_FATAL_FAILURE(emulateWebcam(true));
    const auto file = m_tavelo.dataFolder().parent_path() / "evening.ccs";
    std::string profile = kDayProfile;
    profile.insert(profile.find('\n') + 1,
                   "Camera Name=" + kCameraFolder + "\nCamera Path=" + UmockdevWebcam::devicePath() + "\n");
    profile.replace(profile.find("Brightness=12"), 13, "Brightness=-30");
    profile.replace(profile.find("WhiteBalance=5000"), 17, "WhiteBalance=3200");
    writeFile(file, profile);

    const ProcessResult run = m_tavelo.run(kProgram, {"-silent", "-file:" + file.string()}, 120s);
    EXPECT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.err;

    std::string expected = kDayControls;
    expected.replace(expected.find("brightness: 12"), 14, "brightness: -30");
    expected.replace(expected.find("white_balance_temperature: 5000"), 31, "white_balance_temperature: 3200");
    const ProcessResult after = readBack(kControlNames);
    EXPECT_EQ(after.exitCode, 0) << after.err;
    EXPECT_EQ(sorted(after.out), sorted(expected));

    // A file for another camera: no camera matches, exit 4, nothing written.
    const auto writes = m_webcam->writes().size();
    profile.replace(profile.find("Camera Path="), 12, "Camera Path=usb-elsewhere-");
    writeFile(file, profile);
    const ProcessResult other = m_tavelo.run(kProgram, {"-silent", "-file:" + file.string()}, 120s);
    EXPECT_EQ(other.exitCode, 4) << other.err;
    EXPECT_EQ(m_webcam->writes().size(), writes);
}

// The program on a desktop (an X server with a window manager, through
// tests/desktop/with-window-manager.sh), where a message box would be seen.
class UmockdevProgramOnDesktop : public UmockdevProgram {
protected:
    UmockdevProgramOnDesktop() : UmockdevProgram(true) {}
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server with a window manager: run through tests/desktop/with-window-manager.sh";
        UmockdevProgram::SetUp();
    }
    std::string shownWindows(const std::string& name) const {
        return xdotool("search --all --onlyvisible --pid " + std::to_string(m_tavelo.pid()) + " --name '" + name + "'");
    }
};

// The webcam answers EIO for every read of its brightness. Start-up goes on
// to the end without a message box; the log names camera, setting and error.
TEST_F(UmockdevProgramOnDesktop, AReadThatFailsAtStartIsLoggedWithoutAMessageBox) {
    ASSERT_NO_FATAL_FAILURE(emulateWebcam(true));
    m_webcam->failReads(V4L2_CID_BRIGHTNESS, EIO);
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp()) << m_tavelo.waitExit().err;
    ASSERT_TRUE(waitFor([&] { return !shownWindows("^Tavelo [0-9]").empty(); }, 30s)) << "the window comes up";
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(shownWindows("^Tavelo$"), "") << "no message box (titled \"Tavelo\") is on the screen";

    const ProcessResult ended = m_tavelo.stop(SIGTERM);
    EXPECT_FALSE(ended.timedOut);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_THAT(m_tavelo.log(), HasSubstr(std::string(UmockdevWebcam::kCard) +
                                          ": Brightness could not be read (The camera driver reported an error: "
                                          "Input/output error.)"));
}

// Keep at profile on the webcam: another process (v4l2-ctl) changes the
// brightness, the control event reaches the program and the value goes back;
// while nothing changes, the program asks nothing of the camera.
TEST_F(UmockdevProgram, AKeptWebcamGetsItsBrightnessBackFromAnotherProcessWithoutPolling) {
    ASSERT_NO_FATAL_FAILURE(emulateWebcam(true));
    // Priority data (control events) for the node, which umockdev cannot signal itself.
    const char* preload = std::getenv("LD_PRELOAD");
    m_tavelo.setEnv("LD_PRELOAD", std::string(preload ? preload : "") + ":" + TAVELO_PRIORITY_POLL_SHIM);
    writeFile(m_tavelo.settingsFile(), "[Tavelo-Settings]\r\n[" + std::string(UmockdevWebcam::kCard) +
                                           "]\r\nAutoLoadProfile=day\r\nKeepAtProfile=1\r\n");
    std::filesystem::create_directories(m_tavelo.dataFolder() / kCameraFolder);
    writeFile(m_tavelo.dataFolder() / kCameraFolder / "day.ccs", kDayProfile);
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp()) << m_tavelo.waitExit().err;
    ASSERT_EQ(m_webcam->value(V4L2_CID_BRIGHTNESS), 12);

    // Nothing changes for 10 s: no ioctl at all.
    std::this_thread::sleep_for(1s);
    m_webcam->takeTraffic();
    std::this_thread::sleep_for(10s);
    EXPECT_EQ(m_webcam->takeTraffic().ioctlCount(), 0) << "the kept camera is not polled";

    const std::size_t writesBefore = m_webcam->writes().size();
    const ProcessResult set = m_tavelo.run(kV4l2Ctl, {"--device=/dev/video0", "--set-ctrl=brightness=50"});
    ASSERT_EQ(set.exitCode, 0) << set.err;
    EXPECT_TRUE(waitFor([&] { return m_webcam->value(V4L2_CID_BRIGHTNESS) == 12; }, 10s))
        << "brightness " << m_webcam->value(V4L2_CID_BRIGHTNESS);
    // Only what differs is written back: v4l2-ctl's write, then the program's.
    const auto writes = m_webcam->writes();
    ASSERT_GE(writes.size(), writesBefore + 2);
    EXPECT_EQ(std::vector<FakeCamera::Write>(writes.begin() + static_cast<long>(writesBefore), writes.end()),
              (std::vector<FakeCamera::Write>{{V4L2_CID_BRIGHTNESS, 50, 0}, {V4L2_CID_BRIGHTNESS, 12, 0}}));

    const ProcessResult ended = m_tavelo.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const std::string log = m_tavelo.log();
    std::size_t lines = 0;
    for (auto at = log.find("Brightness 50 → 12: kept at profile day"); at != std::string::npos;
         at = log.find("Brightness 50 → 12: kept at profile day", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

} // namespace

int main(int argc, char** argv) {
    tavelo::test::restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
