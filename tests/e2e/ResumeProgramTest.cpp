// After the system wakes, the real program gives each camera its autoload
// profile once. logind is played by a stand-in on a private bus run by
// dbus-daemon with a system-bus style configuration; the program finds it
// through DBUS_SYSTEM_BUS_ADDRESS. Without a bus the program runs as before.

#include "RunningTavelo.h"

#include <gmock/gmock.h>

#include <signal.h>

using namespace tavelo::test;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

const std::filesystem::path kStandIn = TAVELO_STAND_IN_LOGIND;
const std::filesystem::path kBusConfig = TAVELO_SOURCE_DIR "/tests/e2e/system-bus.conf";

// Counts matches that do not overlap, since each search resumes behind the last match: "aa" in
// "aaa" gives 1. part must not be empty, or the search would never advance.
std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// A private bus in the manner of the system bus, with the stand-in logind on it.
class StandInLogind {
public:
    StandInLogind()
        : m_folder(std::filesystem::temp_directory_path() / ("tavelo-logind-" + std::to_string(::getpid()))) {
        // The process id keeps test processes that run at the same time apart. Leftovers under the
        // same id must go, because an old socket or "ready" file would end the waits below at
        // once.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_address = "unix:path=" + (m_folder / "system_bus_socket").string();
        ProcessOptions busOptions;
        busOptions.timeout = std::chrono::minutes(10);
        m_bus.start(
            "/usr/bin/dbus-daemon",
            {"--nofork", "--nopidfile", "--nosyslog", "--config-file=" + kBusConfig.string(), "--address=" + m_address},
            busOptions);
        waitFor([this] { return std::filesystem::exists(m_folder / "system_bus_socket"); }, 20s);
        ProcessOptions options = busOptions;
        options.env["DBUS_SYSTEM_BUS_ADDRESS"] = m_address;
        m_logind.start(kStandIn, {m_folder.string()}, options);
        m_ready = waitFor([this] { return std::filesystem::exists(m_folder / "ready"); }, 20s);
    }
    ~StandInLogind() {
        // Clients end before their bus, and the folder goes last because it holds the bus socket
        // and the command files.
        m_logind.signal(SIGTERM);
        m_logind.wait(10s);
        m_bus.signal(SIGTERM);
        m_bus.wait(10s);
        std::filesystem::remove_all(m_folder);
    }
    bool ready() const { return m_ready; }
    const std::string& address() const { return m_address; }
    // PrepareForSleep(true) ("sleep") or (false) ("wake"), once sent.
    bool send(const char* what) {
        writeFile(m_folder / what, "");
        return waitFor([&] { return !std::filesystem::exists(m_folder / what); }, 20s);
    }

private:
    std::filesystem::path m_folder;
    std::string m_address;
    BackgroundProcess m_bus;
    BackgroundProcess m_logind;
    bool m_ready = false;
};

TEST(ResumeProgram, EachCameraWithAnAutoloadProfileGetsItOnceAfterTheSystemWakes) {
    // Declared before the session, so it is destroyed after it: the bus outlives the program even
    // when an ASSERT leaves the test early.
    StandInLogind logind;
    ASSERT_TRUE(logind.ready()) << "dbus-daemon or the stand-in did not start";
    RunningTavelo session;
    session.setEnv("DBUS_SYSTEM_BUS_ADDRESS", logind.address());
    session.writeProfile("Tavelo_Demo_PTZ_Pro", "PtzDay", 20);
    session.writeProfile("Tavelo_Demo_Webcam", "WebcamDay", 90);
    // Profiles, settings and environment must be in place before start(). The sections use the
    // camera names with spaces, the profile folders the same names with underscores.
    writeFile(session.settingsFile(),
              "[" + kPtz + "]\r\nAutoLoadProfile=PtzDay\r\n[" + kWebcam + "]\r\nAutoLoadProfile=WebcamDay\r\n");
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitUntilUp());
    EXPECT_EQ(session.brightness(kPtz), 20);
    EXPECT_EQ(session.brightness(kWebcam), 90);

    // Asleep, the cameras forget their settings.
    ASSERT_TRUE(logind.send("sleep"));
    session.sim().load();
    // 5 and 6 differ from the profiles' 20 and 90, so seeing 20 and 90 again proves a new
    // application.
    session.sim().property(kPtz, "Brightness")["value"] = 5;
    session.sim().property(kWebcam, "Brightness")["value"] = 6;
    session.sim().save();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(session.brightness(kPtz), 5) << "going to sleep applies nothing";

    ASSERT_TRUE(logind.send("wake"));
    EXPECT_TRUE(waitFor([&] { return session.brightness(kPtz) == 20 && session.brightness(kWebcam) == 90; }, 30s));
    // Leaves time for an unwanted second application to reach the log before the program ends.
    std::this_thread::sleep_for(1s);
    const ProcessResult ended = session.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const std::string log = session.log();
    const auto resumed = log.find("Autoload profiles after resume");
    ASSERT_NE(resumed, std::string::npos) << log;
    // Counting starts at the resume line, which leaves out the loading done at start-up.
    EXPECT_EQ(count(log.substr(resumed), "PtzDay loaded"), 1u) << log;
    EXPECT_EQ(count(log.substr(resumed), "WebcamDay loaded"), 1u) << log;
    EXPECT_EQ(count(log, "after resume"), 1u) << log;
}

