// The real program and a real tray: an X server of the test's own with a
// tray host (trayer, through tests/desktop/with-tray-host.sh), the icon and
// its menu driven with xdotool as a user's mouse would. The log probe reports
// the entries of the menu shown and when start-up is over.

#include "RunningTavelo.h"

#include <gmock/gmock.h>

#include <xcb/xcb.h>

#include <signal.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

using namespace tavelo::test;
using ::testing::HasSubstr;

namespace {

// The desktop as a window manager sees it: who holds the tray, and asking a
// window to close (what a window's close button does).
class Desktop {
public:
    Desktop() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~Desktop() { xcb_disconnect(m_connection); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    bool connected() const { return xcb_connection_has_error(m_connection) == 0; }

    // A tray host owns the system tray selection of the first screen.
    bool hasTrayHost() {
        const xcb_atom_t selection = atom("_NET_SYSTEM_TRAY_S0");
        std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
            xcb_get_selection_owner_reply(m_connection, xcb_get_selection_owner(m_connection, selection), nullptr),
            &std::free);
        return owner && owner->owner != XCB_NONE;
    }

    // Sends WM_DELETE_WINDOW, as a window manager does for the close button.
    void requestClose(xcb_window_t window) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
        xcb_flush(m_connection);
    }

    // Whether a window sits inside another one (as a tray icon sits in the
    // tray host) rather than on the root window.
    bool embedded(xcb_window_t window) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr), &std::free);
        return tree && tree->parent != tree->root;
    }

    // A window manager runs (it names itself on the root window).
    bool hasWindowManager() {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        return screen && !property(screen->root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW).empty();
    }

    // The state a window manager gives a window: 1 normal, 3 minimised (iconic), 0 none yet.
    std::uint32_t windowState(xcb_window_t window) {
        const auto value = property(window, "WM_STATE", atom("WM_STATE"));
        return value.empty() ? 0 : value.front();
    }

    // The startup id a window carries (_NET_STARTUP_ID).
    std::string startupId(xcb_window_t window) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(
                m_connection,
                xcb_get_property(m_connection, 0, window, atom("_NET_STARTUP_ID"), atom("UTF8_STRING"), 0, 256),
                nullptr),
            &std::free);
        if (!reply || reply->format != 8)
            return {};
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    // What a window shows on the screen: its mean grey level and how many
    // colours it has (1 for a blank window); {0, 0} when it cannot be read.
    struct Looks {
        double meanGrey = 0;
        std::size_t colours = 0;
    };
    Looks looks(xcb_window_t window) {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &std::free);
        if (!geometry)
            return {};
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(m_connection,
                                xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                                              geometry->height, ~0u),
                                nullptr),
            &std::free);
        if (!image || image->depth < 24)
            return {};
        const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
        const std::size_t count = static_cast<std::size_t>(xcb_get_image_data_length(image.get())) / 4;
        std::vector<std::uint32_t> seen;
        double sum = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint32_t p = pixels[i] & 0xffffff;
            sum += 0.299 * (p >> 16) + 0.587 * ((p >> 8) & 0xff) + 0.114 * (p & 0xff);
            if (seen.size() < 4096 && std::find(seen.begin(), seen.end(), p) == seen.end())
                seen.push_back(p);
        }
        return {count ? sum / static_cast<double>(count) : 0, seen.size()};
    }

private:
    std::vector<std::uint32_t> property(xcb_window_t window, const char* name, xcb_atom_t type) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(m_connection, xcb_get_property(m_connection, 0, window, atom(name), type, 0, 4),
                                   nullptr),
            &std::free);
        if (!reply || reply->format != 32)
            return {};
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return std::vector<std::uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(m_connection,
                                  xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
                                  nullptr),
            &std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    xcb_connection_t* m_connection;
};

