// Cameras reported by users, reproduced from their `v4l2-ctl --list-ctrls-menus`
// listings (tests/data/cameras): the listing read into the fake control
// model, and the real v4l2-ctl on the umockdev webcam built from it printing
// the listing back. Runs under umockdev's preload library (the program
// restarts itself with it); the reading of listings needs no camera.

#include "ControlListing.h"
#include "Process.h"
#include "UmockdevWebcam.h"

#include "camera/CameraControl.h"
#include "camera/v4l2/SystemNodeSource.h"
#include "camera/v4l2/V4l2CameraStack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace tavelo::test {
namespace {

// INSTANTIATE_TEST_SUITE_P at the end lists this folder, so another .txt file in it gets its tests
// without a change here.
const std::filesystem::path kListings = TAVELO_CAMERA_LISTINGS;
const std::filesystem::path kV4l2Ctl = "/usr/bin/v4l2-ctl";

// Why v4l2-ctl cannot reach an emulated camera here; empty when it can.
std::string whyNoEmulatedCamera() {
    // The reason returned is the message the tests skip with, so a machine without the tools
    // reports skipped tests and not failed ones.
    if (!umockdevPreloadActive())
        return "umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not active, so the "
               "real open()/ioctl() path cannot be emulated here";
    if (!std::filesystem::exists(kV4l2Ctl))
        return kV4l2Ctl.string() + " is missing (Debian package v4l-utils; tools/deps.sh test installs it)";
    return {};
}

std::string fileText(const std::filesystem::path& file) {
    // Opening is not checked: an unreadable file gives an empty text, which the test for the "#
    // source: " line then fails on.
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const FakeControl& control(const ControlListing& listing, std::uint32_t id) {
    for (const auto& c : listing.controls)
        if (c.id == id)
            return c;
    // Unlike ControlListing::find, a missing id fails the test here, but without ending it. The
    // caller still gets a reference to read from, and the object is static so that the reference
    // outlives the call.
    static const FakeControl none;
    ADD_FAILURE() << "no control " << std::hex << id;
    return none;
}

// The items a menu offers, as the camera stack lists them: index and name,
// an integer menu's value for its name.
std::vector<std::pair<std::int64_t, std::string>> menuItems(const FakeControl& c) {
    // A control that is no menu offers nothing and gives an empty list, so the result can be
    // compared for controls of every type. The lookups with at() rely on the parser, which stores
    // a text for each offered index, and a number as well in an integer menu.
    std::vector<std::pair<std::int64_t, std::string>> items;
    for (const std::int64_t index : c.offered)
        items.emplace_back(index, c.type == V4L2_CTRL_TYPE_INTEGER_MENU ? std::to_string(c.menuValues.at(index))
                                                                        : c.texts.at(index));
    return items;
}

// ---- reading a listing

struct LineCase {
    const char* line;
    std::uint32_t type;
    // The cases below are filled in by position, so a change of order here silently changes what
    // they expect.
    std::int64_t min, max, step, defaultValue, value;
    std::uint32_t flags;
};

TEST(ControlListing, ReadsEveryKindOfControlLine) {
    // Several cases pin down what is easily lost. The menu's default of 3 lies above its maximum
    // of 2 and must be kept as printed. The value 8589934593 is 2^33 + 1 and would not survive 32
    // bits. The bool, the button and the bitmask print fewer fields than the model holds, and the
    // 0x1000 flag is read both by name and as a number.
    const LineCase cases[] = {
        {"                     brightness 0x00980900 (int)    : min=-64 max=64 step=1 default=0 value=12",
         V4L2_CTRL_TYPE_INTEGER, -64, 64, 1, 0, 12, 0},
        {"        white_balance_automatic 0x0098090c (bool)   : default=1 value=0 flags=update", V4L2_CTRL_TYPE_BOOLEAN,
         0, 1, 1, 1, 0, V4L2_CTRL_FLAG_UPDATE},
        {"           power_line_frequency 0x00980918 (menu)   : min=0 max=2 default=3 value=1 (50 Hz)",
         V4L2_CTRL_TYPE_MENU, 0, 2, 1, 3, 1, 0},
        {"                 link_frequency 0x009f0901 (intmenu): min=0 max=0 default=0 value=0 (402000000 0x17f60880) "
         "flags=read-only",
         V4L2_CTRL_TYPE_INTEGER_MENU, 0, 0, 1, 0, 0, V4L2_CTRL_FLAG_READ_ONLY},
        {"               do_white_balance 0x0098090d (button) : flags=write-only, execute-on-write",
         V4L2_CTRL_TYPE_BUTTON, 0, 0, 0, 0, 0, V4L2_CTRL_FLAG_WRITE_ONLY | V4L2_CTRL_FLAG_EXECUTE_ON_WRITE},
        {"                     pixel_rate 0x009f0902 (int64)  : min=1 max=2147483648000 step=1 default=100500000 "
         "value=8589934593 flags=read-only, volatile",
         V4L2_CTRL_TYPE_INTEGER64, 1, 2147483648000, 1, 100500000, 8589934593,
         V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_VOLATILE},
        {"                        3a_lock 0x009a091b (bitmask): max=0x00000007 default=0x00000002 value=5",
         V4L2_CTRL_TYPE_BITMASK, 0, 7, 0, 2, 5, 0},
        {"      white_balance_temperature 0x0098091a (int)    : min=2400 max=10000 step=100 default=4500 value=4500 "
         "flags=inactive, has-min-max",
         V4L2_CTRL_TYPE_INTEGER, 2400, 10000, 100, 4500, 4500, V4L2_CTRL_FLAG_INACTIVE | 0x1000},
        {"                     brightness 0x00980900 (int)    : min=0 max=255 step=1 default=128 value=128 "
         "flags=slider, 0x00001000",
         V4L2_CTRL_TYPE_INTEGER, 0, 255, 1, 128, 128, V4L2_CTRL_FLAG_SLIDER | 0x1000},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ControlListing listing = parseControlListing(c.line);
        EXPECT_EQ(listing.problems, std::vector<std::string>{});
        // Fatal, because front() below must not be called on an empty vector.
        ASSERT_EQ(listing.controls.size(), 1u);
        const FakeControl& got = listing.controls.front();
        EXPECT_EQ(got.type, c.type);
        // Compared as one list, so that a failure shows all five numbers side by side.
        EXPECT_EQ(std::vector<std::int64_t>({got.min, got.max, got.step, got.defaultValue, got.value}),
                  std::vector<std::int64_t>({c.min, c.max, c.step, c.defaultValue, c.value}));
        EXPECT_EQ(got.flags, c.flags);
        // Checks the way there and back: the model holds a name made from the printed one, and
        // v4l2CtlName has to recover the printed one from it.
        EXPECT_EQ(v4l2CtlName(got.name), listing.printedNames.at(got.id)) << got.name;
    }
    // A text control has no default and quotes its value. The comma and the spaces inside the
    // quotes belong to the text and must not end it.
    const ControlListing text = parseControlListing(
        "  station 0x0a046d11 (str)    : min=0 max=32 step=1 value='Front desk, left' flags=has-payload");
    ASSERT_EQ(text.controls.size(), 1u);
    EXPECT_EQ(text.controls[0].text, "Front desk, left");
    EXPECT_EQ(text.controls[0].max, 32);
}

TEST(ControlListing, ReadsMenuItemsWithTheirHolesAndIntegerValues) {
    // The items come indented by tabs, by spaces and not at all, since it is the open menu and not
    // the indent that makes a line an item. The blank line after the header must not lose the
    // header either.
    const ControlListing listing = parseControlListing("Camera Controls\n\n"
                                                       "  auto_exposure 0x009a0901 (menu)   : min=0 max=3 default=3 "
                                                       "value=3 (Aperture Priority Mode)\n"
                                                       "\t\t\t\t1: Manual Mode\n"
                                                       "\t\t\t\t3: Aperture Priority Mode\n"
                                                       "  auto_exposure_bias 0x009a0913 (intmenu): min=0 max=2 "
                                                       "default=1 value=1 (0 0x0)\n"
                                                       "                                0: -500 (0xfffffffffffffe0c)\n"
                                                       "                                1: 0 (0x0)\n"
                                                       "2: 500 (0x1f4)\n");
    EXPECT_EQ(listing.problems, std::vector<std::string>{});
    EXPECT_EQ(listing.classNames, (std::map<std::uint32_t, std::string>{{V4L2_CTRL_CLASS_CAMERA, "Camera Controls"}}));
    const FakeControl& exposure = control(listing, V4L2_CID_EXPOSURE_AUTO);
    // The range runs from 0 to 3, but 0 and 2 are not printed and so must not be offered.
    EXPECT_EQ(exposure.offered, (std::set<std::int64_t>{1, 3}));
    EXPECT_EQ(exposure.texts.at(3), "Aperture Priority Mode");
    const FakeControl& bias = control(listing, V4L2_CID_AUTO_EXPOSURE_BIAS);
    EXPECT_EQ(bias.menuValues, (std::map<std::int64_t, std::int64_t>{{0, -500}, {1, 0}, {2, 500}}));
}

// An inactive control whose AUTO master is listed becomes its slave, as the
// driver makes it; one the listing cannot explain keeps its flag.
TEST(ControlListing, TiesInactiveControlsToTheirAutoMasters) {
    // Four cases in one camera: a temperature whose AUTO switch explains its flag, an exposure
    // that is active because its master is at manual, a control that governors() has no entry for,
    // and a focus whose master is not listed.
    const ControlListing listing = parseControlListing(
        "  white_balance_automatic 0x0098090c (bool)   : default=1 value=1\n"
        "  white_balance_temperature 0x0098091a (int)    : min=2800 max=6500 step=1 default=4600 value=4600 "
        "flags=inactive\n"
        "  auto_exposure 0x009a0901 (menu)   : min=0 max=3 default=3 value=1 (Manual Mode)\n"
        "\t\t\t\t1: Manual Mode\n\t\t\t\t3: Aperture Priority Mode\n"
        "  exposure_time_absolute 0x009a0902 (int)    : min=3 max=2047 step=1 default=250 value=250\n"
        "  red_component_balance 0x009a0ce8 (int)    : min=0 max=8191 step=1 default=512 value=512 flags=inactive\n"
        "  focus_absolute 0x009a090a (int)    : min=0 max=250 step=5 default=0 value=0 flags=inactive\n");
    EXPECT_EQ(listing.problems, std::vector<std::string>{});
    FakeCamera camera;
    applyControlListing(camera, listing);
    const FakeControl& temperature = camera.controls.at(V4L2_CID_WHITE_BALANCE_TEMPERATURE);
    EXPECT_EQ(temperature.master, std::uint32_t{V4L2_CID_AUTO_WHITE_BALANCE});
    // The flag is gone from the model, yet the camera must still report the control inactive, now
    // worked out from the master's value of 1.
    EXPECT_EQ(temperature.flags & V4L2_CTRL_FLAG_INACTIVE, 0u);
    EXPECT_TRUE(camera.inactive(temperature));
    const FakeControl& exposure = camera.controls.at(V4L2_CID_EXPOSURE_ABSOLUTE);
    EXPECT_EQ(exposure.master, std::uint32_t{V4L2_CID_EXPOSURE_AUTO}) << "an active slave is tied as well";
    EXPECT_FALSE(camera.inactive(exposure));
    // With no master to explain it, the flag itself has to stay, or the control would turn active.
    EXPECT_EQ(camera.controls.at(0x009a0ce8).flags, std::uint32_t{V4L2_CTRL_FLAG_INACTIVE});
    EXPECT_EQ(camera.controls.at(V4L2_CID_FOCUS_ABSOLUTE).flags, std::uint32_t{V4L2_CTRL_FLAG_INACTIVE})
        << "its master is not in the listing";

    // 0 is the one value in the temperature's manualWhen, so writing it to the switch must free
    // the control.
    std::int64_t manual = 0;
    EXPECT_EQ(camera.write(V4L2_CID_AUTO_WHITE_BALANCE, manual, nullptr), 0);
    EXPECT_FALSE(camera.inactive(camera.controls.at(V4L2_CID_WHITE_BALANCE_TEMPERATURE)));
}

TEST(ControlListing, NamesWhatItCannotModel) {
    // Each line fails in its own way: an unknown type, an item with no open menu, an unknown flag,
    // a missing range and an error message in place of a control.
    const ControlListing listing = parseControlListing(
        "   region_of_interest_rectangle 0x009a1901 (unknown): type=107 value=unsupported payload type\n"
        "0: Disabled\n"
        "  brightness 0x00980900 (int)    : min=0 max=255 step=1 default=128 value=1 flags=sparkly\n"
        "  gamma 0x00980910 (int)    : default=2 value=2\n"
        "error 6 getting ctrl Exposure\n");
    // One problem for each line: gamma lacks min, max and step, but that is reported once. The
    // check is fatal because the lines below index the list.
    ASSERT_EQ(listing.problems.size(), 5u);
    EXPECT_NE(listing.problems[0].find("\"unknown\" cannot be modelled"), std::string::npos) << listing.problems[0];
    EXPECT_NE(listing.problems[1].find("without its menu"), std::string::npos) << listing.problems[1];
    EXPECT_NE(listing.problems[2].find("sparkly"), std::string::npos) << listing.problems[2];
    EXPECT_NE(listing.problems[3].find("without its range"), std::string::npos) << listing.problems[3];
    EXPECT_NE(listing.problems[4].find("not understood: error 6"), std::string::npos) << listing.problems[4];
    EXPECT_NE(readControlListing(kListings / "no-such-camera.txt").problems, std::vector<std::string>{});
}

TEST(ControlListing, NormalisingKeepsWhatTheControlsAreAndDropsHowAVersionPrintsThem) {
    // The two texts differ in the comment, the blank lines, the padding, the item name "(60 Hz)"
    // and the way the 0x1000 flag is written, and in nothing else.
    EXPECT_EQ(normalisedControlListing("# source: x\n\nUser Controls\n\n"
                                       "   power_line_frequency 0x00980918 (menu)   : min=0 max=2 default=2 value=2 "
                                       "(60 Hz) flags=has-min-max\n\t\t\t\t0: Disabled\n"),
              normalisedControlListing("User Controls\n"
                                       "power_line_frequency 0x00980918 (menu) : min=0 max=2 default=2 value=2 "
                                       "flags=0x00001000\n  0: Disabled\n"));
    EXPECT_EQ(normalisedControlListing("do_white_balance 0x0098090d (button) : value=0 flags=write-only\n"),
              normalisedControlListing("do_white_balance 0x0098090d (button) : flags=write-only\n"));
    // The counter-check: two listings that differ only in a value must stay different, or the
    // comparison with v4l2-ctl's output would prove nothing.
    EXPECT_NE(normalisedControlListing("brightness 0x00980900 (int) : min=0 max=2 step=1 default=1 value=1\n"),
              normalisedControlListing("brightness 0x00980900 (int) : min=0 max=2 step=1 default=1 value=2\n"));
}

// ---- the shipped listings

class ShippedListing : public ::testing::TestWithParam<std::string> {};

TEST_P(ShippedListing, ReadsWithoutProblemsAndNamesItsSource) {
    const std::string text = fileText(kListings / GetParam());
    // rfind with position 0 looks at the start of the text only, so this asks whether the text
    // begins with the words.
    EXPECT_EQ(text.rfind("# source: ", 0), 0u) << "the first line names where the listing comes from";
    const ControlListing listing = parseControlListing(text);
    EXPECT_EQ(listing.problems, std::vector<std::string>{});
    // A file of comments alone has no problems either, so the controls are asked for separately.
    EXPECT_FALSE(listing.controls.empty());
}

// Together the listings hold the kinds of controls that trip up a program.
TEST(ShippedListings, HoldEveryAwkwardKindOfControl) {
    // The kinds found in all files are pooled and compared as a whole at the end. Removing the
    // last listing with one of these kinds fails the test, which keeps the tests run on each
    // listing from losing that case unnoticed.
    std::set<std::string> kinds;
    for (const std::string& file : listingFiles(kListings)) {
        for (const FakeControl& c : readControlListing(kListings / file).controls) {
            const bool menu = c.type == V4L2_CTRL_TYPE_MENU || c.type == V4L2_CTRL_TYPE_INTEGER_MENU;
            // For example a default of 3 in a menu that runs from 0 to 2.
            if (menu && (c.defaultValue < c.min || c.defaultValue > c.max))
                kinds.insert("menu default outside its range");
            // A range from 0 to 3 has room for 3 - 0 + 1 = 4 items; with two offered, there are
            // holes. The cast keeps the comparison signed.
            if (menu && static_cast<std::int64_t>(c.offered.size()) < c.max - c.min + 1)
                kinds.insert("menu with holes");
            if (c.type == V4L2_CTRL_TYPE_INTEGER_MENU)
                kinds.insert("integer menu");
            if (c.type == V4L2_CTRL_TYPE_BUTTON)
                kinds.insert("button");
            if (c.flags & V4L2_CTRL_FLAG_READ_ONLY)
                kinds.insert("read-only");
            // linkToMasters clears the flag of a control it ties to a master, so looking at the
            // flag alone would miss those.
            if ((c.flags & V4L2_CTRL_FLAG_INACTIVE) || c.master != 0)
                kinds.insert("inactive");
            if (c.type == V4L2_CTRL_TYPE_INTEGER64)
                kinds.insert("64-bit");
        }
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"menu default outside its range", "menu with holes", "integer menu",
                                            "button", "read-only", "inactive", "64-bit"}));
}