// A camera that comes back through the plug-in path (refresh on USB events
// on) gets its profile there, once.
TEST(ResumeProgram, ACameraThatComesBackThroughPlugInGetsItsProfileOnce) {
    StandInLogind logind;
    ASSERT_TRUE(logind.ready());
    RunningTavelo session;
    session.setEnv("DBUS_SYSTEM_BUS_ADDRESS", logind.address());
    session.writeProfile("Tavelo_Demo_Webcam", "WebcamDay", 90);
    writeFile(session.settingsFile(),
              "[Tavelo-Settings]\r\nMonitorUSB=1\r\n[" + kWebcam + "]\r\nAutoLoadProfile=WebcamDay\r\n");
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitUntilUp());
    ASSERT_TRUE(logind.send("sleep"));
    session.sim().load();
    // The webcam is gone before the wake-up signal and returns about 300 ms after it.
    session.sim().camera(kWebcam)["present"] = false;
    session.sim().save();
    ASSERT_TRUE(logind.send("wake"));
    std::this_thread::sleep_for(300ms);
    session.sim().load();
    session.sim().camera(kWebcam)["present"] = true;
    // Saved together with the camera's return. Otherwise the 90 from start-up would still be there
    // and the wait below would pass without any new application.
    session.sim().property(kWebcam, "Brightness")["value"] = 6;
    session.sim().save();
    EXPECT_TRUE(waitFor([&] { return session.brightness(kWebcam) == 90; }, 30s));
    std::this_thread::sleep_for(3s); // past the wait after the wake-up
    const ProcessResult ended = session.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const std::string log = session.log();
    const auto refreshed = log.find("Refreshed camera list due to detected USB event");
    ASSERT_NE(refreshed, std::string::npos) << log;
    EXPECT_THAT(log, Not(HasSubstr("after resume"))) << "the plug-in refresh applied it";
    EXPECT_EQ(count(log.substr(refreshed), "WebcamDay loaded"), 1u) << log;
}

TEST(ResumeProgram, WithoutASystemBusTheProgramStartsAndRunsAsBefore) {
    RunningTavelo session;
    // Nothing listens at this address, and setting it also keeps the program off the machine's
    // real system bus.
    session.setEnv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/tavelo-no-bus");
    session.writeProfile("Tavelo_Demo_Webcam", "WebcamDay", 90);
    writeFile(session.settingsFile(), "[" + kWebcam + "]\r\nAutoLoadProfile=WebcamDay\r\n");
    ASSERT_TRUE(session.start());
    ASSERT_TRUE(session.waitUntilUp());
    EXPECT_EQ(session.brightness(kWebcam), 90);
    const ProcessResult ended = session.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_THAT(ended.err, Not(HasSubstr("DBus")));
    EXPECT_THAT(ended.err, Not(HasSubstr("D-Bus")));
    // Broader than "after resume": no log line may contain the word at all.
    EXPECT_THAT(session.log(), Not(HasSubstr("resume")));
}

} // namespace