struct MenuEntry {
    std::string text;
    bool enabled = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// The program on an X server of its own; the tests of a desktop with a tray
// and those of one without are told apart by their fixtures.
class ProgramOnDesktop : public ::testing::Test {
protected:
    // The visible windows of the program: its main window ("Tavelo 7.4.3",
    // or with the active profile in front) and its tray icon ("Tavelo").
    std::string visibleWindows(const std::string& name) const {
        return xdotool("search --all --onlyvisible --pid " + std::to_string(m_tavelo.pid()) + " --name '" + name + "'");
    }
    bool windowShown() const { return !visibleWindows("Tavelo [0-9]").empty(); }
    // The program's visible windows that sit in the tray host (a window
    // manager's frame holds the main window, which is no icon).
    std::vector<std::string> trayIcons() {
        std::vector<std::string> icons;
        const auto mainWindows = lines(visibleWindows("Tavelo [0-9]"));
        for (const std::string& window :
             lines(xdotool("search --all --onlyvisible --pid " + std::to_string(m_tavelo.pid()))))
            if (std::find(mainWindows.begin(), mainWindows.end(), window) == mainWindows.end() &&
                m_desktop.embedded(static_cast<xcb_window_t>(std::stoul(window))))
                icons.push_back(window);
        return icons;
    }
    std::string trayIcon() {
        const auto icons = trayIcons();
        return icons.empty() ? std::string() : icons.front();
    }
    bool iconShown() { return !trayIcons().empty(); }
    std::string mainWindow() const {
        return firstLine(xdotool("search --all --pid " + std::to_string(m_tavelo.pid()) + " --name 'Tavelo [0-9]'"));
    }
    void closeWindow() { m_desktop.requestClose(static_cast<xcb_window_t>(std::stoul(mainWindow()))); }
    static std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

    // Right click on the icon; the entries of the menu that opens. An icon
    // that was just put into the tray again (a refresh makes a new one) may
    // not take the first click yet: as a person would, click once more.
    std::vector<MenuEntry> openTrayMenu() {
        std::filesystem::remove(m_tavelo.home() / "probe" / "menu.txt");
        for (int attempt = 0; attempt < 3 && m_tavelo.shownMenu().empty(); ++attempt) {
            const std::string icon = trayIcon();
            if (icon.empty())
                return {};
            xdotool("mousemove --window " + icon + " 8 8 click 3");
            waitFor([&] { return !m_tavelo.shownMenu().empty(); }, 5s);
        }
        std::vector<MenuEntry> entries;
        for (const std::string& line : m_tavelo.shownMenu()) {
            MenuEntry entry;
            const auto tab = line.find('\t');
            const auto tab2 = line.find('\t', tab + 1);
            entry.text = line.substr(0, tab);
            entry.enabled = line.substr(tab + 1, tab2 - tab - 1) == "enabled";
            std::sscanf(line.c_str() + tab2 + 1, "%d %d %d %d", &entry.x, &entry.y, &entry.width, &entry.height);
            entries.push_back(entry);
        }
        return entries;
    }
    static std::vector<std::pair<std::string, bool>> states(const std::vector<MenuEntry>& entries) {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& entry : entries)
            out.emplace_back(entry.text, entry.enabled);
        return out;
    }
    // Clicks the entry of the menu shown.
    static ::testing::AssertionResult choose(const std::vector<MenuEntry>& entries, const std::string& text) {
        for (const auto& entry : entries) {
            if (entry.text != text)
                continue;
            xdotool("mousemove " + std::to_string(entry.x + entry.width / 2) + " " +
                    std::to_string(entry.y + entry.height / 2) + " click 1");
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no menu entry " << text;
    }

    void writeSettings(const std::string& options) {
        writeFile(m_tavelo.settingsFile(), "[Tavelo-Settings]\r\n" + options);
    }

    Desktop m_desktop;
    RunningTavelo m_tavelo{true};
};

// A desktop with a tray host (tests/desktop/with-tray-host.sh).
class TrayProgram : public ProgramOnDesktop {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server with a tray host: run through tests/desktop/with-tray-host.sh "
                            "(xvfb-run and trayer, installed by tools/deps.sh test)";
        ASSERT_TRUE(m_desktop.connected());
        if (!waitFor([this] { return m_desktop.hasTrayHost(); }, 10s))
            GTEST_SKIP() << "no tray host on this X server (trayer, installed by tools/deps.sh test)";
    }
};

