// The stable device path of a video node: from udev, or computed from sysfs.

#include "TempDir.h"

#include "camera/v4l2/DeviceIdentity.h"
#include "camera/v4l2/SystemNodeSource.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavelo::test {
namespace {

namespace fs = std::filesystem;

// The path with the USB revision is preferred when both are there, and the plain one serves
// otherwise. The number passed in becomes the index at the end.
TEST(DeviceIdentity, UdevPathWithUsbRevisionComesFirst) {
    EXPECT_EQ(identityFromUdev({{"ID_PATH", "pci-0000:00:14.0-usb-0:1:1.0"},
                                {"ID_PATH_WITH_USB_REVISION", "pci-0000:00:14.0-usbv3-0:1:1.0"}},
                               0),
              "pci-0000:00:14.0-usbv3-0:1:1.0-video-index0");
    EXPECT_EQ(identityFromUdev({{"ID_PATH", "pci-0000:00:14.0-usb-0:1:1.0"}}, 1),
              "pci-0000:00:14.0-usb-0:1:1.0-video-index1");
    // Properties without a path give no identity, which leaves room for the computation from
    // sysfs.
    EXPECT_EQ(identityFromUdev({{"DEVNAME", "/dev/video0"}}, 0), std::nullopt);
}

struct SysfsCase {
    const char* path;
    const char* expected;
};

TEST(DeviceIdentity, ComputedFromTheSysfsPath) {
    // Answers in place of sysfs files: only the two root hubs have a version, and other requests
    // get an empty text. The leading blank and the newline have to be trimmed, and just the major
    // number is used, so " 3.10" gives usbv3.
    const auto attributes = [](const std::string& dir, const std::string& name) -> std::string {
        if (name != "version")
            return {};
        if (dir.ends_with("/usb1"))
            return " 2.00\n";
        if (dir.ends_with("/usb2"))
            return " 3.10\n";
        return {};
    };
    // In the first row 1-2:1.0 becomes 0:2:1.0: the bus number gives way to 0, while port,
    // configuration and interface stay. Without the revision taken from the root hub, the first
    // two rows would share one identity.
    const SysfsCase cases[] = {
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/video4linux/video0",
         "pci-0000:00:14.0-usbv2-0:2:1.0-video-index0"},
        // The same port number on the USB 3 root hub of the same controller.
        {"/sys/devices/pci0000:00/0000:00:14.0/usb2/2-2/2-2:1.0/video4linux/video0",
         "pci-0000:00:14.0-usbv3-0:2:1.0-video-index0"},
        // Behind a hub.
        {"/sys/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1.4/1-1.4:1.2/video4linux/video4",
         "pci-0000:00:14.0-usbv2-0:1.4:1.2-video-index0"},
        {"/sys/devices/platform/soc/xhci-hcd.0/usb1/1-1/1-1:1.0/video4linux/video0",
         "platform-soc-usbv2-0:1:1.0-video-index0"},
        // An integrated camera on the PCI bus.
        {"/sys/devices/pci0000:00/0000:00:05.0/video4linux/video0", "pci-0000:00:05.0-video-index0"},
    };
    // The index is passed as 0 for each row, so video4 also ends in index0; the node number plays
    // no part in it.
    for (const auto& c : cases)
        EXPECT_EQ(identityFromSysfs(c.path, 0, attributes), c.expected) << c.path;
}

