// The program that keeps running: one instance per user, the end a desktop
// asks for (SIGTERM at logout or from a service manager), and a camera plugged
// in while it runs. The real program on the offscreen platform, the simulated
// cameras, the window's log read through the test plug-in.

#include "RunningTavelo.h"

#include <gmock/gmock.h>

#include <signal.h>
#include <sys/stat.h>

#include <functional>

using namespace tavelo::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::filesystem::path kRemote = TAVELO_REMOTE_PROGRAM;

TEST(ResidentProgram, ASecondStartLeavesTheFirstInstanceAndEndsWithZero) {
    RunningTavelo session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitUntilUp());

    const ProcessResult second = session.run(kProgram, {});
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(session.running()) << "the first instance keeps running";
    EXPECT_EQ(session.stop(SIGTERM).exitCode, 0);
}

TEST(ResidentProgram, AScriptRunBesideARunningInstanceAppliesItsFile) {
    RunningTavelo session;
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitUntilUp());

    const std::string path = session.sim().camera("Tavelo Demo PTZ Pro")["path"].get<std::string>();
    const auto profile = session.dataFolder().parent_path() / "desk.ccs";
    writeFile(profile, "[Camera Settings]\nCamera Name=Tavelo_Demo_PTZ_Pro\nCamera Path=" + path +
                           "\nBrightness=42\nFrequency=50\nLowLightCompensation=0\n");
    const ProcessResult script = session.run(kProgram, {"-silent", "-file:" + profile.string()});
    // Keys the file leaves out are applied as 0, which some settings of the
    // camera refuse (exit 1); what matters here is that the run is its own.
    EXPECT_FALSE(script.timedOut);
    EXPECT_THAT(script.exitCode, ::testing::AnyOf(0, 1)) << script.err;
    session.sim().load();
    EXPECT_EQ(session.sim().property("Tavelo Demo PTZ Pro", "Brightness")["value"], 42);
    EXPECT_TRUE(session.running());
    EXPECT_EQ(session.stop(SIGTERM).exitCode, 0);
}

TEST(ResidentProgram, TerminationSignalsEndTheProgramWritingItsSettings) {
    struct Case {
        int signalNumber;
        std::string options;
    };
    // "Never exit" keeps a closed window in the tray (minimised here, with no
    // tray), but does not keep the program from ending when asked to.
    const std::vector<Case> cases = {{SIGTERM, ""}, {SIGINT, ""}, {SIGHUP, ""}, {SIGTERM, "SendToTrayOnExit=1\r\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signalNumber) + " " + c.options);
        RunningTavelo session;
        writeFile(session.settingsFile(), "[Tavelo-Settings]\r\n" + c.options);
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.waitUntilUp());
        // What start-up wrote goes; only the end can write it again.
        std::filesystem::remove(session.settingsFile());
        const ProcessResult ended = session.stop(c.signalNumber);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.exitCode, 0) << ended.err;
        EXPECT_THAT(readFile(session.settingsFile()), HasSubstr("[Tavelo-Settings]"));
    }
}

