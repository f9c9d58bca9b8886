// The real programs on cameras reported by users: each listing of
// tests/data/cameras (a camera's `v4l2-ctl --list-ctrls-menus`) becomes the
// umockdev webcam's control set, and tavelo-list, the script apply of
// tavelo and v4l2-ctl, the standard V4L2 tool, all talk to it through the
// real open()/ioctl() path. This test program owns the testbed and serves the
// camera's ioctls; it runs under umockdev's preload library (it restarts
// itself with it), and so do the programs it starts.

#include "ControlListing.h"
#include "RunningTavelo.h"
#include "TempDir.h"
#include "UmockdevWebcam.h"

#include "camera/CameraControl.h"
#include "camera/OtherControls.h"
#include "camera/v4l2/SystemNodeSource.h"
#include "camera/v4l2/V4l2CameraStack.h"
#include "profiles/ProfileFile.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

using namespace tavelo::test;
using nlohmann::ordered_json;

namespace {

const std::filesystem::path kListings = TAVELO_CAMERA_LISTINGS;
const std::filesystem::path kV4l2Ctl = "/usr/bin/v4l2-ctl";
const std::filesystem::path kList = TAVELO_LIST_PROGRAM;
const std::string kCameraFolder = "Tavelo_Test_Webcam";

std::string hexId(std::uint32_t id) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", id);
    return text;
}

// A profile and what v4l2-ctl is to read from the camera once it is applied.
struct ChangedProfile {
    std::string cameraSettings; // the nineteen keys
    std::string otherControls;  // the "Other Controls" section, empty when the camera has nothing to keep there
    std::map<std::string, std::int64_t> expected; // v4l2-ctl's name -> value
};