// A desktop with a window manager and no tray (tests/desktop/with-window-manager.sh).
class NoTrayProgram : public ProgramOnDesktop {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server with a window manager and no tray: run through "
                            "tests/desktop/with-window-manager.sh (xvfb-run and openbox, installed by tools/deps.sh "
                            "test)";
        ASSERT_TRUE(m_desktop.connected());
        if (m_desktop.hasTrayHost())
            GTEST_SKIP() << "this X server has a tray host";
        if (!waitFor([this] { return m_desktop.hasWindowManager(); }, 10s))
            GTEST_SKIP() << "no window manager on this X server (openbox, installed by tools/deps.sh test)";
    }
    std::uint32_t windowState() {
        const std::string window = mainWindow();
        return window.empty() ? 0 : m_desktop.windowState(static_cast<xcb_window_t>(std::stoul(window)));
    }
    static constexpr std::uint32_t kNormal = 1;
    static constexpr std::uint32_t kMinimised = 3;
};

// The tray button's middle, in the main window.
const std::string kTrayButton = "422 518";

const std::vector<std::pair<std::string, bool>> kMenuInTray = {
    {"&Restore", true}, {"&Hide", false}, {"Exit Tavelo", true}};

TEST_F(TrayProgram, HideInTrayAfterStartHidesOnceAndTheIconRestoresTheWindow) {
    // The webcam comes later, as if plugged in, with an autoload profile: a
    // camera-list refresh while the program runs.
    const std::string path = m_tavelo.sim().camera(kWebcam)["path"].get<std::string>();
    m_tavelo.sim().camera(kWebcam)["present"] = false;
    m_tavelo.sim().save();
    writeSettings("StartIntoTray=1\r\nMonitorUSB=1\r\n[" + kWebcam + "]\r\nAutoLoadProfile=day\r\n");
    m_tavelo.writeProfile("Tavelo_Demo_Webcam", "day", 77);

    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp());
    ASSERT_TRUE(waitFor([&] { return iconShown(); }, 20s)) << "the icon appears in the tray";
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(states(openTrayMenu()), kMenuInTray);
    xdotool("key Escape");

    // A click on the icon brings the window back and takes the icon away.
    xdotool("mousemove --window " + trayIcon() + " 8 8 click 1");
    ASSERT_TRUE(waitFor([&] { return windowShown() && !iconShown(); }, 20s));

    // A refresh does not send the window to the tray again.
    m_tavelo.sim().load();
    m_tavelo.sim().camera(kWebcam)["present"] = true;
    m_tavelo.sim().save();
    ASSERT_TRUE(waitFor([&] { return m_tavelo.brightness(kWebcam) == 77; })) << "the refresh ran";
    std::this_thread::sleep_for(1s); // the boot timer would go off after 200 ms
    EXPECT_TRUE(windowShown());
    EXPECT_FALSE(iconShown());

    const ProcessResult ended = m_tavelo.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_THAT(m_tavelo.log(), HasSubstr("Refreshed camera list due to detected USB event"));
}

// The autoload profile switches settings to AUTO, which lets the window's
// events run for a moment each time: long enough for the 200 ms of "Hide in
// tray after start" to pass before the start-up pass ends. The window still
// never comes up, and the tray menu says what is true.
TEST_F(TrayProgram, HideInTrayAfterStartKeepsTheWindowOffTheScreenWhileAutoloadRuns) {
    writeSettings("StartIntoTray=1\r\n[" + kPtz + "]\r\nAutoLoadProfile=auto\r\n");
    std::filesystem::create_directories(m_tavelo.dataFolder() / "Tavelo_Demo_PTZ_Pro");
    writeFile(m_tavelo.dataFolder() / "Tavelo_Demo_PTZ_Pro" / "auto.ccs",
              "[Camera Settings]\nBrightness=10\nExposureAUTO=1\nFocusAUTO=1\nWhiteBalanceAUTO=1\nIrisAUTO=1\n"
              "PanAUTO=1\nTiltAUTO=1\nZoomAUTO=1\nGainAUTO=1\nHueAUTO=1\n");
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp());
    ASSERT_TRUE(waitFor([&] { return iconShown(); }, 20s)) << "the icon appears in the tray";
    ASSERT_TRUE(waitFor([&] { return m_tavelo.brightness(kPtz) == 10; })) << "the autoload profile was applied";
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(windowShown()) << "the window stays off the screen";
    const auto menu = openTrayMenu();
    EXPECT_EQ(states(menu), kMenuInTray);

    // "&Restore" brings it up.
    ASSERT_TRUE(choose(menu, "&Restore"));
    ASSERT_TRUE(waitFor([&] { return windowShown() && !iconShown(); }, 20s));

    const ProcessResult ended = m_tavelo.stop(SIGTERM);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
}