// A settings file that cannot be written does not keep the program from
// ending: the failure is reported on standard error and in the log.
TEST(ResidentProgram, ASettingsFileThatCannotBeWrittenIsReportedAndTheProgramEnds) {
    struct Case {
        const char* name;
        int signalNumber;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"a pipe", SIGTERM, [](const auto& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"a link to a device", SIGINT, [](const auto& file) { std::filesystem::create_symlink("/dev/null", file); }},
        {"a folder", SIGHUP, [](const auto& file) { std::filesystem::create_directory(file); }},
        {"over 1 MB", SIGTERM,
         [](const auto& file) { writeFile(file, "[Tavelo-Settings]\r\n;" + std::string(2 << 20, 'x') + "\r\n"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningTavelo session;
        c.make(session.settingsFile());
        ASSERT_TRUE(session.start());
        ASSERT_TRUE(session.waitUntilUp());
        const ProcessResult ended = session.stop(c.signalNumber);
        EXPECT_FALSE(ended.timedOut);
        EXPECT_EQ(ended.exitCode, 0) << ended.err;
        const std::string failure = "Unable to write to " + session.settingsFile().string();
        EXPECT_THAT(ended.err, HasSubstr("Tavelo: " + failure));
        EXPECT_THAT(session.log(), HasSubstr(failure));
        EXPECT_THAT(ended.err, Not(HasSubstr("terminate called")));
    }
}

// A settings file that cannot be written any more does not stop the camera
// list from being refreshed when a camera is plugged in.
TEST(ResidentProgram, ARefreshGoesOnWhenTheSettingsCannotBeWritten) {
    RunningTavelo session;
    session.sim().camera(kWebcam)["present"] = false;
    session.sim().save();
    writeFile(session.settingsFile(), "[Tavelo-Settings]\r\nMonitorUSB=1\r\n");
    session.writeProfile("Tavelo_Demo_Webcam", "day", 77);
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitUntilUp());
    std::filesystem::remove(session.settingsFile());
    std::filesystem::create_directory(session.settingsFile());
    session.sim().load();
    session.sim().camera(kWebcam)["present"] = true;
    session.sim().save();
    // The camera list as the keypad exchange reports it.
    EXPECT_TRUE(waitFor(
        [&] {
            const ProcessResult listed = session.run(kRemote, {"--timeout", "10", "list"});
            return listed.out.find(kWebcam + " - day") != std::string::npos;
        },
        30s))
        << "the plugged-in camera is listed";
    const ProcessResult ended = session.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const std::string log = session.log();
    EXPECT_THAT(log, HasSubstr("Unable to write to " + session.settingsFile().string()));
    EXPECT_THAT(log, HasSubstr("Refreshed camera list due to detected USB event"));
}

// A termination signal ends the program at any moment of its start-up, also
// while it applies a profile to a slow camera.
TEST(ResidentProgram, ASignalDuringStartUpEndsTheProgram) {
    for (const auto delay : {150ms, 400ms, 900ms}) {
        SCOPED_TRACE(std::to_string(delay.count()) + " ms");
        RunningTavelo session;
        for (auto& camera : session.sim().doc()["cameras"])
            camera["latency_us"] = 3000;
        session.sim().save();
        session.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk", 20);
        session.writeProfile("Tavelo_Demo_Webcam", "Desk", 30);
        writeFile(session.settingsFile(), "[Tavelo-Settings]\r\n[" + kPtz + "]\r\nAutoLoadProfile=Desk\r\n[" + kWebcam +
                                              "]\r\nAutoLoadProfile=Desk\r\n");
        ASSERT_TRUE(session.start());
        std::this_thread::sleep_for(delay);
        const ProcessResult ended = session.stop(SIGTERM);
        EXPECT_FALSE(ended.timedOut) << "still running after the signal";
        // Before its handler is in place the signal ends the program at once;
        // after that, the orderly way.
        EXPECT_THAT(ended.exitCode, ::testing::AnyOf(0, -1)) << ended.err;
    }
}

// A camera that fails a read while start-up builds its rows: whether that
// shows a message box or only the row and the log say so, a termination
// signal then ends the program with its settings written.
TEST(ResidentProgram, ASignalWhileStartUpReportsAFailedReadEndsTheProgram) {
    RunningTavelo session;
    const auto modal = session.home() / "probe" / "modal.txt";
    session.setEnv("TAVELO_PROBE_MODAL", modal.string());
    session.sim().property(kPtz, "Gain")["get_error"] = "0x80004005";
    session.sim().save();
    writeFile(session.settingsFile(), "[Tavelo-Settings]\r\nInitialInfo=1\r\n");
    ASSERT_TRUE(session.start());
    const auto probe = session.home() / "probe";
    ASSERT_TRUE(waitFor([&] {
        return (std::filesystem::exists(modal) && !readFile(modal).empty()) ||
               std::filesystem::exists(probe / "ready") || !session.running();
    }));
    std::filesystem::remove(session.settingsFile());
    const ProcessResult ended = session.stop(SIGTERM);
    EXPECT_FALSE(ended.timedOut) << "still running after the signal";
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    ASSERT_TRUE(std::filesystem::exists(session.settingsFile()));
    EXPECT_THAT(readFile(session.settingsFile()), HasSubstr("[Tavelo-Settings]"));
}

TEST(ResidentProgram, ACameraPluggedInIsListedAndGetsItsAutoloadProfile) {
    RunningTavelo session;
    const std::string camera = "Tavelo Demo Webcam";
    const std::string path = session.sim().camera(camera)["path"].get<std::string>();
    session.sim().camera(camera)["present"] = false;
    session.sim().save();
    // Refresh on plug-in is on; the webcam has an autoload profile.
    writeFile(session.settingsFile(),
              "[Tavelo-Settings]\r\nMonitorUSB=1\r\n[" + camera + "]\r\nAutoLoadProfile=day\r\n");
    std::filesystem::create_directories(session.dataFolder() / "Tavelo_Demo_Webcam");
    writeFile(session.dataFolder() / "Tavelo_Demo_Webcam" / "day.ccs",
              "[Camera Settings]\nCamera Name=Tavelo_Demo_Webcam\nCamera Path=" + path + "\nBrightness=77\n");

    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitUntilUp());
    session.sim().load();
    session.sim().camera(camera)["present"] = true;
    session.sim().save();

    EXPECT_TRUE(waitFor([&] {
        session.sim().load();
        return session.sim().property(camera, "Brightness")["value"] == 77;
    })) << "the autoload profile reaches the camera plugged in";
    EXPECT_EQ(session.stop(SIGTERM).exitCode, 0);
    EXPECT_THAT(session.log(), HasSubstr("Refreshed camera list due to detected USB event"));
}

} // namespace
