// Profile files: what a save writes, in which order, and how readers read.

#include "profiles/ProfileFile.h"
#include "OrdinaryUser.h"
#include "ProfilesTestEnv.h"
#include "SimFile.h"
#include "camera/CameraControl.h"
#include "camera/CameraErrors.h"
#include "profiles/DataFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <map>

namespace tavelo {
namespace {

using nlohmann::ordered_json;
using test::readFile;
using test::SimFile;
using test::writeFile;

// Runs profile saving from camera to file and back. A JSON description becomes a simulated camera,
// the CameraControl facade lists it, writeProfile combines what the camera reports with the slider
// positions into a .ccs file, and ProfileReader reads single keys from it. useCameras has to run
// before any call that takes the facade, since it fills the camera list that index 0 refers to.
// The reading tests need no camera and work on files written by hand.
const std::string kPath = R"(\\?\usb#vid_1d6b&pid_0199&mi_00#1&2&0&0000#{65e8773d-8f56-11d0-a3b9-00a0c9223196}\global)";

// The step is fixed at 1 and the default equals the minimum. In these tests caps 3 leads to an
// AUTO line in the profile and caps 2 to none, while flags 1 is saved as AUTO=1 and flags 2 as
// AUTO=0.
ordered_json range(int value, int min, int max, int caps, int flags) {
    return {{"min", min},   {"max", max},     {"step", 1},     {"default", min},
            {"caps", caps}, {"value", value}, {"flags", flags}};
}

// The camera gets kPath as its path, which is why the expected files can quote that constant.
ordered_json oneCamera(const std::string& name, ordered_json properties) {
    return {{"cameras", ordered_json::array({{{"name", name},
                                              {"description", "test camera"},
                                              {"path", kPath},
                                              {"properties", std::move(properties)}}})}};
}

// A facade on a simulated file of its own, in a private home.
class ProfileWriter : public test::InPrivateHome {
protected:
    // The simulation must be active before initCameraList, because that call looks for the
    // cameras. The assertion at the end leaves only this helper: after a failure the calling test
    // goes on.
    void useCameras(ordered_json doc) {
        simEnv.unset("TAVELO_SIM_CAMERAS");
        simEnv.unset("TAVELO_SIM_STATS");
        sim = std::make_unique<SimFile>(std::move(doc));
        sim->activate(false);
        facade.initCameraList();
        ASSERT_GE(facade.cameraCount(), 1);
    }
    // A destructor's body runs before the members go, so the device layer is freed while the
    // simulated file and its environment still exist.
    ~ProfileWriter() override { facade.freeDeviceLayer(); }

    // The returned function owns its copy of the map and can outlive this call. A property that
    // isn't listed sits at 0.0, so a test names only the sliders it cares about.
    SliderPosition sliders(std::map<PropNo, double> positions) {
        return [positions = std::move(positions)](PropNo no) {
            auto it = positions.find(no);
            return it == positions.end() ? 0.0 : it->second;
        };
    }