TEST_F(TrayProgram, NeverExitSendsTheClosedWindowToTheTrayAndExitTaveloEndsTheProgram) {
    m_tavelo.sim().camera(kWebcam)["present"] = false;
    m_tavelo.sim().save();
    writeSettings("SendToTrayOnExit=1\r\nMonitorUSB=1\r\n[" + kWebcam + "]\r\nAutoLoadProfile=day\r\n");
    m_tavelo.writeProfile("Tavelo_Demo_Webcam", "day", 77);
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp());
    ASSERT_TRUE(waitFor([&] { return windowShown(); }, 20s));
    EXPECT_FALSE(iconShown()) << "no icon until the window goes to the tray";

    // Closing the window sends it to the tray; the program keeps running.
    closeWindow();
    ASSERT_TRUE(waitFor([&] { return iconShown() && !windowShown(); }, 20s));
    EXPECT_TRUE(m_tavelo.running());

    // A camera plugged in meanwhile: the refresh leaves the window in the tray.
    m_tavelo.sim().load();
    m_tavelo.sim().camera(kWebcam)["present"] = true;
    m_tavelo.sim().save();
    ASSERT_TRUE(waitFor([&] { return m_tavelo.brightness(kWebcam) == 77; })) << "the refresh ran";
    std::this_thread::sleep_for(500ms);
    EXPECT_FALSE(windowShown());
    EXPECT_EQ(trayIcons().size(), 1u);

    // Back by "&Restore" of the menu, by a double click on the icon and by a
    // second start of the program; each time closed again.
    auto menu = openTrayMenu();
    ASSERT_EQ(states(menu), kMenuInTray);
    ASSERT_TRUE(choose(menu, "&Restore"));
    ASSERT_TRUE(waitFor([&] { return windowShown() && !iconShown(); }, 20s));
    closeWindow();
    ASSERT_TRUE(waitFor([&] { return iconShown() && !windowShown(); }, 20s));

    xdotool("mousemove --window " + trayIcon() + " 8 8 click --repeat 2 1");
    ASSERT_TRUE(waitFor([&] { return windowShown() && !iconShown(); }, 20s));
    closeWindow();
    ASSERT_TRUE(waitFor([&] { return iconShown() && !windowShown(); }, 20s));

    const ProcessResult second = m_tavelo.run(kProgram, {});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    ASSERT_TRUE(waitFor([&] { return windowShown() && !iconShown(); }, 20s));
    closeWindow();
    ASSERT_TRUE(waitFor([&] { return iconShown() && !windowShown(); }, 20s));
    EXPECT_EQ(trayIcons().size(), 1u);
    EXPECT_TRUE(m_tavelo.running());

    // "Exit Tavelo" ends the program with the settings written and no question.
    std::filesystem::remove(m_tavelo.settingsFile());
    menu = openTrayMenu();
    ASSERT_EQ(states(menu), kMenuInTray);
    ASSERT_TRUE(choose(menu, "Exit Tavelo"));
    const ProcessResult ended = m_tavelo.waitExit(30s);
    EXPECT_FALSE(ended.timedOut) << "the program ended";
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    ASSERT_TRUE(std::filesystem::exists(m_tavelo.settingsFile()));
    EXPECT_THAT(readFile(m_tavelo.settingsFile()), HasSubstr("[Tavelo-Settings]"));
}