class ListedCameraProgram : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        if (!umockdevPreloadActive())
            GTEST_SKIP() << "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not "
                            "active: the camera cannot be emulated here";
        if (!std::filesystem::exists(kV4l2Ctl))
            GTEST_SKIP() << kV4l2Ctl << " is missing (Debian package v4l-utils; tools/deps.sh test installs it)";
        m_listing = readControlListing(kListings / GetParam());
        ASSERT_EQ(m_listing.problems, std::vector<std::string>{});
        m_webcam = std::make_unique<UmockdevWebcam>(m_listing);
        ASSERT_EQ(m_webcam->error(), "");
        m_webcam->resetToDefaults();
        m_tavelo.usePlatformCameras();
        m_tavelo.setEnv("UMOCKDEV_DIR", m_webcam->root());
        // What v4l2-ctl prints of the camera: the controls every test compares with.
        const ProcessResult printed = v4l2Ctl({"--list-ctrls-menus"});
        ASSERT_EQ(printed.exitCode, 0) << printed.err;
        m_printed = parseControlListing(printed.out);
        ASSERT_EQ(m_printed.problems, std::vector<std::string>{});
    }

    ProcessResult v4l2Ctl(std::vector<std::string> args) const {
        args.insert(args.begin(), "--device=/dev/video0");
        return m_tavelo.run(kV4l2Ctl, args);
    }

    // The camera's entry in tavelo-list's JSON.
    ordered_json listedCamera() const {
        const ProcessResult run = m_tavelo.run(kList, {});
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto out = ordered_json::parse(run.out, nullptr, false);
        if (out.is_discarded() || out["cameras"].size() != 1) {
            ADD_FAILURE() << "one camera in " << run.out;
            return {};
        }
        return out["cameras"][0];
    }

    const FakeControl* printedControl(std::uint32_t id) const { return m_printed.find(id); }
    std::string printedName(std::uint32_t id) const { return m_printed.printedNames.at(id); }
    std::uint32_t printedFlags(std::uint32_t id) const { return m_printed.printedFlags.at(id); }
    bool servesASetting(std::uint32_t id) const { return tavelo::test::servesASetting(m_printed, id); }
    const FakeControl* firstControl(const ListedSetting& setting) const { return settingControl(m_printed, setting); }

    // A value other than the control's present one, within its range and on its step.
    static std::int64_t otherValue(const FakeControl& c) {
        switch (c.type) {
        case V4L2_CTRL_TYPE_BOOLEAN:
            return c.value ? 0 : 1;
        case V4L2_CTRL_TYPE_MENU:
        case V4L2_CTRL_TYPE_INTEGER_MENU:
            for (const std::int64_t item : c.offered)
                if (item != c.value)
                    return item;
            return c.value;
        case V4L2_CTRL_TYPE_BITMASK:
            return c.max == 0 ? 0 : (c.value ^ 1) & c.max;
        default:
            return c.value + c.step <= c.max ? c.value + c.step : c.value - c.step;
        }
    }

    // A profile with another value for every setting the camera has (its
    // AUTO off) and, with others, for every other control a profile keeps.
    ChangedProfile changedProfile(bool others) const {
        ChangedProfile profile;
        profile.cameraSettings =
            "[Camera Settings]\nCamera Name=" + kCameraFolder + "\nCamera Path=" + UmockdevWebcam::devicePath() + "\n";
        for (const ListedSetting& setting : listedSettings()) {
            const FakeControl* c = firstControl(setting);
            if (!c || (c->flags & V4L2_CTRL_FLAG_READ_ONLY))
                continue;
            const std::string name = setting.name;
            if (name == "Frequency") {
                const bool fifty = c->value != V4L2_CID_POWER_LINE_FREQUENCY_50HZ;
                profile.cameraSettings += "Frequency=" + std::string(fifty ? "50" : "60") + "\n";
                profile.expected[printedName(c->id)] =
                    fifty ? V4L2_CID_POWER_LINE_FREQUENCY_50HZ : V4L2_CID_POWER_LINE_FREQUENCY_60HZ;
                continue;
            }
            if (name == "LowLightCompensation" || name == "ColorEnable") {
                profile.cameraSettings += name + "=" + std::to_string(c->value ? 0 : 1) + "\n";
                profile.expected[printedName(c->id)] = c->value ? 0 : 1;
                continue;
            }
            const std::int64_t value = otherValue(*c);
            profile.cameraSettings += name + "=" + std::to_string(value) + "\n";
            profile.expected[printedName(c->id)] = value;
            if (const FakeControl* autoSwitch = printedControl(setting.autoSwitch)) {
                profile.cameraSettings += name + "AUTO=0\n";
                profile.expected[printedName(autoSwitch->id)] =
                    autoSwitch->type == V4L2_CTRL_TYPE_MENU ? V4L2_EXPOSURE_MANUAL : 0;
            }
        }
        if (!others)
            return profile;
        for (const FakeControl& c : m_printed.controls) {
            if (servesASetting(c.id) || !keptInProfiles(m_printed, c))
                continue;
            const std::string key = controlKey(m_printed, c.id);
            profile.otherControls += key + "=" + std::to_string(otherValue(c)) + "\n";
            profile.expected[printedName(c.id)] = otherValue(c);
        }
        if (!profile.otherControls.empty())
            profile.otherControls = "[Other Controls]\n" + profile.otherControls;
        return profile;
    }

    // The controls as v4l2-ctl reads them: name -> value. They are asked for
    // by id, as v4l2-ctl takes a name that starts with a digit ("3a_lock")
    // for a number.
    std::map<std::string, std::int64_t> readBack(const std::map<std::string, std::int64_t>& names) const {
        std::string list;
        for (const auto& [id, name] : m_printed.printedNames)
            if (names.count(name))
                list += (list.empty() ? "" : ",") + hexId(id);
        const ProcessResult run = v4l2Ctl({"--get-ctrl=" + list});
        EXPECT_EQ(run.exitCode, 0) << run.err << run.out;
        std::map<std::string, std::int64_t> values;
        for (const std::string& line : lines(run.out))
            if (const auto colon = line.find(": "); colon != std::string::npos)
                values[line.substr(0, colon)] = std::strtoll(line.c_str() + colon + 2, nullptr, 0);
        return values;
    }

    // Applies a profile file the way a script does; its exit code.
    int applyAsScript(const std::string& text) {
        const auto file = m_tavelo.dataFolder().parent_path() / "reported.ccs";
        writeFile(file, text);
        const ProcessResult run = m_tavelo.run(kProgram, {"-silent", "-file:" + file.string()}, 120s);
        EXPECT_FALSE(run.timedOut);
        return run.exitCode;
    }

    ControlListing m_listing;
    ControlListing m_printed;
    std::unique_ptr<UmockdevWebcam> m_webcam;
    RunningTavelo m_tavelo;
};

