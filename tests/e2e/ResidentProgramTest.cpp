// The program that keeps running: one instance per user, the end a desktop
// asks for (SIGTERM at logout or from a service manager), and a camera plugged
// in while it runs. The real program on the offscreen platform, the simulated
// cameras, the window's log read through the test plug-in.

#include "Process.h"
#include "SimFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

using namespace tavelo::test;
using ::testing::HasSubstr;

namespace {

const std::filesystem::path kProgram = TAVELO_PROGRAM;
using namespace std::chrono_literals;

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

template <typename Condition> bool waitFor(Condition condition, std::chrono::milliseconds limit = 30s) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// One user's session: private home and runtime folder, the simulated cameras.
class Session {
public:
    Session() {
        for (const char* sub : {"config", "data", "cache", "state", "runtime", "files"})
            std::filesystem::create_directories(m_dir / sub);
        ::chmod((m_dir / "runtime").c_str(), 0700);
    }

    ProcessOptions options() const {
        ProcessOptions o;
        o.env["HOME"] = m_dir.path().string();
        o.env["XDG_CONFIG_HOME"] = (m_dir / "config").string();
        o.env["XDG_DATA_HOME"] = (m_dir / "data").string();
        o.env["XDG_CACHE_HOME"] = (m_dir / "cache").string();
        o.env["XDG_STATE_HOME"] = (m_dir / "state").string();
        o.env["XDG_RUNTIME_DIR"] = (m_dir / "runtime").string();
        o.env["TAVELO_SIM_CAMERAS"] = m_sim.path().string();
        o.env["QT_QPA_PLATFORM"] = "offscreen";
        o.env["QT_PLUGIN_PATH"] = TAVELO_PROBE_PLUGINS;
        o.env["QT_QPA_GENERIC_PLUGINS"] = "tavelologprobe";
        o.env["TAVELO_PROBE_LOG"] = logFile().string();
        o.unsetEnv = {"DISPLAY", "WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR"};
        o.timeout = 60s;
        return o;
    }

    std::filesystem::path dataFolder() const { return m_dir / "Documents/Tavelo6"; }
    std::filesystem::path settingsFile() const { return dataFolder() / "Tavelo.ini"; }
    std::filesystem::path logFile() const { return m_dir / "files/window.log"; }
    SimFile& sim() { return m_sim; }

    // Starts the program in the background; its window comes up on its own.
    pid_t start() {
        std::vector<std::string> env;
        const ProcessOptions o = options();
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            const std::string name = entry.substr(0, entry.find('='));
            bool unset = o.env.count(name) > 0;
            for (const auto& u : o.unsetEnv)
                unset = unset || u == name;
            if (!unset)
                env.push_back(entry);
        }
        for (const auto& [name, value] : o.env)
            env.push_back(name + "=" + value);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = kProgram.string();
        char* argv[] = {program.data(), nullptr};
        pid_t pid = -1;
        if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0)
            return -1;
        m_running = pid;
        return pid;
    }

    // Ends the program started by start() with a signal; its exit code.
    int stop(int signalNumber = SIGTERM) {
        if (m_running <= 0)
            return -1;
        ::kill(m_running, signalNumber);
        return waitExit();
    }

    int waitExit(std::chrono::milliseconds limit = 30s) {
        int status = 0;
        pid_t done = 0;
        waitFor([&] { return (done = ::waitpid(m_running, &status, WNOHANG)) == m_running; }, limit);
        if (done != m_running) {
            ::kill(m_running, SIGKILL);
            ::waitpid(m_running, &status, 0);
            m_running = -1;
            return -1;
        }
        m_running = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    bool running() const { return m_running > 0 && ::kill(m_running, 0) == 0; }

    // The program is up once it listens for a second start and its start-up
    // pass has made the profile folders of the cameras.
    bool waitUntilUp() {
        const bool up = waitFor([&] { return runtimeHasSocket(); }) &&
                        waitFor([&] { return std::filesystem::exists(dataFolder() / "Tavelo_Demo_PTZ_Pro"); });
        std::this_thread::sleep_for(500ms);
        return up;
    }

    ~Session() {
        if (m_running > 0) {
            ::kill(m_running, SIGKILL);
            int status = 0;
            ::waitpid(m_running, &status, 0);
        }
    }

private:
    bool runtimeHasSocket() const {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir / "runtime", ec))
            if (entry.is_socket(ec))
                return true;
        return false;
    }

    TempDir m_dir;
    SimFile m_sim;
    pid_t m_running = -1;
};

