// The real program's window on cameras reported by users: each listing of
// tests/data/cameras (a camera's `v4l2-ctl --list-ctrls-menus`) becomes the
// umockdev webcam, and tavelo, started under umockdev's preload library on
// an X server with a window manager (tests/desktop/with-window-manager.sh),
// reaches it through the real open()/ioctl() path. The section of other
// controls is opened by a click of xdotool on its fold bar, as a person
// opens it; the log probe inside the program then tells what the window
// shows, which is compared with the listing: the nineteen rows over their
// controls' ranges, and a row for every other control with the widget its
// type asks for, its range and menu items, disabled where it cannot be
// changed. This test program owns the testbed and serves the camera's
// ioctls; it restarts itself under the preload library.

#include "ControlListing.h"
#include "RunningTavelo.h"
#include "ShownControls.h"
#include "UmockdevWebcam.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

using namespace tavelo::test;
using nlohmann::json;

namespace {

const std::filesystem::path kListings = TAVELO_CAMERA_LISTINGS;

bool xdotoolInstalled() {
    return std::system("command -v xdotool >/dev/null 2>&1") == 0;
}

class ListedCameraWindowProgram : public ::testing::TestWithParam<std::string> {
protected:
    ListedCameraWindowProgram() : m_tavelo(true) {}

    void SetUp() override {
        if (!umockdevPreloadActive())
            GTEST_SKIP() << "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not "
                            "active: the camera cannot be emulated here";
        if (!std::getenv("DISPLAY"))
            GTEST_SKIP() << "needs an X server with a window manager: run through tests/desktop/with-window-manager.sh";
        if (!xdotoolInstalled())
            GTEST_SKIP() << "xdotool is missing (tools/deps.sh test installs it): no mouse to click the window with";
        m_listing = readControlListing(kListings / GetParam());
        ASSERT_EQ(m_listing.problems, std::vector<std::string>{});
        m_webcam = std::make_unique<UmockdevWebcam>(m_listing);
        ASSERT_EQ(m_webcam->error(), "");
        m_tavelo.usePlatformCameras();
        m_tavelo.setEnv("UMOCKDEV_DIR", m_webcam->root());
        m_tavelo.setEnv("TAVELO_PROBE_STATE", stateFile().string());
        // The test's desktop has no session bus. Where the address is unset,
        // libdbus forks to launch one, and the child can hang in the preload
        // library's open() on a lock another thread held at the fork: a bus
        // address that is not there fails at once instead.
        m_tavelo.setEnv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + (m_tavelo.home() / "no-session-bus").string());
    }

    std::filesystem::path stateFile() const { return m_tavelo.home() / "probe" / "state.json"; }

    // The named widgets of the window as the probe reads them in the program.
    json windowState() {
        const std::filesystem::path request = stateFile().string() + ".request";
        std::filesystem::remove(stateFile());
        writeFile(request, "");
        if (!waitFor([&] { return !m_tavelo.running() || !std::filesystem::exists(request); }, 30s) ||
            !m_tavelo.running()) {
            ADD_FAILURE() << "the probe wrote no state of the window";
            return json::object();
        }
        json state = json::parse(readFile(stateFile()), nullptr, false);
        return state.is_object() ? state : json::object();
    }

    static std::optional<ShownWidget> shownWidget(const json& state, const std::string& name) {
        const auto found = state.find(name);
        if (found == state.end())
            return std::nullopt;
        const json& w = *found;
        ShownWidget shown;
        shown.kind = w.value("kind", std::string());
        shown.visible = w.value("visible", false);
        shown.enabled = w.value("enabled", false);
        shown.text = w.value("text", std::string());
        shown.toolTip = w.value("toolTip", std::string());
        shown.x = w.value("x", 0);
        shown.y = w.value("y", 0);
        shown.width = w.value("width", 0);
        shown.height = w.value("height", 0);
        shown.minimum = w.value("minimum", std::int64_t{0});
        shown.maximum = w.value("maximum", std::int64_t{0});
        shown.checked = w.value("checked", false);
        shown.items = w.value("items", std::vector<std::string>{});
        return shown;
    }

