// Autoload profiles in the settings file.

#include "profiles/AutoLoad.h"
#include "ProfilesTestEnv.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

using test::readFile;

class AutoLoad : public test::PrivateHome {};

TEST_F(AutoLoad, NoneUntilChosen) {
    EXPECT_EQ(ReadIniAutoLoad("Logi C920 (Pro)", "desk"), "");
    EXPECT_EQ(GetCurrentAutoLoadFullProfileName("Logi C920 (Pro)"), "");
    EXPECT_FALSE(IsDefaultProfileForCam("Logi C920 (Pro) - desk"));
}

TEST_F(AutoLoad, ChoosingReplacingAndRemoving) {
    ASSERT_TRUE(WriteIniAutoLoad("Logi C920 (Pro)", "desk"));
    EXPECT_EQ(GetCurrentAutoLoadProfileName("Logi C920 (Pro)"), "desk");
    EXPECT_EQ(GetCurrentAutoLoadFullProfileName("Logi C920 (Pro)"),
              (documents() / "Tavelo6" / "Logi_C920_Pro" / "desk.ccs").string());
    EXPECT_TRUE(IsDefaultProfileForCam("Logi C920 (Pro) - desk"));
    EXPECT_FALSE(IsDefaultProfileForCam("Logi C920 (Pro) - couch"));
    EXPECT_FALSE(IsDefaultProfileForCam("Logi C920 - desk")) << "another camera";

    ASSERT_TRUE(WriteIniAutoLoad("Logi C920 (Pro)", "couch"));
    EXPECT_FALSE(IsDefaultProfileForCam("Logi C920 (Pro) - desk"));
    EXPECT_TRUE(IsDefaultProfileForCam("Logi C920 (Pro) - couch"));

    ASSERT_TRUE(WriteIniAutoLoad("Logi C920 (Pro)", ""));
    EXPECT_EQ(readFile(SettingsPath()), "[Logi C920 (Pro)]\r\nAutoLoadProfile=\r\n");
    EXPECT_EQ(GetCurrentAutoLoadFullProfileName("Logi C920 (Pro)"), "");
    EXPECT_FALSE(IsDefaultProfileForCam("Logi C920 (Pro) - couch"));
}

TEST_F(AutoLoad, ComparisonIsExact) {
    ASSERT_TRUE(WriteIniAutoLoad("Cam", "Desk"));
    EXPECT_FALSE(IsDefaultProfileForCam("Cam - desk"));
    EXPECT_TRUE(IsDefaultProfileForCam("cam - Desk")) << "the section is found case-insensitively";
}

TEST_F(AutoLoad, EntryWithoutAProfileIsNotMarked) {
    ASSERT_TRUE(WriteIniAutoLoad("Cam", ""));
    EXPECT_FALSE(IsDefaultProfileForCam("Cam"));
    EXPECT_FALSE(IsDefaultProfileForCam("Cam - "));
}

TEST_F(AutoLoad, CameraWithoutACleanNameUsesTheDataFolder) {
    ASSERT_TRUE(WriteIniAutoLoad("Камера", "desk"));
    EXPECT_EQ(GetCurrentAutoLoadFullProfileName("Камера"), (documents() / "Tavelo6" / "desk.ccs").string());
}

TEST_F(AutoLoad, AppDataSwitchMovesTheSettings) {
    setProgramArgs(std::vector<std::string>{"-silent", "-appdata"});
    ASSERT_TRUE(WriteIniAutoLoad("Cam", "desk"));
    EXPECT_TRUE(std::filesystem::exists(home() / ".local" / "share" / "Tavelo6" / "Tavelo.ini"));
    EXPECT_FALSE(std::filesystem::exists(documents()));
}

TEST_F(AutoLoad, ProfileNameWithALineBreakCannotAddKeys) {
    ASSERT_TRUE(WriteIniAutoLoad("Cam", "desk\r\n[Other]\r\nAutoLoadProfile=evil"));
    EXPECT_EQ(ReadIniAutoLoad("Other", ""), "");
    EXPECT_EQ(ReadIniAutoLoad("Cam", ""), "desk  [Other]  AutoLoadProfile=evil");
}

} // namespace
} // namespace tavelo