    // Members are destroyed in reverse order, so the facade goes first and the simulated file
    // last.
    std::unique_ptr<SimFile> sim;
    test::ScopedEnv simEnv;
    CameraControl facade;
};

TEST_F(ProfileWriter, NewFileHoldsIdentityThenAutoAndValuePerPropertyThenFrequencyAndLowLight) {
    // WhiteBalance is listed first here but comes after Brightness and Exposure in the file, so
    // the order of the keys doesn't follow the camera's listing.
    useCameras(oneCamera("HD Cam+ Pro", {{"WhiteBalance", range(4600, 2800, 6500, 3, 2)},
                                         {"Brightness", range(10, -64, 64, 2, 2)},
                                         {"Exposure", range(-6, -11, -2, 3, 1)},
                                         {"Frequency", {{"value", 2}}},
                                         {"LowLightCompensation", {{"value", 1}}}}));
    // Slider positions are fractions and the file holds whole numbers: 10.4 becomes 10, and 4600.5
    // becomes 4600, so the half is not rounded up here.
    const auto result = writeProfile(
        facade, 0, "desk", sliders({{prop::Brightness, 10.4}, {prop::Exposure, -6.0}, {prop::WhiteBalance, 4600.5}}));
    ASSERT_TRUE(result) << result.message();

    const auto file = dataFolder() / "HD_Cam__Pro" / "desk.ccs";
    // Brightness has no AUTO line because its caps offer no automatic mode. The camera's Frequency
    // value 2 is stored as 60, not as the raw number.
    EXPECT_EQ(readFile(file), "[Camera Settings]\r\n"
                              "Camera Name=HD_Cam__Pro\r\n"
                              "Camera Path=" +
                                  kPath +
                                  "\r\n"
                                  "Brightness=10\r\n"
                                  "ExposureAUTO=1\r\n"
                                  "Exposure=-6\r\n"
                                  "WhiteBalanceAUTO=0\r\n"
                                  "WhiteBalance=4600\r\n"
                                  "Frequency=60\r\n"
                                  "LowLightCompensation=1\r\n");

    const ProfileReader reader(file);
    EXPECT_TRUE(reader.exists());
    // The file holds the cleaned name, so the reader can't give back "HD Cam+ Pro".
    EXPECT_EQ(reader.cameraName(), "HD_Cam__Pro");
    EXPECT_EQ(reader.cameraPath(), kPath);
    EXPECT_EQ(reader.value(prop::Exposure), -6);
    EXPECT_TRUE(reader.isAuto(prop::Exposure));
    EXPECT_FALSE(reader.isAuto(prop::WhiteBalance));
    EXPECT_EQ(reader.frequency(), 60);
    EXPECT_EQ(reader.lowLight(), 1);
}

TEST_F(ProfileWriter, CameraWithoutPropertiesStillGetsIdentityAndLowLight) {
    useCameras(oneCamera("Grabber", ordered_json::object()));
    // A camera that offers no low light setting still gets the key, with 0, while no Frequency
    // line is written.
    ASSERT_TRUE(writeProfile(facade, 0, "plain", sliders({})));
    EXPECT_EQ(readFile(dataFolder() / "Grabber" / "plain.ccs"), "[Camera Settings]\r\n"
                                                                "Camera Name=Grabber\r\n"
                                                                "Camera Path=" +
                                                                    kPath +
                                                                    "\r\n"
                                                                    "LowLightCompensation=0\r\n");
}

TEST_F(ProfileWriter, SavingAgainUpdatesInPlaceAndKeepsOtherKeys) {
    useCameras(oneCamera("Cam", {{"Brightness", range(10, -64, 64, 2, 2)}}));
    const auto folder = dataFolder() / "Cam";
    std::filesystem::create_directories(folder);
    // Zoom is a key this camera doesn't offer, and Camera Path and LowLightCompensation are
    // absent, so the save has to keep one key, change one and add two.
    writeFile(folder / "desk.ccs", "[Camera Settings]\r\nCamera Name=Cam\r\nBrightness=1\r\nZoom=300\r\n");

    // The camera reports 10 and the slider stands at 20; the file gets 20, so the value comes from
    // the slider. Keys already there keep their line, and new ones go to the end of the section,
    // after Zoom.
    ASSERT_TRUE(writeProfile(facade, 0, "desk", sliders({{prop::Brightness, 20}})));
    EXPECT_EQ(readFile(folder / "desk.ccs"), "[Camera Settings]\r\n"
                                             "Camera Name=Cam\r\n"
                                             "Brightness=20\r\n"
                                             "Zoom=300\r\n"
                                             "Camera Path=" +
                                                 kPath +
                                                 "\r\n"
                                                 "LowLightCompensation=0\r\n");
    EXPECT_EQ(listProfilesIn(folder).names, std::vector<std::string>{"desk"});
}

TEST_F(ProfileWriter, ACameraErrorPartWayWritesNothingAndNamesCameraAndSetting) {
    auto exposure = range(-6, -11, -2, 3, 1);
    // Reading Exposure fails with this code, whose text is "Unspecified error". Brightness comes
    // earlier and succeeds, so the failure strikes when part of the profile has already been
    // collected.
    exposure["get_error"] = "0x80004005";
    useCameras(oneCamera("Cam", {{"Brightness", range(10, -64, 64, 2, 2)}, {"Exposure", exposure}}));
    const auto file = dataFolder() / "Cam" / "desk.ccs";
    const WriteResult failed = writeProfile(facade, 0, "desk", sliders({{prop::Brightness, -3}}));
    EXPECT_EQ(failed.message(), "Camera \"Cam\", setting Exposure: Unspecified error");
    EXPECT_FALSE(std::filesystem::exists(file)) << "no new file appears";

    // The same failure again, this time with an older profile in place. The file may only be
    // touched once every value has been read, or Brightness would already be -3 here.
    writeFile(file, "[Camera Settings]\r\nBrightness=7\r\n");
    EXPECT_FALSE(writeProfile(facade, 0, "desk", sliders({{prop::Brightness, -3}})));
    EXPECT_EQ(readFile(file), "[Camera Settings]\r\nBrightness=7\r\n") << "the old file stays as it was";
}

TEST_F(ProfileWriter, AFileThatCannotBeReadIsNoProfileOfDefaults) {
    const auto file = home() / "locked.ccs";
    // The mode set below lets the owner write but not read, and the home is opened to others so
    // that the user "nobody" can reach the file at all.
    writeFile(file, "[Camera Settings]\r\nBrightness=7\r\n");
    ::chmod(home().c_str(), 0755);
    ::chmod(file.c_str(), 0200);
    // The check may run in a child process that can hand back only text, so both answers are
    // joined with a bar and taken apart afterwards.
    const auto answer = test::asOrdinaryUser([&] {
        const ProfileReader reader(file);
        return std::string(reader.readable() ? "readable" : "unreadable") + "|" + reader.problem();
    });
    ::chmod(file.c_str(), 0644);
    if (!answer)
        GTEST_SKIP() << "no ordinary user to test with";
    // Only the part before the bar is compared; the problem text is carried along but not fixed.
    EXPECT_EQ(answer->substr(0, answer->find('|')), "unreadable");
}

TEST_F(ProfileWriter, AProfileNameCannotPlaceTheFileElsewhere) {
    useCameras(oneCamera("Cam", ordered_json::object()));
    const auto result = writeProfile(facade, 0, "../../escape", sliders({}));
    EXPECT_FALSE(result);
    // rfind with start position 0 can match only at the beginning, so this tests for a prefix; the
    // rest of the message is left open.
    EXPECT_EQ(result.message().rfind("Unable to write to ", 0), 0u);
    // From Tavelo6/Cam, two steps up end in the parent of the data folder, which is where the file
    // would have landed.
    EXPECT_FALSE(std::filesystem::exists(dataFolder().parent_path() / "escape.ccs"));
}

TEST_F(ProfileWriter, ListingACameraWithoutAFolderCreatesItEmpty) {
    useCameras(oneCamera("Logi C920 (Pro)", ordered_json::object()));
    const auto folder = dataFolder() / "Logi_C920_Pro";
    EXPECT_EQ(profileFolder(facade, 0), folder);
    // Unlike listProfilesIn, which reports an error for an absent folder, the call through the
    // facade gives an empty list without an error, and the folder exists afterwards.
    const auto list = listProfiles(facade, 0);
    EXPECT_FALSE(list.found());
    EXPECT_FALSE(list.error);
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    ASSERT_TRUE(writeProfile(facade, 0, "desk", sliders({})));
    EXPECT_EQ(listProfiles(facade, 0).names, std::vector<std::string>{"desk"});
    EXPECT_TRUE(deleteProfile(facade, 0, "desk"));
    EXPECT_TRUE(deleteProfile(facade, 0, "desk")) << "removed by hand meanwhile: still a success";
    EXPECT_FALSE(listProfiles(facade, 0).found());
}

// One file content and what each reader call must return for it. Without a usable key the
// frequency is 50, the other numbers are 0, and the camera name is the word "error".
struct ReaderCase {
    const char* what;
    std::string content;
    std::int32_t brightness;
    bool brightnessAuto;
    std::int32_t frequency;
    std::int32_t lowLight;
    std::string cameraName;
};

// Names a failing case by its description instead of the bytes of the struct.
void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.what;
}

class ProfileReading : public testing::TestWithParam<ReaderCase> {};

TEST_P(ProfileReading, EveryKeyOnItsOwnWithItsDefault) {
    const auto& c = GetParam();
    // The reader takes a full path, so a bare temporary folder is enough and no private home is
    // needed.
    test::TempDir dir;
    writeFile(dir / "p.ccs", c.content);
    const ProfileReader reader(dir / "p.ccs");
    EXPECT_EQ(reader.value(prop::Brightness), c.brightness) << c.what;
    EXPECT_EQ(reader.isAuto(prop::Brightness), c.brightnessAuto) << c.what;
    EXPECT_EQ(reader.frequency(), c.frequency) << c.what;
    EXPECT_EQ(reader.lowLight(), c.lowLight) << c.what;
    EXPECT_EQ(reader.cameraName(), c.cameraName) << c.what;
}

// Section and key names match in any letter case, and plain line feeds do as well as CRLF.
// BrightnessAUTO=2 reads as true, so automatic mode isn't tied to the value 1. Text that is no
// number, and an empty Frequency, give that key's default without disturbing the others. An empty
// Camera Name is returned as it is; only an absent one becomes "error".
INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileReading,
    testing::Values(ReaderCase{"no property keys", "[Camera Settings]\r\nCamera Name=Cam\r\n", 0, false, 50, 0, "Cam"},
                    ReaderCase{"empty file", "", 0, false, 50, 0, "error"},
                    ReaderCase{"values",
                               "[camera settings]\nbrightness=-12\nBrightnessAUTO=2\nFrequency=60\n"
                               "LowLightCompensation=1\n",
                               -12, true, 60, 1, "error"},
                    ReaderCase{"malformed values",
                               "[Camera Settings]\r\nBrightness=bright\r\nBrightnessAUTO=yes\r\n"
                               "Frequency=\r\nLowLightCompensation=on\r\n",
                               0, false, 50, 0, "error"},
                    ReaderCase{"empty identity is not missing", "[Camera Settings]\r\nCamera Name=\r\n", 0, false, 50,
                               0, ""}));

TEST(ProfileReading, MissingFile) {
    // Building a reader on an absent file is no failure in itself. Its keys then give the same
    // defaults as an empty file would, so only exists() tells the two apart.
    const ProfileReader reader("/nonexistent/tavelo/p.ccs");
    EXPECT_FALSE(reader.exists());
    EXPECT_EQ(reader.cameraPath(), "error");
}

} // namespace
} // namespace tavelo