TEST_F(NoTrayProgram, WithoutATrayTheWindowStaysReachableAndClosingEndsTheProgram) {
    writeFile(m_tavelo.settingsFile(), "[Tavelo-Settings]\r\nStartIntoTray=1\r\nSendToTrayOnExit=1\r\n");
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp());
    // "Hide in tray after start": minimised, on the task bar.
    ASSERT_TRUE(waitFor([&] { return windowState() == kMinimised; }, 20s)) << windowState();
    EXPECT_TRUE(trayIcons().empty());

    // The user brings it back from the task bar and clicks the tray button:
    // it does nothing (its tooltip says why), the window stays.
    xdotool("windowactivate " + mainWindow());
    ASSERT_TRUE(waitFor([&] { return windowState() == kNormal && windowShown(); }, 20s)) << windowState();
    std::this_thread::sleep_for(500ms); // the window takes input once it has been drawn
    xdotool("mousemove --window " + mainWindow() + " " + kTrayButton + " click 1");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(windowState(), kNormal);
    EXPECT_TRUE(windowShown());

    // Minimised by the user, a second start brings it back. The launcher's
    // startup id goes with it: the window carries it for the window manager.
    xdotool("windowminimize " + mainWindow());
    ASSERT_TRUE(waitFor([&] { return windowState() == kMinimised; }, 20s)) << windowState();
    const std::string id = "launcher-4711-test-tavelo-0_TIME" + std::to_string(::time(nullptr) % 100000);
    m_tavelo.setEnv("DESKTOP_STARTUP_ID", id);
    const ProcessResult second = m_tavelo.run(kProgram, {});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(waitFor([&] { return windowState() == kNormal && windowShown(); }, 20s)) << windowState();
    EXPECT_EQ(m_desktop.startupId(static_cast<xcb_window_t>(std::stoul(mainWindow()))), id);
    EXPECT_TRUE(m_tavelo.running());

    // With nowhere to keep it, "Never exit" does not hold the window: closing
    // it ends the program, with the settings written.
    std::filesystem::remove(m_tavelo.settingsFile());
    closeWindow();
    const ProcessResult ended = m_tavelo.waitExit(30s);
    EXPECT_FALSE(ended.timedOut) << "the program ended";
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_TRUE(std::filesystem::exists(m_tavelo.settingsFile()));
}

// "Exit Tavelo" ends the program also when its settings file cannot be
// written any more (here a folder took its place): the failure goes to
// standard error and the log, and the program ends normally.
TEST_F(TrayProgram, ExitTaveloEndsTheProgramWhenTheSettingsCannotBeWritten) {
    writeSettings("StartIntoTray=1\r\n");
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp());
    ASSERT_TRUE(waitFor([&] { return iconShown(); }, 20s)) << "the icon appears in the tray";
    std::filesystem::remove(m_tavelo.settingsFile());
    std::filesystem::create_directory(m_tavelo.settingsFile());
    ASSERT_TRUE(choose(openTrayMenu(), "Exit Tavelo"));
    const ProcessResult ended = m_tavelo.waitExit(30s);
    EXPECT_FALSE(ended.timedOut) << "the program ended";
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    const std::string failure = "Unable to write to " + m_tavelo.settingsFile().string();
    EXPECT_THAT(ended.err, HasSubstr("Tavelo: " + failure));
    EXPECT_THAT(m_tavelo.log(), HasSubstr(failure));
}

// The picture window, as a person uses it: its tool bar button opens it beside
// the main window with the camera's picture, raising Brightness on the main
// window's slider brightens the picture, Ctrl+P closes it, and the settings
// file says it is closed.
TEST_F(NoTrayProgram, ThePictureWindowShowsTheCameraAndFollowsItsSliders) {
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp());
    ASSERT_TRUE(waitFor([&] { return windowShown(); }, 20s));
    xdotool("windowactivate " + mainWindow());
    std::this_thread::sleep_for(500ms); // the window takes input once it has been drawn
    const auto pictureWindow = [&] { return firstLine(visibleWindows("Picture - ")); };
    xdotool("mousemove --window " + mainWindow() + " 240 518 click 1"); // left of the tool bar's seven buttons
    ASSERT_TRUE(waitFor([&] { return !pictureWindow().empty(); }, 20s)) << "no picture window";
    const auto picture = static_cast<xcb_window_t>(std::stoul(pictureWindow()));
    ASSERT_TRUE(waitFor([&] { return m_desktop.looks(picture).colours > 20; }, 20s))
        << m_desktop.looks(picture).colours << " colours: no picture on the screen";
    const double before = m_desktop.looks(picture).meanGrey;

    // Brightness up: two clicks right of its slider's handle (a page step each).
    for (const char* x : {"300", "320"}) {
        xdotool("mousemove --window " + mainWindow() + " " + x + " 72 click 1");
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_TRUE(waitFor([&] { return m_desktop.looks(picture).meanGrey > before + 30; }, 20s))
        << m_desktop.looks(picture).meanGrey << " after, " << before << " before";

    xdotool("key --window " + mainWindow() + " ctrl+p");
    EXPECT_TRUE(waitFor([&] { return pictureWindow().empty(); }, 20s)) << "the picture window stayed";
    EXPECT_TRUE(windowShown());
    EXPECT_THAT(readFile(m_tavelo.settingsFile()), HasSubstr("PictureWindow=0"));
}

} // namespace