    static bool shown(const json& state, const std::string& name) {
        const auto widget = shownWidget(state, name);
        return widget && widget->visible;
    }

    // The program's main window ("Tavelo 7.4.3", or with the active profile in front).
    std::string mainWindow() const {
        const std::string found =
            xdotool("search --all --onlyvisible --pid " + std::to_string(m_tavelo.pid()) + " --name '^Tavelo [0-9]'");
        return found.substr(0, found.find('\n'));
    }

    // A click of the mouse on the middle of a widget, as a person gives it.
    void click(const std::string& window, const ShownWidget& widget) {
        xdotool("mousemove --window " + window + " " + std::to_string(widget.x + widget.width / 2) + " " +
                std::to_string(widget.y + widget.height / 2) + " click 1");
    }

    ControlListing m_listing;
    std::unique_ptr<UmockdevWebcam> m_webcam;
    RunningTavelo m_tavelo;
};

// Every control the listing holds is in the real program's window with the
// same type, range and menu items: the nineteen rows show the settings the
// camera has, and the section of other controls, opened with the mouse,
// holds a row for each of the others.
TEST_P(ListedCameraWindowProgram, TheWindowShowsEveryControlOfTheListing) {
    ASSERT_TRUE(m_tavelo.start());
    ASSERT_TRUE(m_tavelo.waitUntilUp()) << m_tavelo.waitExit().err;
    std::string window;
    ASSERT_TRUE(waitFor([&] { return !(window = mainWindow()).empty(); }, 30s)) << "the window comes up";
    xdotool("windowactivate --sync " + window);
    std::this_thread::sleep_for(500ms); // the window takes input once it has been drawn

    json state = windowState();
    const auto shownIn = [](const json& s) {
        return ShownWidgets([&s](const std::string& name) { return shownWidget(s, name); });
    };
    if (const auto info = shownWidget(state, "infoPanel"); info && info->visible) {
        const auto ok = shownWidget(state, "infoOkButton");
        ASSERT_TRUE(ok && ok->visible) << "the info panel has its OK button";
        click(window, *ok);
        ASSERT_TRUE(waitFor([&] { return !shown(state = windowState(), "infoPanel"); }, 10s))
            << "the info panel goes with a click on OK";
    }
    EXPECT_EQ(nineteenRowDifferences(m_listing, shownIn(state), GetParam()), std::vector<std::string>{});

    const auto others = otherListedControls(m_listing);
    const auto fold = shownWidget(state, "otherControlsFoldButton");
    ASSERT_TRUE(fold && shownWidget(state, "otherControlsArea")) << "the window has a section of other controls";
    if (others.empty()) {
        EXPECT_FALSE(fold->visible);
        return;
    }
    ASSERT_TRUE(fold->visible);
    EXPECT_NE(fold->text.find("(" + std::to_string(others.size()) + ")"), std::string::npos) << fold->text;
    if (!shown(state, "otherControlsArea")) {
        click(window, *fold);
        ASSERT_TRUE(waitFor([&] { return shown(state = windowState(), "otherControlsArea"); }, 10s))
            << "the section opens with a click on its fold bar";
    }
    EXPECT_EQ(otherRowDifferences(m_listing, shownIn(state), GetParam()), std::vector<std::string>{});

    const ProcessResult ended = m_tavelo.stop();
    EXPECT_EQ(ended.exitCode, 99) << "the program ran on its own until the probe ended it\n" << ended.err;
}

INSTANTIATE_TEST_SUITE_P(Cameras, ListedCameraWindowProgram, ::testing::ValuesIn(listingFiles(kListings)),
                         [](const auto& test) { return listingTestName(test.param); });

} // namespace

int main(int argc, char** argv) {
    tavelo::test::restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Every case skipped (no umockdev, no display): 77, which ctest shows as a skip.
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return TAVELO_SKIP_RETURN_CODE;
    return result;
}