// Every control v4l2-ctl prints is in tavelo-list's "controls" with the
// same type, range and menu items (holes left out) and flags: those of the
// nineteen settings naming their setting, which "properties" shows with the
// same range, the others with their profile key and whether a profile keeps
// them.
TEST_P(ListedCameraProgram, TavelolistShowsEveryControlAsV4l2CtlPrintsIt) {
    const ordered_json camera = listedCamera();
    ASSERT_TRUE(camera.is_object());
    std::map<std::string, ordered_json> properties;
    for (const auto& p : camera["properties"])
        properties[p["name"].get<std::string>()] = p;
    for (const ListedSetting& setting : listedSettings()) {
        const FakeControl* c = firstControl(setting);
        SCOPED_TRACE(setting.name);
        ASSERT_EQ(properties.count(setting.name), 1u);
        const ordered_json& p = properties[setting.name];
        EXPECT_EQ(p["supported"], c != nullptr);
        if (!c)
            continue;
        if (c->type == V4L2_CTRL_TYPE_INTEGER) {
            EXPECT_EQ(p["min"], c->min);
            EXPECT_EQ(p["max"], c->max);
            EXPECT_EQ(p["step"], c->step);
        }
        if (setting.autoSwitch) {
            EXPECT_EQ(p["autoCapable"], printedControl(setting.autoSwitch) != nullptr);
        }
    }

    std::map<std::uint32_t, ordered_json> controls;
    for (const auto& c : camera["controls"])
        controls[c["id"].get<std::uint32_t>()] = c;
    EXPECT_EQ(controls.size(), m_printed.controls.size());
    for (const FakeControl& c : m_printed.controls) {
        SCOPED_TRACE(printedName(c.id));
        ASSERT_EQ(controls.count(c.id), 1u) << camera["controls"].dump();
        const ordered_json& got = controls[c.id];
        EXPECT_EQ(tavelo::test::v4l2CtlName(got["name"].get<std::string>()), printedName(c.id));
        EXPECT_EQ(got["type"], std::string(tavelo::controlTypeName(deviceControlType(c.type))));
        if (c.type != V4L2_CTRL_TYPE_BUTTON && c.type != V4L2_CTRL_TYPE_BOOLEAN && c.type != V4L2_CTRL_TYPE_STRING) {
            EXPECT_EQ(got["max"], c.max);
            if (c.type != V4L2_CTRL_TYPE_BITMASK) {
                EXPECT_EQ(got["min"], c.min);
            }
        }
        if (c.type == V4L2_CTRL_TYPE_INTEGER || c.type == V4L2_CTRL_TYPE_INTEGER64) {
            EXPECT_EQ(got["step"], c.step);
        }
        if (c.type == V4L2_CTRL_TYPE_MENU || c.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
            ordered_json items = ordered_json::array();
            for (const std::int64_t index : c.offered)
                items.push_back({{"value", index},
                                 {"name", c.type == V4L2_CTRL_TYPE_MENU ? c.texts.at(index)
                                                                        : std::to_string(c.menuValues.at(index))}});
            EXPECT_EQ(got["menu"], items);
        }
        const std::uint32_t flags = printedFlags(c.id);
        EXPECT_EQ(got.value("readOnly", false), (flags & V4L2_CTRL_FLAG_READ_ONLY) != 0);
        EXPECT_EQ(got.value("writeOnly", false), (flags & V4L2_CTRL_FLAG_WRITE_ONLY) != 0);
        EXPECT_EQ(got.value("inactive", false), (flags & V4L2_CTRL_FLAG_INACTIVE) != 0);
        if (servesASetting(c.id)) {
            EXPECT_TRUE(got.contains("setting")) << got.dump();
        } else {
            EXPECT_EQ(got.value("key", std::string()), controlKey(m_printed, c.id)) << got.dump();
            EXPECT_EQ(got.value("savedInProfiles", false), keptInProfiles(m_printed, c)) << got.dump();
        }
    }
}

