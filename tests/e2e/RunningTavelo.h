#pragma once

// The real program running in the background on a private home and the
// simulated cameras, with the log probe loaded: its activity line and log
// can be read, and it is ended through the probe.

#include "Process.h"
#include "SimFile.h"
#include "TempDir.h"
#include "remote/KeypadExchange.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <future>
#include <sstream>
#include <thread>

namespace tavelo::test {

using namespace std::chrono_literals;

inline const std::filesystem::path kProgram = TAVELO_PROGRAM;
inline const std::filesystem::path kRemote = TAVELO_REMOTE_PROGRAM;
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

// The program running in the background on a private home until stop().
class RunningTavelo {
public:
    // onDisplay: on the display of the test (DISPLAY, the xcb platform);
    // otherwise offscreen without any display.
    explicit RunningTavelo(bool onDisplay = false) : m_onDisplay(onDisplay) {
        for (const char* sub : {"config", "data", "cache", "state", "runtime", "probe"})
            std::filesystem::create_directories(m_home / sub);
        ::chmod((m_home / "runtime").c_str(), 0700);
        std::filesystem::create_directories(dataFolder());
    }
    ~RunningTavelo() { stop(); }

    std::filesystem::path dataFolder() const { return m_home.path() / "Documents" / "Tavelo6"; }
    SimFile& sim() { return m_sim; }

    ProcessOptions options() const {
        ProcessOptions o;
        o.env["HOME"] = m_home.path().string();
        o.env["XDG_CONFIG_HOME"] = (m_home / "config").string();
        o.env["XDG_DATA_HOME"] = (m_home / "data").string();
        o.env["XDG_CACHE_HOME"] = (m_home / "cache").string();
        o.env["XDG_STATE_HOME"] = (m_home / "state").string();
        o.env["XDG_RUNTIME_DIR"] = (m_home / "runtime").string();
        o.env["TAVELO_SIM_CAMERAS"] = m_sim.path().string();
        o.env["QT_QPA_PLATFORM"] = m_onDisplay ? "xcb" : "offscreen";
        o.env["QT_PLUGIN_PATH"] = TAVELO_PROBE_PLUGINS;
        o.env["QT_QPA_GENERIC_PLUGINS"] = "tavelologprobe";
        o.env["TAVELO_PROBE_LOG"] = (m_home / "probe" / "window.log").string();
        o.env["TAVELO_PROBE_ACTIVITY"] = (m_home / "probe" / "activity.txt").string();
        o.env["TAVELO_PROBE_QUIT_FILE"] = (m_home / "probe" / "quit").string();
        // Leaks inside the desktop's system libraries are not the program's.
        o.env["LSAN_OPTIONS"] = std::string("suppressions=") + TAVELO_SOURCE_DIR +
                                "/tests/desktop/lsan-system-libraries.supp:print_suppressions=0";
        o.unsetEnv = {"WAYLAND_DISPLAY", "XDG_DOCUMENTS_DIR"};
        if (!m_onDisplay)
            o.unsetEnv.push_back("DISPLAY");
        o.timeout = 300s;
        return o;
    }

    void writeProfile(const std::string& folder, const std::string& name, int brightness) {
        std::filesystem::create_directories(dataFolder() / folder);
        writeFile(dataFolder() / folder / (name + ".ccs"),
                  "[Camera Settings]\nBrightness=" + std::to_string(brightness) + "\n");
    }

    void start() {
        m_run = std::async(std::launch::async, [this] { return runProcess(kProgram, {}, options()); });
    }
    ProcessResult stop() {
        if (!m_run.valid())
            return m_result;
        writeFile(m_home / "probe" / "quit", "");
        m_result = m_run.get();
        return m_result;
    }

    // Writes a command file and waits for the program to delete it.
    ::testing::AssertionResult command(const std::string& text) {
        writeFile(commandFilePath(dataFolder()), text);
        if (!waitFor([this] { return !std::filesystem::exists(commandFilePath(dataFolder())); }))
            return ::testing::AssertionFailure() << "the command file was not taken: " << text;
        return ::testing::AssertionSuccess();
    }
    std::vector<std::string> activity() const {
        const auto file = m_home / "probe" / "activity.txt";
        return std::filesystem::exists(file) ? lines(readFile(file)) : std::vector<std::string>{};
    }
    std::string log() const {
        const auto file = m_home / "probe" / "window.log";
        return std::filesystem::exists(file) ? readFile(file) : std::string();
    }
    long brightness(const std::string& camera) {
        m_sim.load();
        return m_sim.property(camera, "Brightness").value("value", -999L);
    }
    ProcessResult remote(const std::vector<std::string>& args) const {
        ProcessOptions o = options();
        o.timeout = 60s;
        return runProcess(kRemote, args, o);
    }

    const TempDir& home() const { return m_home; }

private:
    bool m_onDisplay = false;
    TempDir m_home;
    SimFile m_sim;
    std::future<ProcessResult> m_run;
    ProcessResult m_result;
};

inline bool endsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace tavelo::test
