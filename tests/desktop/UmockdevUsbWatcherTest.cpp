// The watcher through a real libudev monitor: a umockdev testbed sends the
// uevents of a USB webcam and of its video device, as the kernel and udev
// would when the camera is plugged in and out. Runs only under umockdev's
// preload library; the test program restarts itself with it.

// Before Qt: GLib names a member "signals", which Qt defines as a keyword.
#if TAVELO_HAVE_UMOCKDEV
#include "UmockdevWebcam.h"

#include <umockdev.h>
#endif

#include "desktop/DeviceEventSource.h"
#include "desktop/UsbWatcher.h"
#include "desktop/udev/UdevDeviceEventSource.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <string>

namespace tavelo::test {

using Action = DeviceEvent::Action;

class UmockdevUsbWatcherTest : public QObject {
    Q_OBJECT

#if TAVELO_HAVE_UMOCKDEV
    UMockdevTestbed* m_testbed = nullptr;
#endif

private slots:
    void init() {
#if TAVELO_HAVE_UMOCKDEV
        if (!tavelo::test::umockdevPreloadActive())
            QSKIP("umockdev's preload library (libumockdev-preload.so.0, Debian package umockdev) is not active");
        m_testbed = umockdev_testbed_new();
        QVERIFY(m_testbed);
#else
        QSKIP("umockdev development files (Debian packages umockdev, libumockdev-dev) were not found when "
              "building; run tools/deps.sh test");
#endif
    }

    void cleanup() {
#if TAVELO_HAVE_UMOCKDEV
        if (m_testbed)
            g_object_unref(m_testbed);
        m_testbed = nullptr;
#endif
    }

    void aCameraPluggedInAndOutRefreshesOnceEachTime() {
#if TAVELO_HAVE_UMOCKDEV
        auto owned = std::make_unique<UdevDeviceEventSource>();
        UdevDeviceEventSource* source = owned.get();
        QVERIFY2(source->isActive(), source->errorText().c_str());
        std::vector<std::unique_ptr<DeviceEventSource>> sources;
        sources.push_back(std::move(owned));
        UsbWatcher watcher(std::move(sources));
        QSignalSpy refreshes(&watcher, &UsbWatcher::refreshRequested);
        QSignalSpy changes(&watcher, &UsbWatcher::deviceChanged);

        // The USB device comes first: traced and reported, no refresh yet.
        gchar* usb = umockdev_testbed_add_device(m_testbed, "usb", "1-1", nullptr,
                                                 // attributes
                                                 "idVendor", "046d", "idProduct", "0825", "product",
                                                 "Tavelo Test Webcam", nullptr,
                                                 // properties
                                                 "DEVTYPE", "usb_device", "ID_MODEL", "Tavelo_Test_Webcam", nullptr);
        QVERIFY(usb);
        umockdev_testbed_uevent(m_testbed, usb, "add");
        QVERIFY(changes.wait(5000));
        auto first = changes.last().at(0).value<DeviceEvent>();
        QCOMPARE(first.subsystem, std::string("usb"));
        QVERIFY(first.action == Action::Added);
        QCOMPARE(first.deviceType, std::string("usb_device"));
        QTest::qWait(300);
        QCOMPARE(refreshes.count(), 0);

        // Then its video device, once udev has made the node.
        gchar* video =
            umockdev_testbed_add_device(m_testbed, "video4linux", "video0", usb,
                                        // attributes
                                        "name", "Tavelo Test Webcam", "index", "0", nullptr,
                                        // properties
                                        "DEVNAME", "/dev/video0", "ID_V4L_PRODUCT", "Tavelo Test Webcam", nullptr);
        QVERIFY(video);
        umockdev_testbed_uevent(m_testbed, video, "add");
        QVERIFY(refreshes.wait(5000));
        QTest::qWait(300);
        QCOMPARE(refreshes.count(), 1);
        auto added = changes.last().at(0).value<DeviceEvent>();
        QCOMPARE(added.subsystem, std::string("video4linux"));
        QVERIFY(added.action == Action::Added);
        QCOMPARE(added.name, std::string("Tavelo Test Webcam"));

        // Unplugged: the video device goes, then the USB device.
        umockdev_testbed_uevent(m_testbed, video, "remove");
        umockdev_testbed_uevent(m_testbed, usb, "remove");
        QVERIFY(refreshes.wait(5000));
        QTest::qWait(300);
        QCOMPARE(refreshes.count(), 2);
        QVERIFY(changes.last().at(0).value<DeviceEvent>().action == Action::Removed);

        // Other subsystems are filtered out by the monitor.
        const int before = changes.count();
        gchar* disk =
            umockdev_testbed_add_device(m_testbed, "block", "sdb", nullptr, nullptr, "DEVTYPE", "disk", nullptr);
        umockdev_testbed_uevent(m_testbed, disk, "add");
        QTest::qWait(300);
        QCOMPARE(changes.count(), before);
        g_free(disk);
        g_free(video);
        g_free(usb);
#endif
    }
};

} // namespace tavelo::test

// Restarts the program under umockdev's preload library, which must be
// loaded before anything else; AddressSanitizer is told to accept that.
int main(int argc, char** argv) {
#if TAVELO_HAVE_UMOCKDEV
    // Returns only when no restart happened: then the tests skip.
    tavelo::test::restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
#endif
    QCoreApplication app(argc, argv);
    tavelo::test::UmockdevUsbWatcherTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "UmockdevUsbWatcherTest.moc"