// tavelo-list --set refuses what the camera cannot take (a read-only
// control, a menu item it lacks (a hole, a default outside the range), a
// number past the range) with a message naming the control and exit 2, and
// writes nothing, not even the pairs that were right.
TEST_P(ListedCameraProgram, TavelolistSetRefusesWhatTheCameraCannotTakeAndWritesNothing) {
    struct Pair {
        std::string name;
        std::string assignment;
    };
    std::vector<Pair> wrong;
    std::string right;
    for (const FakeControl& c : m_printed.controls) {
        // Others by their key, the nineteen's controls by their driver name.
        const std::string name = servesASetting(c.id) ? c.name : controlKey(m_printed, c.id);
        const auto add = [&](std::int64_t value) { wrong.push_back({c.name, name + "=" + std::to_string(value)}); };
        const std::uint32_t flags = printedFlags(c.id);
        const bool menu = c.type == V4L2_CTRL_TYPE_MENU || c.type == V4L2_CTRL_TYPE_INTEGER_MENU;
        if (flags & V4L2_CTRL_FLAG_READ_ONLY) {
            add(c.value);
            continue;
        }
        if (flags & (V4L2_CTRL_FLAG_WRITE_ONLY | V4L2_CTRL_FLAG_INACTIVE))
            continue;
        if (menu) {
            for (std::int64_t item = c.min; item <= c.max; ++item)
                if (!c.offered.count(item)) {
                    add(item); // a hole
                    break;
                }
            if (c.defaultValue < c.min || c.defaultValue > c.max)
                add(c.defaultValue);
        } else if (c.type == V4L2_CTRL_TYPE_INTEGER) {
            add(c.max + 1);
        }
        if (right.empty() && !servesASetting(c.id) && keptInProfiles(m_printed, c))
            right = name + "=" + std::to_string(otherValue(c));
    }
    ASSERT_FALSE(wrong.empty());
    const std::string port = UmockdevWebcam::devicePath();
    std::vector<std::string> all = {"--camera=" + port, "--set"};
    for (const Pair& pair : wrong) {
        SCOPED_TRACE(pair.assignment);
        const ProcessResult run = m_tavelo.run(kList, {"--camera=" + port, "--set", pair.assignment});
        EXPECT_EQ(run.exitCode, 2) << run.err;
        EXPECT_THAT(run.err, testing::HasSubstr(pair.name));
        all.push_back(pair.assignment);
    }
    if (!right.empty())
        all.push_back(right);
    const ProcessResult together = m_tavelo.run(kList, all);
    EXPECT_EQ(together.exitCode, 2) << together.err;
    EXPECT_EQ(m_webcam->writes(), std::vector<FakeCamera::Write>{}) << "nothing was written";
    if (!right.empty()) {
        const ProcessResult alone = m_tavelo.run(kList, {"--camera=" + port, "--set", right});
        EXPECT_EQ(alone.exitCode, 0) << alone.err;
        EXPECT_EQ(m_webcam->writes().size(), 1u) << right;
    }
}

// A profile with another value for every setting and every control a
// profile keeps, applied by a script to the camera at its defaults, leaves
// the camera holding those values as v4l2-ctl reads them.
TEST_P(ListedCameraProgram, AProfileOfEveryWritableControlReachesTheCamera) {
    const ChangedProfile profile = changedProfile(true);
    ASSERT_FALSE(profile.expected.empty());
    const int exitCode = applyAsScript(profile.cameraSettings + profile.otherControls);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(readBack(profile.expected), profile.expected) << profile.cameraSettings << profile.otherControls;
}

