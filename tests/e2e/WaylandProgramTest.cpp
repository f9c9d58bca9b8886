// The real program on a Wayland desktop without tray and task bar: a headless
// compositor of the test's own (weston, through
// tests/desktop/with-wayland-compositor.sh). What the screen shows is read
// with the compositor's screenshooter.

#include "RunningTavelo.h"

#include <gmock/gmock.h>

#include <signal.h>

#include <cstdio>
#include <cstdlib>

using namespace tavelo::test;

namespace {

class WaylandProgram : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("WAYLAND_DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "needs a Wayland compositor: run through tests/desktop/with-wayland-compositor.sh (weston, "
                            "installed by tools/deps.sh test)";
        if (std::system("command -v weston-screenshooter >/dev/null") != 0)
            GTEST_SKIP() << "weston-screenshooter is missing (Debian package weston)";
        m_tavelo.setEnv("QT_QPA_PLATFORM", "wayland");
        m_tavelo.setEnv("WAYLAND_DISPLAY", display);
        // Full stacks, so that leaks of the system's graphics libraries can be told from ours.
        m_tavelo.setEnv("LSAN_OPTIONS", std::string("suppressions=") + TAVELO_SOURCE_DIR +
                                            "/tests/desktop/lsan-system-libraries.supp:print_suppressions=0:"
                                            "fast_unwind_on_malloc=0");
    }

    // The screen now, as a PNG file.
    std::filesystem::path screenshot(const std::string& name) {
        const auto folder = m_tavelo.home() / ("shot-" + name);
        std::filesystem::create_directories(folder);
        const std::string command = "cd '" + folder.string() + "' && weston-screenshooter >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            return {};
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            return entry.path();
        return {};
    }

    // How many pixels differ between two screenshots, below the panel (its clock ticks).
    static long changedPixels(const std::filesystem::path& a, const std::filesystem::path& b) {
        const std::string command =
            "compare -metric AE '" + a.string() + "[1024x720+0+48]' '" + b.string() + "[1024x720+0+48]' null: 2>&1";
        std::string out;
        if (FILE* pipe = ::popen(command.c_str(), "r")) {
            char buffer[128];
            while (std::fgets(buffer, sizeof buffer, pipe))
                out += buffer;
            ::pclose(pipe);
        }
        return out.empty() ? -1 : std::atol(out.c_str());
    }

    RunningTavelo m_tavelo{true};
};

// "Hide in tray after start" on a desktop without a tray minimises the
// window, and nothing on this desktop lists minimised windows: a second start
// of the program is the way back.
TEST_F(WaylandProgram, ASecondStartBringsBackAMinimisedWindow) {
    writeFile(m_tavelo.settingsFile(), "[Tavelo-Settings]\r\nStartIntoTray=1\r\n");
    std::this_thread::sleep_for(1s); // the compositor's own desktop comes up
    const auto empty = screenshot("empty");
    ASSERT_FALSE(empty.empty()) << "the compositor takes screenshots";
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp()) << m_tavelo.waitExit().err;
    std::this_thread::sleep_for(2s); // the boot timer minimises after 200 ms
    const auto minimised = screenshot("minimised");
    ASSERT_FALSE(minimised.empty());
    EXPECT_LT(changedPixels(empty, minimised), 1000) << "the window is minimised: the screen shows nothing of it";

    const ProcessResult second = m_tavelo.run(kProgram, {});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    std::filesystem::path back;
    EXPECT_TRUE(waitFor(
        [&] {
            back = screenshot("back-" + std::to_string(std::rand()));
            return !back.empty() && changedPixels(empty, back) > 100000;
        },
        20s))
        << "the window is back on the screen";
    EXPECT_TRUE(m_tavelo.running());

    const ProcessResult ended = m_tavelo.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

} // namespace
