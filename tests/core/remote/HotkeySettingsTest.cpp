// The "Hotkeys" section of the settings file.

#include "remote/HotkeySettings.h"
#include "remote/HotkeyText.h"

#include "TempDir.h"

#include <gtest/gtest.h>

using namespace tavelo;
using tavelo::test::readFile;
using tavelo::test::TempDir;
using tavelo::test::writeFile;

namespace {

// A std::string copy of the constant, so it can stand in the expected vectors and be passed as a
// value to write.
const std::string kNone(kHotkeyNotAssigned);

TEST(HotkeySettings, MissingKeyEmptyValueAndMissingFileReadAsNotAssigned) {
    TempDir dir;
    // Neither the folder nor the file exists at the first read, which must still give the "not
    // assigned" text.
    const auto file = dir / "sub" / "Tavelo.ini";
    EXPECT_EQ(readHotkeyForProfile("Cam - A", file), kNone);
    writeFile(file, "[Hotkeys]\nCam - A=\nCam - B=Ctrl+Alt+K\n");
    EXPECT_EQ(readHotkeyForProfile("Cam - A", file), kNone);
    EXPECT_EQ(readHotkeyForProfile("Cam - B", file), "Ctrl+Alt+K");
    EXPECT_EQ(readHotkeyForProfile("Cam - C", file), kNone);
    // The list keeps the order of the names asked for, not that of the file, and a missing key
    // still takes its place.
    EXPECT_EQ(readHotkeysForProfiles({"Cam - C", "Cam - B", "Cam - A"}, file),
              (std::vector<std::string>{kNone, "Ctrl+Alt+K", kNone}));
}

TEST(HotkeySettings, RemovingWritesNotAssignedAndKeepsTheKeyAndOtherSections) {
    TempDir dir;
    const auto file = dir / "Tavelo.ini";
    writeFile(file, "[Tavelo-Settings]\nMonitorUSB=1\n");
    ASSERT_TRUE(writeHotkeyForProfile("Cam - A", "Alt+F5", file));
    EXPECT_EQ(readHotkeyForProfile("Cam - A", file), "Alt+F5");
    // Removing is an ordinary write of the "not assigned" text. The key stays in the file, and
    // reading it gives the same result as a key that was never there.
    ASSERT_TRUE(writeHotkeyForProfile("Cam - A", kNone, file));
    const std::string text = readFile(file);
    EXPECT_NE(text.find("Cam - A=Hotkey not assigned"), std::string::npos) << text;
    EXPECT_NE(text.find("MonitorUSB=1"), std::string::npos) << text;
    EXPECT_EQ(readHotkeyForProfile("Cam - A", file), kNone);
}

} // namespace
