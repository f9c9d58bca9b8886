// Autoload profiles in the settings file.

#include "profiles/AutoLoad.h"
#include "ProfilesTestEnv.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using test::readFile;

// Drives the autoload entry of a camera through a real settings file in a private home.
// writeAutoloadEntry stores a profile name in a section named after the camera, and the tests then
// look at that one key through three views: the bare name, the full path of the .ccs file, and a
// yes or no for a list entry of the form camera, " - ", profile. The keep-at-profile flag is a
// second key in the same section.
class AutoLoad : public test::InPrivateHome {};

TEST_F(AutoLoad, NoneUntilChosen) {
    // The second argument is no fallback value: with nothing stored, "desk" still gives an empty
    // string.
    EXPECT_EQ(readAutoloadEntry("Logi C920 (Pro)", "desk"), "");
    EXPECT_EQ(autoloadEntryText("Logi C920 (Pro)"), "");
    EXPECT_FALSE(isAutoloadEntry("Logi C920 (Pro) - desk"));
}

TEST_F(AutoLoad, ChoosingReplacingAndRemoving) {
    ASSERT_TRUE(writeAutoloadEntry("Logi C920 (Pro)", "desk"));
    EXPECT_EQ(autoloadProfileName("Logi C920 (Pro)"), "desk");
    EXPECT_EQ(autoloadEntryText("Logi C920 (Pro)"), (documents() / "Tavelo6" / "Logi_C920_Pro" / "desk.ccs").string());
    EXPECT_TRUE(isAutoloadEntry("Logi C920 (Pro) - desk"));
    EXPECT_FALSE(isAutoloadEntry("Logi C920 (Pro) - couch"));
    EXPECT_FALSE(isAutoloadEntry("Logi C920 - desk")) << "another camera";

    ASSERT_TRUE(writeAutoloadEntry("Logi C920 (Pro)", "couch"));
    EXPECT_FALSE(isAutoloadEntry("Logi C920 (Pro) - desk"));
    EXPECT_TRUE(isAutoloadEntry("Logi C920 (Pro) - couch"));

    ASSERT_TRUE(writeAutoloadEntry("Logi C920 (Pro)", ""));
    // An empty name clears the value but leaves section and key in place, so an empty key has to
    // read just like an absent one.
    EXPECT_EQ(readFile(settingsPath()), "[Logi C920 (Pro)]\r\nAutoLoadProfile=\r\n");
    EXPECT_EQ(autoloadEntryText("Logi C920 (Pro)"), "");
    EXPECT_FALSE(isAutoloadEntry("Logi C920 (Pro) - couch"));
}

TEST_F(AutoLoad, ComparisonIsExact) {
    ASSERT_TRUE(writeAutoloadEntry("Cam", "Desk"));
    EXPECT_FALSE(isAutoloadEntry("Cam - desk"));
    EXPECT_TRUE(isAutoloadEntry("cam - Desk")) << "the section is found case-insensitively";
}

TEST_F(AutoLoad, EntryWithoutAProfileIsNotMarked) {
    ASSERT_TRUE(writeAutoloadEntry("Cam", ""));
    EXPECT_FALSE(isAutoloadEntry("Cam"));
    // Camera, separator and empty profile put together give exactly this text, so a plain
    // comparison would mark it.
    EXPECT_FALSE(isAutoloadEntry("Cam - "));
}

TEST_F(AutoLoad, CameraWithoutACleanNameUsesTheDataFolder) {
    ASSERT_TRUE(writeAutoloadEntry("Камера", "desk"));
    // The cleaned camera name is empty here, so the path has no camera folder between Tavelo6 and
    // the file.
    EXPECT_EQ(autoloadEntryText("Камера"), (documents() / "Tavelo6" / "desk.ccs").string());
}

TEST_F(AutoLoad, AppDataSwitchMovesTheSettings) {
    setProgramArgs(std::vector<std::string>{"-silent", "-appdata"});
    ASSERT_TRUE(writeAutoloadEntry("Cam", "desk"));
    EXPECT_TRUE(std::filesystem::exists(home() / ".local" / "share" / "Tavelo6" / "Tavelo.ini"));
    EXPECT_FALSE(std::filesystem::exists(documents()));
}

TEST_F(AutoLoad, ProfileNameWithALineBreakCannotAddKeys) {
    // Each carriage return and each line feed turns into one space, so a CRLF leaves two:
    // "desk\r\n[Other]" is stored as "desk  [Other]" on a single line.
    ASSERT_TRUE(writeAutoloadEntry("Cam", "desk\r\n[Other]\r\nAutoLoadProfile=evil"));
    EXPECT_EQ(readAutoloadEntry("Other", ""), "");
    EXPECT_EQ(readAutoloadEntry("Cam", ""), "desk  [Other]  AutoLoadProfile=evil");
}

// "Keep at profile" is a key of its own beside the autoload profile: it
// leaves the profile as it is, and cameras of one name share it.
TEST_F(AutoLoad, KeepAtProfileIsAKeyOfItsOwn) {
    EXPECT_FALSE(readKeepAtProfile("Cam"));
    ASSERT_TRUE(writeAutoloadEntry("Cam", "Desk"));
    ASSERT_TRUE(writeKeepAtProfile("Cam", true));
    EXPECT_TRUE(readKeepAtProfile("Cam"));
    EXPECT_FALSE(readKeepAtProfile("Other cam"));
    EXPECT_EQ(autoloadProfileName("Cam"), "Desk");
    ASSERT_TRUE(writeKeepAtProfile("Cam", false));
    EXPECT_FALSE(readKeepAtProfile("Cam"));
    // Switching the flag off stores 0 and does not remove the key.
    EXPECT_EQ(readFile(settingsPath()), "[Cam]\r\nAutoLoadProfile=Desk\r\nKeepAtProfile=0\r\n");
}

} // namespace
} // namespace tavelo