// The real v4l2-ctl, through the real open()/ioctl() path, prints the
// controls of the webcam built from a listing as the listing shows them.
TEST_P(ShippedListing, V4l2CtlPrintsTheListingBack) {
    // The checks that need the emulated device begin this way; those that only read text run
    // everywhere.
    if (const std::string why = whyNoEmulatedCamera(); !why.empty())
        GTEST_SKIP() << why;
    const std::string text = fileText(kListings / GetParam());
    // The webcam is a local that has to outlive the run of v4l2-ctl below. Flags are put to the
    // test here too: an "inactive" that linkToMasters turned into a link must show up again in the
    // output.
    UmockdevWebcam webcam(parseControlListing(text));
    ASSERT_EQ(webcam.error(), "");
    const ProcessResult run = runProcess(kV4l2Ctl, {"--device=/dev/video0", "--list-ctrls-menus"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Both sides are normalised because the installed v4l2-ctl may be another version than the one
    // that printed the listing.
    EXPECT_EQ(normalisedControlListing(run.out), normalisedControlListing(text)) << run.out;
}

// What v4l2-ctl prints of the canned webcam reads back into the same
// webcam: the listing of one camera serves for another.
TEST(ControlListing, TheCannedWebcamsListingRebuildsIt) {
    if (const std::string why = whyNoEmulatedCamera(); !why.empty())
        GTEST_SKIP() << why;
    std::string first;
    {
        // The block ends this webcam before the rebuilt one starts. Both are read as /dev/video0,
        // so they must not exist at the same time.
        UmockdevWebcam canned;
        ASSERT_EQ(canned.error(), "");
        const ProcessResult run = runProcess(kV4l2Ctl, {"--device=/dev/video0", "--list-ctrls-menus"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        first = run.out;
    }
    const ControlListing listing = parseControlListing(first);
    // Checked before rebuilding, so that a line the parser did not understand shows up here and
    // not as a difference in the second printing.
    EXPECT_EQ(listing.problems, std::vector<std::string>{});
    EXPECT_EQ(listing.controls.size(), 14u);
    UmockdevWebcam rebuilt(listing);
    ASSERT_EQ(rebuilt.error(), "");
    const ProcessResult again = runProcess(kV4l2Ctl, {"--device=/dev/video0", "--list-ctrls-menus"});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // No normalising here: the same v4l2-ctl printed both texts, so even the padding must agree.
    EXPECT_EQ(again.out, first) << "printed alike to the blank";
}

// The camera stack, through the same ioctls, describes every control
// v4l2-ctl prints as v4l2-ctl prints it: type, range, menu items (holes left
// out), read-only, write-only and inactive.
TEST_P(ShippedListing, TheStackDescribesEveryControlAsV4l2CtlPrintsIt) {
    if (const std::string why = whyNoEmulatedCamera(); !why.empty())
        GTEST_SKIP() << why;
    UmockdevWebcam webcam(readControlListing(kListings / GetParam()));
    ASSERT_EQ(webcam.error(), "");
    // The reference is what v4l2-ctl prints of this very webcam and not the listing file, so both
    // readers describe the same device.
    const ProcessResult run = runProcess(kV4l2Ctl, {"--device=/dev/video0", "--list-ctrls-menus"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ControlListing printed = parseControlListing(run.out);
    ASSERT_EQ(printed.problems, std::vector<std::string>{});

    CameraControl facade([] { return std::make_unique<V4l2CameraStack>(std::make_shared<SystemNodeSource>()); });
    facade.initCameraList();
    // With exactly one camera, index 0 below can only be the emulated one.
    ASSERT_EQ(facade.cameraCount(), 1) << "the camera is listed";
    const auto listed = facade.listControls(0);
    // Fatal, because the result is dereferenced next.
    ASSERT_TRUE(listed.ok());
    std::map<std::uint32_t, DeviceControl> byId;
    for (const DeviceControl& c : *listed)
        byId[c.id] = c;
    // Equal counts, together with each printed id being found below, mean that the stack lists
    // neither more controls nor fewer.
    EXPECT_EQ(byId.size(), printed.controls.size());
    for (const FakeControl& expected : printed.controls) {
        const std::string name = printed.printedNames.at(expected.id);
        SCOPED_TRACE(name);
        // Fatal, so that at() below does not throw for a control the stack left out.
        ASSERT_EQ(byId.count(expected.id), 1u);
        const DeviceControl& got = byId.at(expected.id);
        // The stack gives a control's name in the driver's form, so it is converted before it is
        // compared with the printed one.
        EXPECT_EQ(v4l2CtlName(got.name), name);
        EXPECT_EQ(got.type, deviceControlType(expected.type));
        // Ranges are compared only where v4l2-ctl prints them. It prints none for buttons and
        // bools and only the maximum for a bitmask; the other numbers in expected are the parser's
        // own fill-ins and say nothing about the device.
        if (expected.type != V4L2_CTRL_TYPE_BUTTON && expected.type != V4L2_CTRL_TYPE_BOOLEAN) {
            EXPECT_EQ(got.max, expected.max);
            if (expected.type != V4L2_CTRL_TYPE_BITMASK) {
                EXPECT_EQ(got.min, expected.min);
            }
        }
        // The step of a menu, a bool, a bitmask or a button is likewise filled in by the parser,
        // so it is left out here.
        if (expected.type == V4L2_CTRL_TYPE_INTEGER || expected.type == V4L2_CTRL_TYPE_INTEGER64) {
            EXPECT_EQ(got.step, expected.step);
        }
        EXPECT_EQ(got.menu, menuItems(expected));
        // These are the flags as printed. expected.flags would not do, since linkToMasters has
        // cleared "inactive" there for controls with a listed master.
        const std::uint32_t flags = printed.printedFlags.at(expected.id);
        EXPECT_EQ(got.readOnly, (flags & V4L2_CTRL_FLAG_READ_ONLY) != 0);
        EXPECT_EQ(got.writeOnly, (flags & V4L2_CTRL_FLAG_WRITE_ONLY) != 0);
        EXPECT_EQ(got.inactive, (flags & V4L2_CTRL_FLAG_INACTIVE) != 0);
        // For a write-only control the parser put the default in place of a value, and a text's
        // value is not in this number, so neither can be compared.
        if (!(expected.flags & V4L2_CTRL_FLAG_WRITE_ONLY) && expected.type != V4L2_CTRL_TYPE_STRING) {
            EXPECT_EQ(got.value, expected.value);
        }
    }
}

// Each listing file becomes one parameter, named after the file so that a failure points to the
// camera. Without any .txt file these tests would have no cases, and HoldEveryAwkwardKindOfControl
// would fail for want of kinds.
INSTANTIATE_TEST_SUITE_P(Cameras, ShippedListing, ::testing::ValuesIn(listingFiles(kListings)),
                         [](const auto& test) { return listingTestName(test.param); });

} // namespace
} // namespace tavelo::test

int main(int argc, char** argv) {
    // Comes first because a preload library takes effect only when a program starts, and because
    // InitGoogleTest removes its own flags from argv, which the restarted program still needs.
    tavelo::test::restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
