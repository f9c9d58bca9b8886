#pragma once

// One USB webcam on a umockdev testbed, for tests that go through the real
// open() / ioctl() path: its capture node and metadata twin with USB parents
// in sysfs and udev properties, the ioctls served from the fake control
// model (FakeV4l2). Programs started by the test reach it when they run with
// umockdev's preload library and UMOCKDEV_DIR set to root(); the ioctls are
// served on umockdev's worker thread in the test's own process, which must
// itself run under the preload library (restartUnderUmockdevPreload).

#include "ControlListing.h"
#include "FakeV4l2.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

typedef struct _UMockdevTestbed UMockdevTestbed;
typedef struct _UMockdevIoctlBase UMockdevIoctlBase;

namespace tavelo::test {

// Whether umockdev's preload library is loaded into this process.
bool umockdevPreloadActive();

// Starts this program again under umockdev's preload library (which must be
// loaded before anything else) unless it already runs so; AddressSanitizer
// is told to accept that. Returns only when no restart happened.
void restartUnderUmockdevPreload(char** argv, const char* preloadLibrary);

class UmockdevWebcam {
public:
    static constexpr const char* kCard = "Tavelo Test Webcam";
    static constexpr const char* kIdPath = "pci-0000:00:14.0-usb-0:1:1.0";
    // The camera's device path as Tavelo names it.
    static std::string devicePath() { return std::string(kIdPath) + "-video-index0"; }

    // The ioctls and opens the emulated nodes served, by devnode.
    struct Traffic {
        std::map<std::string, std::map<unsigned long, long>> ioctls; // devnode -> request -> count
        std::map<std::string, long> opens;
        long ioctlCount() const;
        long openCount() const;
    };

    // udevPath: the nodes carry udev's ID_PATH; without it the device path
    // comes from sysfs. plugged: the camera is there from the start;
    // otherwise it comes with plugIn(). cameras: how many identical webcams
    // (the first on video0/video1, the second on video2/video3, each on its
    // own USB port).
    explicit UmockdevWebcam(bool udevPath = true, bool plugged = true, int cameras = 1);
    // A camera reported by a user, reproduced from its v4l2-ctl listing: the
    // webcam with the listing's controls (ControlListing.h) in place of the
    // canned ones.
    explicit UmockdevWebcam(const ControlListing& listing, bool udevPath = true, bool plugged = true);
    ~UmockdevWebcam();
    UmockdevWebcam(const UmockdevWebcam&) = delete;
    UmockdevWebcam& operator=(const UmockdevWebcam&) = delete;

    // Empty when the testbed is ready, otherwise what went wrong.
    const std::string& error() const { return m_error; }
    // The testbed's folder: UMOCKDEV_DIR of the programs that use the camera.
    std::string root() const;

    // Plugs the camera in: its devices appear, and the uevents the kernel
    // and udev send (USB device, interface, then the video nodes) reach the
    // programs watching. False, with error() saying why, when it failed.
    bool plugIn();

    // Every control write that reached the camera, in order.
    std::vector<FakeCamera::Write> writes();
    // A control's value as the camera holds it.
    std::int64_t value(std::uint32_t id);
    // The same of camera (0: the first).
    std::int64_t value(std::uint32_t id, int camera);
    // Gives the first camera one more control (before anything opens it).
    void addControl(FakeControl control);
    // The camera's device path as Tavelo names it (0: the first camera).
    static std::string devicePath(int camera);

    // The traffic since the last takeTraffic() (or since the start).
    Traffic takeTraffic();
    // Every read of the control answers this errno from now on (0: reads work again).
    void failReads(std::uint32_t id, int error);
    // Every camera back to its factory values; the writes are forgotten.
    void resetControls();
    // Every control at its default, where the camera accepts its default
    // (a menu's default outside its items leaves the factory value); the
    // writes are forgotten. A reported camera's factory values are the ones
    // its listing shows, which a user may have changed.
    void resetToDefaults();

private:
    struct IoctlServer;
    bool build();

    UMockdevTestbed* m_testbed = nullptr;
    UMockdevIoctlBase* m_handler = nullptr;
    std::unique_ptr<IoctlServer> m_server;
    std::string m_error;
    bool m_udevPath = true;
    int m_cameras = 1;
    std::unique_ptr<ControlListing> m_listing; // the controls of a reported camera, if any
};

} // namespace tavelo::test