// The same with a profile the program saved: another program (v4l2-ctl)
// gives every writable control another value, AUTO switches first, the
// profile save of the window writes the camera's state, and the script
// apply brings it back to the camera reset to its defaults.
TEST_P(ListedCameraProgram, AProfileSavedOfEveryChangedControlBringsThemBack) {
    const ChangedProfile changed = changedProfile(true);
    std::set<std::uint32_t> masters;
    for (const ListedSetting& setting : listedSettings())
        masters.insert(setting.autoSwitch);
    for (const FakeControl& c : m_printed.controls)
        masters.insert(c.master);
    std::string switches, values;
    for (const auto& [id, name] : m_printed.printedNames) {
        const auto wanted = changed.expected.find(name);
        if (wanted == changed.expected.end())
            continue;
        std::string& list = masters.count(id) ? switches : values;
        list += (list.empty() ? "" : ",") + hexId(id) + "=" + std::to_string(wanted->second);
    }
    for (const std::string& list : {switches, values}) {
        if (list.empty())
            continue;
        const ProcessResult set = v4l2Ctl({"--set-ctrl=" + list});
        ASSERT_EQ(set.exitCode, 0) << set.err;
    }
    ASSERT_EQ(readBack(changed.expected), changed.expected) << "another program changed them all";

    tavelo::CameraControl facade(
        [] { return std::make_unique<tavelo::V4l2CameraStack>(std::make_shared<tavelo::SystemNodeSource>()); });
    facade.setSleepHook([](std::chrono::milliseconds) {});
    facade.initCameraList();
    ASSERT_EQ(facade.cameraCount(), 1);
    const auto file = m_tavelo.dataFolder().parent_path() / "saved.ccs";
    const tavelo::WriteResult saved = tavelo::saveProfileTo(
        facade, file, 0, [&](tavelo::PropNo no) { return facade.propertyValue(0, no).valueOr(0); });
    ASSERT_TRUE(saved.ok()) << saved.message();

    m_webcam->resetToDefaults();
    EXPECT_EQ(applyAsScript(readFile(file)), 0);
    EXPECT_EQ(readBack(changed.expected), changed.expected) << readFile(file);
}

// A profile of the nineteen keys only loads as it always did: the settings
// reach the camera, and no other control is written.
TEST_P(ListedCameraProgram, AnOldProfileLoadsAsBefore) {
    const ChangedProfile profile = changedProfile(false);
    EXPECT_EQ(applyAsScript(profile.cameraSettings), 0);
    EXPECT_EQ(readBack(profile.expected), profile.expected);
    for (const FakeCamera::Write& write : m_webcam->writes())
        EXPECT_TRUE(servesASetting(write.id)) << "written: " << printedName(write.id);
}

INSTANTIATE_TEST_SUITE_P(Cameras, ListedCameraProgram, ::testing::ValuesIn(listingFiles(kListings)),
                         [](const auto& test) { return listingTestName(test.param); });

// The reader of the nineteen keys, as builds without the "Other Controls"
// section have it, reads a profile with the section as it reads the same
// profile without it.
TEST(ProfileWithOtherControls, ReadsAsWithoutTheSectionForTheNineteenKeys) {
    TempDir dir;
    const std::string nineteen = "[Camera Settings]\nCamera Name=Cam\nCamera Path=usb-1\nBrightness=12\n"
                                 "WhiteBalanceAUTO=0\nWhiteBalance=5000\nFrequency=60\nLowLightCompensation=1\n";
    writeFile(dir.path() / "old.ccs", nineteen);
    writeFile(dir.path() / "new.ccs", "[Other Controls]\n0x009a0910=1\nprivate.led1_mode=0\n\n" + nineteen +
                                          "\n[Other Controls]\n0x009a091a=2\n");
    const tavelo::ProfileReader old(dir.path() / "old.ccs");
    const tavelo::ProfileReader withSection(dir.path() / "new.ccs");
    ASSERT_TRUE(withSection.readable()) << withSection.problem();
    EXPECT_EQ(withSection.cameraName(), old.cameraName());
    EXPECT_EQ(withSection.cameraPath(), old.cameraPath());
    for (tavelo::PropNo no = 1; no <= 17; ++no) {
        EXPECT_EQ(withSection.value(no), old.value(no)) << no;
        EXPECT_EQ(withSection.isAuto(no), old.isAuto(no)) << no;
    }
    EXPECT_EQ(withSection.frequency(), old.frequency());
    EXPECT_EQ(withSection.lowLight(), old.lowLight());
}

} // namespace

int main(int argc, char** argv) {
    tavelo::test::restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
