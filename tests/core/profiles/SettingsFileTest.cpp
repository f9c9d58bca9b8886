// The settings file: defaults, value forms, per-camera sections.

#include "profiles/SettingsFile.h"
#include "OrdinaryUser.h"
#include "ProfilesTestEnv.h"
#include "profiles/AutoLoad.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tavelo {
namespace {

using test::readFile;
using test::writeFile;

class Settings : public test::PrivateHome {};

TEST_F(Settings, FirstStartGivesTheDefaultsAndCreatesTheDataFolderOnly) {
    const auto s = ReadSettings();
    EXPECT_FALSE(s.StartWithWindows);
    EXPECT_FALSE(s.SmoothPTZ);
    EXPECT_EQ(s.Smoothing, 0);
    EXPECT_EQ(s.WindowPosX, 0);
    EXPECT_EQ(s.WindowPosY, 0);
    EXPECT_FALSE(s.StartIntoTray);
    EXPECT_FALSE(s.SendToTrayOnExit);
    EXPECT_TRUE(s.ShowLogAfterAutoload);
    EXPECT_FALSE(s.InitialInfo);
    EXPECT_FALSE(s.MonitorUSB);
    EXPECT_EQ(s.LastCamUsed, 0);
    for (const auto& label : s.labels)
        EXPECT_FALSE(label.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(documents() / "Tavelo6"));
    EXPECT_FALSE(std::filesystem::exists(SettingsPath())) << "reading creates no file";
}

TEST_F(Settings, WriteSettingsWritesAFreshFileInItsOrder) {
    GeneralSettings s;
    s.SmoothPTZ = true;
    s.Smoothing = 64;
    s.WindowPosX = 120;
    s.WindowPosY = -8;
    s.LastCamUsed = -1;
    s.ExePath = "/opt/tavelo/Tavelo.exe";
    s.labels[prop::Brightness - 1] = "Helligkeit";
    s.labels[prop::Contrast - 1] = "";
    s.labels[prop::LowLightCompensation - 1] = "Low Light Compensation";
    ASSERT_TRUE(WriteSettings(s));
    EXPECT_EQ(readFile(SettingsPath()), "[Tavelo-Settings]\r\n"
                                        "StartWithWindows=0\r\n"
                                        "SmoothPTZ=1\r\n"
                                        "StartIntoTray=0\r\n"
                                        "SendToTrayOnExit=0\r\n"
                                        "ShowLogAfterAutoload=1\r\n"
                                        "InitialInfo=0\r\n"
                                        "MonitorUSB=0\r\n"
                                        "LastCamUsed=-1\r\n"
                                        "ExePath=/opt/tavelo/Tavelo.exe\r\n"
                                        "[Camera Settings]\r\n"
                                        "Smoothing=64\r\n"
                                        "WindowPosX=120\r\n"
                                        "WindowPosY=-8\r\n"
                                        "[language]\r\n"
                                        "Brightness=Helligkeit\r\n"
                                        "Contrast=\r\n"
                                        "LowLightCompensation=Low Light Compensation\r\n");

    const auto back = ReadSettings();
    EXPECT_TRUE(back.SmoothPTZ);
    EXPECT_EQ(back.Smoothing, 64);
    EXPECT_EQ(back.WindowPosY, -8);
    EXPECT_EQ(back.labels[prop::Brightness - 1], "Helligkeit");
    EXPECT_FALSE(back.labels[prop::Contrast - 1].has_value()) << "an empty label is no custom label";
    EXPECT_EQ(back.ExePath, "") << "ExePath is only written";
}

TEST_F(Settings, ALabelWithALineBreakStaysOneKey) {
    GeneralSettings s;
    s.labels[prop::Zoom - 1] = "Zoom\r\n[Tavelo-Settings]\r\nStartWithWindows=1";
    ASSERT_TRUE(WriteSettings(s));
    const auto back = ReadSettings();
    EXPECT_FALSE(back.StartWithWindows);
    EXPECT_EQ(back.labels[prop::Zoom - 1], "Zoom  [Tavelo-Settings]  StartWithWindows=1");
}

struct LastCamCase {
    const char* stored;
    std::int32_t read;
};

void PrintTo(const LastCamCase& c, std::ostream* os) {
    *os << c.stored;
}

class LastCamUsed : public test::PrivateHome, public testing::WithParamInterface<LastCamCase> {};

TEST_P(LastCamUsed, NegativeReadsAsMinusOne) {
    std::filesystem::create_directories(DataFolder());
    writeFile(SettingsPath(), std::string("[Tavelo-Settings]\r\nLastCamUsed=") + GetParam().stored + "\r\n");
    EXPECT_EQ(ReadSettings().LastCamUsed, GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(Cases, LastCamUsed,
                         testing::Values(LastCamCase{"-5", -1}, LastCamCase{"-1", -1}, LastCamCase{"3", 3},
                                         LastCamCase{"x", 0}, LastCamCase{"-2147483648", -1}));

TEST_F(Settings, RewritingKeepsHotkeysAndUnknownKeys) {
    std::filesystem::create_directories(DataFolder());
    const std::string old = "[Hotkeys]\r\nkey1=Logi C920 - desk;Ctrl+Alt+1\r\n"
                            "[Tavelo-Settings]\r\nStartWithWindows=1\r\nFromANewerVersion=7\r\n";
    writeFile(SettingsPath(), old);
    GeneralSettings s = ReadSettings();
    EXPECT_TRUE(s.StartWithWindows);
    s.StartWithWindows = false;
    ASSERT_TRUE(WriteSettings(s));
    const auto text = readFile(SettingsPath());
    EXPECT_EQ(text.rfind("[Hotkeys]\r\nkey1=Logi C920 - desk;Ctrl+Alt+1\r\n"
                         "[Tavelo-Settings]\r\nStartWithWindows=0\r\nFromANewerVersion=7\r\nSmoothPTZ=0\r\n",
                         0),
              0u)
        << text;
}

TEST_F(Settings, SortOrderRoundTrip) {
    SortOrder order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::int32_t>(17 - i);
    ASSERT_TRUE(WriteSortOrder("Logi C920", order));
    EXPECT_EQ(ReadSortOrder("Logi C920"), order);
    EXPECT_EQ(ReadSortOrder("Other Cam"), defaultSortOrder());
}

TEST_F(Settings, APartialSortOrderSectionGivesTheDefaultOrder) {
    std::filesystem::create_directories(DataFolder());
    writeFile(SettingsPath(), "[Logi C920]\r\nBrightnessSortOrder=17\r\nContrastSortOrder=16\r\nZoomSortOrder=1\r\n");
    const auto order = ReadSortOrder("Logi C920");
    EXPECT_EQ(order, defaultSortOrder());
    EXPECT_EQ(order[prop::Brightness - 1], 1);
    EXPECT_EQ(order[prop::Roll - 1], 17);
    EXPECT_EQ(order[prop::BacklightCompensation - 1], 8);
}

TEST_F(Settings, AStoredSortNumberOf9999CountsAsMissing) {
    SortOrder order{};
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<std::int32_t>(i + 1);
    order[prop::Zoom - 1] = kNoSortOrder;
    ASSERT_TRUE(WriteSortOrder("Cam", order));
    EXPECT_EQ(ReadSortOrder("Cam"), defaultSortOrder());
}

TEST_F(Settings, LocksAreWrittenInTheirOrderAndReadBack) {
    CameraLocks locks{};
    locks[prop::Brightness - 1] = 1;
    locks[prop::Frequency - 1] = 1;
    ASSERT_TRUE(writeLocks("Logi C920", locks));
    const auto text = readFile(SettingsPath());
    EXPECT_EQ(text.rfind("[Logi C920]\r\nLowLightCompensation_Lock=0\r\nFrequency_Lock=1\r\n"
                         "BacklightCompensation_Lock=0\r\nBrightness_Lock=1\r\n",
                         0),
              0u)
        << text;
    EXPECT_EQ(readLocks("Logi C920"), locks);
    EXPECT_EQ(readLocks("Other"), CameraLocks{});
}

TEST_F(Settings, TwoCamerasWithOneFriendlyNameShareLocksOrderAndAutoload) {
    // Cameras are addressed by friendly name here; the second camera of the
    // same model finds what the first stored.
    const std::string model = "USB Camera HD";
    CameraLocks locks{};
    locks[prop::Zoom - 1] = 1;
    ASSERT_TRUE(writeLocks(model, locks));
    SortOrder order = defaultSortOrder();
    std::swap(order[0], order[1]);
    ASSERT_TRUE(WriteSortOrder(model, order));
    ASSERT_TRUE(WriteIniAutoLoad(model, "desk"));

    EXPECT_EQ(readLocks(model), locks);
    EXPECT_EQ(ReadSortOrder(model), order);
    EXPECT_EQ(GetCurrentAutoLoadProfileName(model), "desk");
    const auto text = readFile(SettingsPath());
    EXPECT_EQ(text.find("[USB Camera HD]"), text.rfind("[USB Camera HD]")) << "one section for both";
}

TEST_F(Settings, CameraSectionsFromWindowsFiles) {
    // Tavelo.ini written by the Windows version: ANSI, a camera name with an
    // umlaut, CRLF.
    std::filesystem::create_directories(DataFolder());
    writeFile(SettingsPath(), "[Kamera f\xFCr B\xFCro]\r\nBrightness_Lock=1\r\nAutoLoadProfile=desk\r\n");
    CameraLocks locks = readLocks("Kamera für Büro");
    EXPECT_EQ(locks[prop::Brightness - 1], 1);
    EXPECT_EQ(ReadIniAutoLoad("Kamera für Büro", ""), "desk");
    ASSERT_TRUE(WriteIniAutoLoad("Kamera für Büro", "couch"));
    EXPECT_EQ(readFile(SettingsPath()), "[Kamera f\xFCr B\xFCro]\r\nBrightness_Lock=1\r\nAutoLoadProfile=couch\r\n")
        << "stays ANSI";
}

TEST_F(Settings, ReadOnlyDataFolderGivesUnableToWrite) {
    ASSERT_TRUE(ensureDataFolder());
    ::chmod(home().c_str(), 0755);
    ::chmod(DataFolder().c_str(), 0555);
    const auto message = test::asOrdinaryUser([] { return WriteSettings(GeneralSettings{}).message(); });
    ::chmod(DataFolder().c_str(), 0755);
    if (!message)
        GTEST_SKIP() << "no ordinary user to test with";
    EXPECT_EQ(*message, "Unable to write to " + SettingsPath().string());
    EXPECT_FALSE(std::filesystem::exists(SettingsPath()));
}

} // namespace
} // namespace tavelo
