#pragma once

// The real program running in the background on a private home (its own
// settings file, runtime folder and single-instance socket) and, unless a
// test brings its own cameras, a private copy of the simulated cameras. The
// log probe is loaded: the window's log and activity line can be read, the
// probe says when start-up is over, and it can end the program. The program
// can also be ended by a signal, as a desktop or a service manager would.

#include "PrivateHome.h"
#include "Process.h"
#include "SimFile.h"
#include "remote/KeypadExchange.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <functional>
#include <sstream>
#include <thread>

namespace tavelo::test {

using namespace std::chrono_literals;

inline const std::filesystem::path kProgram = TAVELO_PROGRAM;
inline const std::string kPtz = "Tavelo Demo PTZ Pro";
inline const std::string kWebcam = "Tavelo Demo Webcam";

inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit = 60s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

inline bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Runs xdotool; its standard output.
inline std::string xdotool(const std::string& arguments, int* exitCode = nullptr) {
    std::string out;
    FILE* pipe = ::popen(("xdotool " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe))
        out += buffer;
    const int status = ::pclose(pipe);
    if (exitCode)
        *exitCode = status;
    return out;
}

// The program running in the background on a private home until it ends.
class RunningTavelo {
public:
    // onDisplay: on the display of the test (DISPLAY, the xcb platform);
    // otherwise offscreen without any display.
    explicit RunningTavelo(bool onDisplay = false) : m_onDisplay(onDisplay) {
        std::filesystem::create_directories(m_home / "probe");
        std::filesystem::create_directories(dataFolder());
    }
    ~RunningTavelo() {
        if (m_process.running())
            stop();
    }

    std::filesystem::path dataFolder() const { return m_home.documents() / "Tavelo6"; }
    std::filesystem::path settingsFile() const { return dataFolder() / "Tavelo.ini"; }
    SimFile& sim() { return m_sim; }
    const PrivateHome& home() const { return m_home; }

    // The program's cameras come from the platform's own stack (for a test
    // that emulates the devices), not from the simulated ones.
    void usePlatformCameras() { m_simulated = false; }
    // Extra environment for the program and the other programs run beside it.
    void setEnv(const std::string& name, const std::string& value) { m_env[name] = value; }

    ProcessOptions options() const {
        ProcessOptions o;
        m_home.addTo(o);
        if (m_simulated)
            o.env["TAVELO_SIM_CAMERAS"] = m_sim.path().string();
        else
            o.unsetEnv.push_back("TAVELO_SIM_CAMERAS");
        o.env["QT_QPA_PLATFORM"] = m_onDisplay ? "xcb" : "offscreen";
        o.env["QT_PLUGIN_PATH"] = TAVELO_PROBE_PLUGINS;
        o.env["QT_QPA_GENERIC_PLUGINS"] = "tavelologprobe";
        o.env["TAVELO_PROBE_LOG"] = (m_home / "probe" / "window.log").string();
        o.env["TAVELO_PROBE_ACTIVITY"] = (m_home / "probe" / "activity.txt").string();
        o.env["TAVELO_PROBE_QUIT_FILE"] = (m_home / "probe" / "quit").string();
        o.env["TAVELO_PROBE_READY"] = (m_home / "probe" / "ready").string();
        o.env["TAVELO_PROBE_MENU"] = (m_home / "probe" / "menu.txt").string();
        // Leaks inside the desktop's system libraries are not the program's.
        o.env["LSAN_OPTIONS"] = std::string("suppressions=") + TAVELO_SOURCE_DIR +
                                "/tests/desktop/lsan-system-libraries.supp:print_suppressions=0";
        o.unsetEnv.push_back("WAYLAND_DISPLAY");
        if (!m_onDisplay)
            o.unsetEnv.push_back("DISPLAY");
        for (const auto& [name, value] : m_env)
            o.env[name] = value;
        o.timeout = 300s;
        return o;
    }

    void writeProfile(const std::string& folder, const std::string& name, int brightness) {
        std::filesystem::create_directories(dataFolder() / folder);
        writeFile(dataFolder() / folder / (name + ".ccs"),
                  "[Camera Settings]\nBrightness=" + std::to_string(brightness) + "\n");
    }

    // Starts the program (again, once a previous run has ended).
    bool start(const std::vector<std::string>& args = {}) {
        std::filesystem::remove(m_home / "probe" / "quit");
        std::filesystem::remove(m_home / "probe" / "ready");
        return m_process.start(kProgram, args, options());
    }
    bool running() const { return m_process.running(); }
    pid_t pid() const { return m_process.pid(); }

    // Start-up is over and the program's own event loop runs: it answers a
    // second start, its window is built and the autoload profiles are applied.
    bool waitUntilUp(std::chrono::milliseconds limit = 120s) {
        return waitFor([this] { return !running() || std::filesystem::exists(m_home / "probe" / "ready"); }, limit) &&
               running();
    }

    // Ends the program through the probe: exit code 99 when it was still running on its own.
    ProcessResult stop() {
        if (m_process.running())
            writeFile(m_home / "probe" / "quit", "");
        return m_process.wait();
    }
    // Ends the program with a signal, as a desktop would.
    ProcessResult stop(int signalNumber) {
        m_process.signal(signalNumber);
        return m_process.wait(60s);
    }
    // Waits for the program to end on its own.
    ProcessResult waitExit(std::chrono::milliseconds limit = 60s) { return m_process.wait(limit); }

    // Writes a command file and waits for the program to delete it.
    ::testing::AssertionResult command(const std::string& text) {
        writeFile(commandFilePath(dataFolder()), text);
        if (!waitFor([this] { return !std::filesystem::exists(commandFilePath(dataFolder())); }))
            return ::testing::AssertionFailure() << "the command file was not taken: " << text;
        return ::testing::AssertionSuccess();
    }
    std::vector<std::string> activity() const { return probeLines("activity.txt"); }
    // The entries of the menu shown last: text, a tab, "enabled" or "disabled",
    // a tab and the entry's place on the screen (x y width height).
    std::vector<std::string> shownMenu() const { return probeLines("menu.txt"); }
    std::string log() const {
        const auto file = m_home / "probe" / "window.log";
        return std::filesystem::exists(file) ? readFile(file) : std::string();
    }
    long brightness(const std::string& camera) {
        m_sim.load();
        return m_sim.property(camera, "Brightness").value("value", -999L);
    }
    // Runs a program beside the running one, in the same session.
    ProcessResult run(const std::filesystem::path& program, const std::vector<std::string>& args,
                      std::chrono::milliseconds limit = 60s) const {
        ProcessOptions o = options();
        o.timeout = limit;
        return runProcess(program, args, o);
    }

private:
    std::vector<std::string> probeLines(const char* name) const {
        const auto file = m_home / "probe" / name;
        return std::filesystem::exists(file) ? lines(readFile(file)) : std::vector<std::string>{};
    }

    bool m_onDisplay = false;
    bool m_simulated = true;
    std::map<std::string, std::string> m_env;
    PrivateHome m_home;
    SimFile m_sim;
    BackgroundProcess m_process;
};

} // namespace tavelo::test
