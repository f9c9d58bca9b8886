// The end the desktop asks for (logout, kill) while the program shows a
// dialog: a message, a question, the camera settings dialog. The real
// program on an X server with a window manager; the dialogs are opened with
// xdotool as a user's mouse and keys would, then the signal comes.

#include "RunningTavelo.h"

#include <gmock/gmock.h>

#include <signal.h>

#include <cstdio>
#include <functional>
#include <map>

using namespace tavelo::test;
using ::testing::HasSubstr;

namespace {

class DialogProgram : public ::testing::Test {
public:
    DialogProgram() : m_tavelo(true) {
        m_tavelo.setEnv("TAVELO_PROBE_WIDGETS", (m_tavelo.home() / "probe" / "widgets.txt").string());
        m_tavelo.setEnv("TAVELO_PROBE_MODAL", (m_tavelo.home() / "probe" / "modal.txt").string());
    }

    void SetUp() override {
        if (std::system("command -v xdotool >/dev/null") != 0 || std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs xdotool and an X server (run under with-window-manager.sh)";
    }

    std::string mainWindow() const {
        const auto found = lines(
            xdotool("search --all --onlyvisible --pid " + std::to_string(m_tavelo.pid()) + " --name 'Tavelo [0-9]'"));
        return found.empty() ? std::string() : found.front();
    }

    // Clicks the middle of a widget of the main window, found by its name.
    ::testing::AssertionResult click(const std::string& name) {
        std::map<std::string, std::string> places;
        for (const std::string& line : lines(readFile(m_tavelo.home() / "probe" / "widgets.txt"))) {
            const auto tab = line.find('\t');
            if (tab != std::string::npos)
                places[line.substr(0, tab)] = line.substr(tab + 1);
        }
        if (!places.count(name))
            return ::testing::AssertionFailure() << "no visible widget " << name;
        int x = 0, y = 0, width = 0, height = 0;
        std::sscanf(places[name].c_str(), "%d %d %d %d", &x, &y, &width, &height);
        xdotool("windowactivate --sync " + mainWindow());
        xdotool("mousemove --window " + mainWindow() + " " + std::to_string(x + width / 2) + " " +
                std::to_string(y + height / 2) + " click 1");
        return ::testing::AssertionSuccess();
    }

    std::string modal() const {
        const auto file = m_tavelo.home() / "probe" / "modal.txt";
        return std::filesystem::exists(file) ? readFile(file) : std::string();
    }

    RunningTavelo m_tavelo;
};

TEST_F(DialogProgram, ATerminationSignalEndsTheProgramWhileADialogIsOpenAndWritesTheSettings) {
    struct Case {
        const char* name;
        std::function<void(DialogProgram&)> open;
        std::string dialog; // class and title of the modal dialog
    };
    const std::vector<Case> cases = {
        // Force mode without a profile selected: a message.
        {"message", [](DialogProgram& t) { ASSERT_TRUE(t.click("forceButton")); }, "QMessageBox\tTavelo"},
        // Saving under the name of an existing profile: a question.
        {"question",
         [](DialogProgram& t) {
             ASSERT_TRUE(t.click("newProfileName"));
             xdotool("type --delay 20 Desk");
             ASSERT_TRUE(t.click("saveAsNewButton"));
         },
         "QMessageBox\tTavelo"},
        {"camera settings dialog", [](DialogProgram& t) { ASSERT_TRUE(t.click("cameraDialogButton")); },
         "tavelo::CameraSettingsDialog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(m_tavelo.home() / "probe" / "modal.txt");
        std::filesystem::remove(m_tavelo.home() / "probe" / "widgets.txt");
        m_tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk", 20);
        writeFile(m_tavelo.settingsFile(), "[Tavelo-Settings]\r\nInitialInfo=1\r\n");
        ASSERT_TRUE(m_tavelo.start());
        ASSERT_TRUE(m_tavelo.waitUntilUp());
        ASSERT_TRUE(waitFor(
            [&] { return std::filesystem::exists(m_tavelo.home() / "probe" / "widgets.txt") && !mainWindow().empty(); },
            30s));
        c.open(*this);
        ASSERT_TRUE(waitFor([&] { return modal().rfind(c.dialog, 0) == 0; }, 30s)) << "shown: " << modal();
        // What start-up wrote goes; only the end can write it again.
        std::filesystem::remove(m_tavelo.settingsFile());
        const ProcessResult ended = m_tavelo.stop(SIGTERM);
        EXPECT_FALSE(ended.timedOut) << "still running with the dialog open";
        EXPECT_EQ(ended.exitCode, 0) << ended.err;
        ASSERT_TRUE(std::filesystem::exists(m_tavelo.settingsFile()));
        EXPECT_THAT(readFile(m_tavelo.settingsFile()), HasSubstr("[Tavelo-Settings]"));
    }
}

} // namespace