TEST(ResidentProgram, ASecondStartLeavesTheFirstInstanceAndEndsWithZero) {
    Session session;
    ASSERT_GT(session.start(), 0);
    ASSERT_TRUE(session.waitUntilUp());

    const ProcessResult second = runProcess(kProgram, {}, session.options());
    EXPECT_FALSE(second.timedOut);
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(session.running()) << "the first instance keeps running";
    EXPECT_EQ(session.stop(), 0);
}

TEST(ResidentProgram, AScriptRunBesideARunningInstanceAppliesItsFile) {
    Session session;
    ASSERT_GT(session.start(), 0);
    ASSERT_TRUE(session.waitUntilUp());

    const std::string path = session.sim().camera("Tavelo Demo PTZ Pro")["path"].get<std::string>();
    const auto profile = session.dataFolder().parent_path() / "desk.ccs";
    writeText(profile, "[Camera Settings]\nCamera Name=Tavelo_Demo_PTZ_Pro\nCamera Path=" + path +
                           "\nBrightness=42\nFrequency=50\nLowLightCompensation=0\n");
    const ProcessResult script = runProcess(kProgram, {"-silent", "-file:" + profile.string()}, session.options());
    // Keys the file leaves out are applied as 0, which some settings of the
    // camera refuse (exit 1); what matters here is that the run is its own.
    EXPECT_FALSE(script.timedOut);
    EXPECT_THAT(script.exitCode, ::testing::AnyOf(0, 1)) << script.err;
    session.sim().load();
    EXPECT_EQ(session.sim().property("Tavelo Demo PTZ Pro", "Brightness")["value"], 42);
    EXPECT_TRUE(session.running());
    EXPECT_EQ(session.stop(), 0);
}

TEST(ResidentProgram, TerminationSignalsEndTheProgramWritingItsSettings) {
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        Session session;
        ASSERT_GT(session.start(), 0);
        ASSERT_TRUE(session.waitUntilUp());
        // What start-up wrote goes; only the end can write it again.
        std::filesystem::remove(session.settingsFile());
        EXPECT_EQ(session.stop(signalNumber), 0);
        EXPECT_THAT(readText(session.settingsFile()), HasSubstr("[Tavelo-Settings]"));
    }
}

TEST(ResidentProgram, ACameraPluggedInIsListedAndGetsItsAutoloadProfile) {
    Session session;
    const std::string camera = "Tavelo Demo Webcam";
    const std::string path = session.sim().camera(camera)["path"].get<std::string>();
    session.sim().camera(camera)["present"] = false;
    session.sim().save();
    // Refresh on plug-in is on; the webcam has an autoload profile.
    writeText(session.settingsFile(),
              "[Tavelo-Settings]\r\nMonitorUSB=1\r\n[" + camera + "]\r\nAutoLoadProfile=day\r\n");
    writeText(session.dataFolder() / "Tavelo_Demo_Webcam" / "day.ccs",
              "[Camera Settings]\nCamera Name=Tavelo_Demo_Webcam\nCamera Path=" + path + "\nBrightness=77\n");

    ASSERT_GT(session.start(), 0);
    ASSERT_TRUE(session.waitUntilUp());
    session.sim().load();
    session.sim().camera(camera)["present"] = true;
    session.sim().save();

    EXPECT_TRUE(waitFor([&] {
        session.sim().load();
        return session.sim().property(camera, "Brightness")["value"] == 77;
    })) << "the autoload profile reaches the camera plugged in";
    EXPECT_EQ(session.stop(), 0);
    EXPECT_THAT(readText(session.logFile()), HasSubstr("Refreshed camera list due to detected USB event"));
}

} // namespace
