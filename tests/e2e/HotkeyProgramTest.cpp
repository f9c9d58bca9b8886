// The real program on an X server of its own (xvfb-run), its window hidden:
// a hotkey from its settings file, pressed with xdotool, applies the profile
// to the right simulated camera and is reported on the activity line.

#include "RunningTavelo.h"

#include <cstdlib>

using namespace tavelo;
using namespace tavelo::test;

namespace {

int xdotool(const std::string& arguments) {
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

TEST(HotkeyProgram, AHotkeyAppliesItsProfileToItsCameraWithTheWindowHidden) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X server (run under xvfb-run)";
    RunningTavelo tavelo(true);
    tavelo.writeProfile("Tavelo_Demo_PTZ_Pro", "Desk", -10);
    tavelo.writeProfile("Tavelo_Demo_Webcam", "Evening", 99);
    writeFile(tavelo.dataFolder() / "Tavelo.ini",
              "[Hotkeys]\nTavelo Demo Webcam - Evening=Ctrl+Alt+E\nTavelo Demo PTZ Pro - Desk=Alt+F5\n");
    tavelo.start();
    // The window shows once start-up, and so the registration, is done.
    ASSERT_TRUE(waitFor([] { return xdotool("search --onlyvisible --name '^Tavelo '") == 0; }))
        << "the window did not show";
    ASSERT_EQ(xdotool("search --name '^Tavelo ' windowunmap"), 0);
    ASSERT_TRUE(waitFor([] { return xdotool("search --onlyvisible --name '^Tavelo '") != 0; }, 10s));

    ASSERT_EQ(xdotool("key ctrl+alt+e"), 0);
    EXPECT_TRUE(waitFor([&] { return tavelo.brightness(kWebcam) == 99; }));
    EXPECT_TRUE(waitFor(
        [&] {
            const auto lines = tavelo.activity();
            return !lines.empty() &&
                   endsWith(lines.back(),
                            " Hotkey (Ctrl+Alt+E) activated Profile \"Evening\" for camera \"" + kWebcam + "\" ");
        },
        20s))
        << (tavelo.activity().empty() ? std::string("no activity line") : tavelo.activity().back());
    EXPECT_NE(tavelo.brightness(kPtz), -10);

    ASSERT_EQ(xdotool("key alt+F5"), 0);
    EXPECT_TRUE(waitFor([&] { return tavelo.brightness(kPtz) == -10; }));

    const ProcessResult ended = tavelo.stop();
    EXPECT_EQ(ended.exitCode, 99) << ended.err;
    EXPECT_EQ(tavelo.log().find("does not work"), std::string::npos) << tavelo.log();
}

} // namespace
