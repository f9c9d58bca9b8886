// The real program on an X server of its own with a window manager, used
// with xdotool as a person uses it: the options panel opened by a click, an
// entry's menu opened by a right click, "Assign Hotkey" chosen with the
// mouse, the key typed and the tick boxes clicked in the key selector, "Make
// this profile autostart" chosen with Down and Return; the settings file
// takes both, and the hotkey then applies its profile.

#include "RunningTavelo.h"

#include <cstdlib>
#include <sstream>

using namespace tavelo;
using namespace tavelo::test;

namespace {

int xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

std::string windowId() {
    FILE* pipe = ::popen("xdotool search --onlyvisible --name '^Tavelo ' 2>/dev/null | head -n1", "r");
    if (!pipe)
        return {};
    char buffer[64] = {};
    const bool read = std::fgets(buffer, sizeof buffer, pipe) != nullptr;
    ::pclose(pipe);
    std::string id = read ? buffer : "";
    while (!id.empty() && (id.back() == '\n' || id.back() == ' '))
        id.pop_back();
    return id;
}

// A click at a place of the window (its client area), with a moment for the window to answer.
void clickAt(const std::string& window, int x, int y, int button = 1) {
    xdotool("mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) + " click " +
            std::to_string(button));
    std::this_thread::sleep_for(400ms);
}

void key(const std::string& keys) {
    xdotool("key " + keys);
    std::this_thread::sleep_for(250ms);
}

// The shown menu's entry with this text: its place on the screen.
bool menuEntry(const RunningTavelo& tavelo, const std::string& text, int& x, int& y, bool& enabled) {
    for (const std::string& line : tavelo.shownMenu()) {
        std::istringstream fields(line);
        std::string entry, state;
        int left = 0, top = 0, width = 0, height = 0;
        if (!std::getline(fields, entry, '\t') || !std::getline(fields, state, '\t') ||
            !(fields >> left >> top >> width >> height) || entry != text)
            continue;
        x = left + width / 2;
        y = top + height / 2;
        enabled = state == "enabled";
        return true;
    }
    return false;
}

// Places in the window, from its fixed layout.
constexpr int kTipOkX = 345, kTipOkY = 340;          // "OK" of the tip panel
constexpr int kOptionsX = 266, kOptionsY = 519;      // the options button
constexpr int kFirstEntryX = 150, kFirstEntryY = 92; // the first entry of the hotkeys list
constexpr int kCtrlX = 122, kCtrlY = 281;            // the key selector's tick boxes and button
constexpr int kAltX = 179, kAltY = 281;
constexpr int kAssignX = 276, kAssignY = 326;

TEST(OptionsMenuProgram, TheEntrysMenuAssignsAHotkeyAndMakesTheProfileAutostartByMouseAndKeys) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server with a window manager (run under with-window-manager.sh)";
    RunningTavelo tavelo(true);
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk", -10);
    tavelo.start();
    ASSERT_TRUE(tavelo.waitUntilUp());
    std::string window;
    ASSERT_TRUE(waitFor([&] { return !(window = windowId()).empty(); })) << "the window did not show";
    std::this_thread::sleep_for(1s);
    xdotool("windowactivate --sync " + window);
    clickAt(window, kTipOkX, kTipOkY);
    clickAt(window, kOptionsX, kOptionsY);
    std::this_thread::sleep_for(500ms);

    // "Assign Hotkey" with the mouse; the key typed, Ctrl and Alt ticked, "Assign hotkey".
    clickAt(window, kFirstEntryX, kFirstEntryY, 3);
    int x = 0, y = 0;
    bool enabled = false;
    ASSERT_TRUE(waitFor([&] { return menuEntry(tavelo, "Assign Hotkey", x, y, enabled); }, 10s)) << "no menu";
    ASSERT_TRUE(enabled);
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    std::this_thread::sleep_for(500ms);
    key("k");
    clickAt(window, kCtrlX, kCtrlY);
    clickAt(window, kAltX, kAltY);
    clickAt(window, kAssignX, kAssignY);
    EXPECT_TRUE(waitFor(
        [&] {
            return std::filesystem::exists(tavelo.settingsFile()) &&
                   readFile(tavelo.settingsFile()).find("Tavelo Demo PTZ Pro - Desk=Ctrl+Alt+K") != std::string::npos;
        },
        10s))
        << (std::filesystem::exists(tavelo.settingsFile()) ? readFile(tavelo.settingsFile()) : "no Tavelo.ini");

    // "Make this profile autostart" with Down and Return: the entry has a
    // hotkey now, so the first command offered is "Remove Hotkey".
    std::filesystem::remove(tavelo.home() / "probe" / "menu.txt");
    clickAt(window, kFirstEntryX, kFirstEntryY, 3);
    ASSERT_TRUE(waitFor([&] { return menuEntry(tavelo, "Make this profile autostart", x, y, enabled); }, 10s));
    ASSERT_TRUE(enabled);
    key("Down");
    key("Down");
    key("Return");
    EXPECT_TRUE(
        waitFor([&] { return readFile(tavelo.settingsFile()).find("AutoLoadProfile=Desk") != std::string::npos; }, 10s))
        << readFile(tavelo.settingsFile());

    // Escape closes the panel; the hotkey applies the profile.
    key("Escape");
    key("ctrl+alt+k");
    EXPECT_TRUE(waitFor([&] { return tavelo.brightness(kPtz) == -10; }, 20s));

    const ProcessResult ended = tavelo.stop();
    EXPECT_EQ(ended.exitCode, 99) << ended.err;
}

} // namespace
