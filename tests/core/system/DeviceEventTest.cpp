/*
 * Tests which device events can change the camera list, how a JSON file of simulated cameras turns
 * into such events, and which command lines take part in the single running instance. The first
 * two meet: the difference between two readings of the file has to come out as events that pass
 * the same filter as real ones. The command lines are checked by a table of their own.
 */
#include "TempDir.h"

#include "system/DeviceEvent.h"
#include "system/InstanceRole.h"
#include "system/SimCameraPresence.h"

#include <gtest/gtest.h>

namespace tavelo::test {
namespace {

using Action = DeviceEvent::Action;

// Path and name are fixed so that the trace test can spell out whole lines; action, subsystem and
// type are what the tests vary.
DeviceEvent event(Action action, std::string subsystem, std::string type = {}) {
    DeviceEvent e;
    e.action = action;
    e.subsystem = std::move(subsystem);
    e.deviceType = std::move(type);
    e.devicePath = "/devices/pci0000:00/usb1/1-1";
    e.name = "Some Device";
    return e;
}

// Both conditions are needed: the right subsystem with another action fails, and so does an
// arrival in another subsystem.
TEST(DeviceEvent, OnlyAVideoDeviceComingOrGoingChangesTheCameraList) {
    EXPECT_TRUE(isCameraChange(event(Action::Added, "video4linux")));
    EXPECT_TRUE(isCameraChange(event(Action::Removed, "video4linux")));
    EXPECT_FALSE(isCameraChange(event(Action::Other, "video4linux"))) << "change/bind events";
    EXPECT_FALSE(isCameraChange(event(Action::Added, "usb", "usb_device"))) << "the USB device of a camera, a mouse";
    EXPECT_FALSE(isCameraChange(event(Action::Removed, "usb", "usb_interface")));
    EXPECT_FALSE(isCameraChange(event(Action::Added, "block", "disk")));
}

TEST(DeviceEvent, TraceLinesNameTheChangeThePathTheTypeAndTheName) {
    const std::vector<std::string> inserted{
        "---------------> USB insert", "---------------> USB sDevString=/devices/pci0000:00/usb1/1-1",
        "---------------> USB sDevType=usb_device", "---------------> USB sFriendlyName=Some Device"};
    // Comparing the whole vector fixes the number, order and wording of the lines. For a removal
    // only the first line is pinned down.
    EXPECT_EQ(deviceTraceLines(event(Action::Added, "usb", "usb_device")), inserted);
    EXPECT_EQ(deviceTraceLines(event(Action::Removed, "usb", "usb_device")).front(), "---------------> USB remove");
    EXPECT_TRUE(deviceTraceLines(event(Action::Other, "usb", "usb_device")).empty());
}

TEST(SimCameraPresence, ReadsTheCamerasThatArePluggedIn) {
    TempDir dir;
    // A camera without a "present" key counts as plugged in, as C shows. An entry without a path
    // or of the wrong type is left out without spoiling the rest.
    writeFile(dir / "cams.json", R"({"cameras": [
        {"name": "A", "path": "usb#a", "present": true},
        {"name": "B", "path": "usb#b", "present": false},
        {"name": "C", "path": "usb#c"},
        {"name": "No path"},
        "not a camera"
    ]})");
    const auto present = readPresentSimCameras(dir / "cams.json");
    ASSERT_TRUE(present);
    EXPECT_EQ(*present, (std::vector<SimCameraEntry>{{"A", "usb#a"}, {"C", "usb#c"}}));

    writeFile(dir / "broken.json", R"({"cameras": [)");
    // No value is different from an empty list: taken as empty, a half-written file would look as
    // if the cameras had all been pulled out.
    EXPECT_EQ(readPresentSimCameras(dir / "broken.json"), std::nullopt) << "a reading to skip";
    EXPECT_EQ(readPresentSimCameras(dir / "missing.json"), std::nullopt);
}

TEST(SimCameraPresence, ChangesAreRemovalsThenArrivalsAsVideoDevices) {
    const std::vector<SimCameraEntry> before{{"A", "usb#a"}, {"B", "usb#b"}};
    // Cameras are matched by path, so the renamed B yields no event. A is gone and C is new, which
    // makes two changes.
    const std::vector<SimCameraEntry> after{{"B renamed", "usb#b"}, {"C", "usb#c"}};
    const auto changes = simPresenceChanges(before, after);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].action, Action::Removed);
    EXPECT_EQ(changes[0].name, "A");
    EXPECT_EQ(changes[1].action, Action::Added);
    EXPECT_EQ(changes[1].devicePath, "usb#c");
    for (const auto& change : changes)
        EXPECT_TRUE(isCameraChange(change));
    EXPECT_TRUE(simPresenceChanges(before, before).empty());
}

struct RoleCase {
    std::vector<std::string> args;
    // False for a run that stands on its own beside an instance already running.
    bool takesPart;
};

class InstanceRoleTable : public testing::TestWithParam<RoleCase> {};

TEST_P(InstanceRoleTable, ScriptRunsAndHelpRunOnTheirOwn) {
    const auto& c = GetParam();
    EXPECT_EQ(takesPartInSingleInstance(c.args), c.takesPart) << testing::PrintToString(c.args);
}

// The rows with -file show how far the check looks: as second argument after -trace it makes the
// run separate, but pushed to third place by -appdata it no longer counts. No arguments at all
// means taking part.
INSTANTIATE_TEST_SUITE_P(
    Arguments, InstanceRoleTable,
    testing::Values(RoleCase{{}, true}, RoleCase{{"-trace"}, true}, RoleCase{{"-appdata"}, true},
                    RoleCase{{"-trace", "-appdata"}, true}, RoleCase{{"-silent", "-file:/tmp/desk.ccs"}, false},
                    RoleCase{{"-file:/tmp/desk.ccs"}, false}, RoleCase{{"-trace", "-file:/tmp/desk.ccs"}, false},
                    RoleCase{{"-silent"}, false}, RoleCase{{"-help"}, false},
                    RoleCase{{"--help"}, false} /* contains "-help" */,
                    RoleCase{{"-Silent"}, true} /* switches are case-sensitive */,
                    RoleCase{{"-trace", "-appdata", "-file:/tmp/desk.ccs"}, true} /* only the first two count */));

} // namespace
} // namespace tavelo::test