// A small sysfs tree: a USB camera with its metadata twin, node numbers
// beyond nine, no udev.
class SysfsTree : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path usb = dir.path() / "sys/devices/pci0000:00/0000:00:14.0/usb1/1-3";
        fs::create_directories(usb / "1-3:1.0/video4linux");
        // The version sits at the root hub, not at the camera, because that is where the identity
        // gets its USB revision.
        writeFile(dir.path() / "sys/devices/pci0000:00/0000:00:14.0/usb1/version", " 2.00\n");
        writeFile(usb / "idVendor", "046d\n");
        writeFile(usb / "idProduct", "0825\n");
        writeFile(usb / "manufacturer", "Logitech\n");
        writeFile(usb / "product", "HD Webcam C270\n");
        // The class folder has to exist before addNode() puts its links there.
        fs::create_directories(dir.path() / "sys/class/video4linux");
        // The higher number gets index 0 and the lower one index 1, so code that confuses number
        // and index fails the tests below.
        addNode(usb / "1-3:1.0/video4linux", "video10", 0);
        addNode(usb / "1-3:1.0/video4linux", "video2", 1);
    }

    // As in real sysfs, the node's folder lies below its device and the class folder holds only a
    // link to it. The USB attributes are found by following that link upwards.
    void addNode(const fs::path& parent, const std::string& name, int index) {
        fs::create_directories(parent / name);
        writeFile(parent / name / "name", "HD Webcam C270\n");
        writeFile(parent / name / "index", std::to_string(index) + "\n");
        fs::create_directory_symlink(parent / name, dir.path() / "sys/class/video4linux" / name);
    }

    TempDir dir;
};

TEST_F(SysfsTree, NodesInNumberOrderWithIdentityFromSysfs) {
    // The first argument is put before the sysfs paths, and the empty lookup means that there is
    // no udev to ask. Device names such as /dev/video2 stay without that prefix.
    SystemNodeSource source(dir.path().string(), UdevLookup{});
    const auto nodes = source.nodes();
    ASSERT_EQ(nodes.size(), 2u);
    // Sorted as text, video10 would come first; the order has to follow the number.
    EXPECT_EQ(nodes[0].sysName, "video2");
    EXPECT_EQ(nodes[1].sysName, "video10");
    EXPECT_EQ(nodes[0].devnode, "/dev/video2");
    EXPECT_EQ(nodes[0].index, 1);
    EXPECT_EQ(nodes[1].devicePath, "pci-0000:00:14.0-usbv2-0:3:1.0-video-index0");
    EXPECT_EQ(nodes[0].devicePath, "pci-0000:00:14.0-usbv2-0:3:1.0-video-index1");
    EXPECT_TRUE(nodes[1].usb);
    EXPECT_EQ(nodes[1].vendorId, "046d");
    EXPECT_EQ(nodes[1].product, "HD Webcam C270");
    EXPECT_EQ(nodes[1].name, "HD Webcam C270");
}

TEST_F(SysfsTree, UdevPropertiesWinWhereUdevHasThem) {
    SystemNodeSource source(dir.path().string(), [](const std::string& name) -> std::optional<UdevProperties> {
        // The two nodes get different answers to show that the choice is made node by node: video2
        // has no path property and falls back to sysfs with usbv2, while video10 keeps udev's
        // path, which has no revision.
        if (name != "video10")
            return UdevProperties{{"DEVNAME", "/dev/video2"}}; // udev without its database
        return UdevProperties{{"ID_PATH", "pci-0000:00:14.0-usb-0:3:1.0"},
                              {"DEVNAME", "/dev/video10"},
                              {"ID_V4L_CAPABILITIES", ":capture:"}};
    });
    const auto nodes = source.nodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[1].devicePath, "pci-0000:00:14.0-usb-0:3:1.0-video-index0");
    EXPECT_EQ(nodes[1].udevCapabilities, ":capture:");
    EXPECT_EQ(nodes[0].devicePath, "pci-0000:00:14.0-usbv2-0:3:1.0-video-index1");
}

TEST(SystemNodes, NoVideoClassMeansNoNodes) {
    // The folder is empty, so even sys/class is missing; that has to end in an empty list, not in
    // an exception.
    TempDir dir;
    SystemNodeSource source(dir.path().string(), UdevLookup{});
    EXPECT_TRUE(source.nodes().empty());
}

} // namespace
} // namespace tavelo::test
