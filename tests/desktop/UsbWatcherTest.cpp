// The device-change watcher against injected events, the simulated cameras'
// file and the real udev monitor (which has no events to deliver here).

#include "FakeDeviceEventSource.h"
#include "QtTestMain.h"
#include "SimFile.h"

#include "desktop/DeviceEventSource.h"
#include "desktop/SimDeviceEventSource.h"
#include "desktop/UsbWatcher.h"
#include "desktop/udev/UdevDeviceEventSource.h"
#include "system/ProgramArgs.h"
#include "system/Trace.h"

#include <QSignalSpy>
#include <QTest>

#include <cstdlib>

namespace tavelo::test {

using Action = DeviceEvent::Action;

// Long enough that a refresh due 100 ms after an event has surely come.
constexpr int kSettleMs = 400;

// Feeds device events to a UsbWatcher and counts its two outputs: deviceChanged, sent for each
// insert or removal, and refreshRequested, sent once after a delay when video devices came or
// went. Most tests inject events by hand through Rig; the later ones use the simulated cameras'
// file and the real udev monitor. Where a refresh is expected, a test waits for the signal; where
// none may come, it lets kSettleMs pass first, since the delay would otherwise hide a late one.
class UsbWatcherTest : public QObject {
    Q_OBJECT

    // A watcher on one fake source; the source stays owned by the watcher.
    struct Rig {
        // Borrowed: it points into the watcher's list of sources and is valid only while the
        // watcher lives.
        FakeDeviceEventSource* source = nullptr;
        std::unique_ptr<UsbWatcher> watcher;
        // The spies are declared after the watcher, so they are destroyed before the object they
        // observe.
        std::unique_ptr<QSignalSpy> refreshes;
        std::unique_ptr<QSignalSpy> changes;
        Rig() {
            auto fake = std::make_unique<FakeDeviceEventSource>();
            // Must be read before the move below, which leaves fake null.
            source = fake.get();
            std::vector<std::unique_ptr<DeviceEventSource>> sources;
            sources.push_back(std::move(fake));
            watcher = std::make_unique<UsbWatcher>(std::move(sources));
            refreshes = std::make_unique<QSignalSpy>(watcher.get(), &UsbWatcher::refreshRequested);
            changes = std::make_unique<QSignalSpy>(watcher.get(), &UsbWatcher::deviceChanged);
        }
    };

private slots:
    void aBurstOfCameraChangesRefreshesOnce() {
        Rig rig;
        QVERIFY(rig.watcher->isWatching());
        rig.source->inject(FakeDeviceEventSource::video(Action::Added, "Cam", 0));
        rig.source->inject(FakeDeviceEventSource::video(Action::Added, "Cam", 1)); // its metadata node
        rig.source->inject(FakeDeviceEventSource::usb(Action::Added, "usb_device", "Cam"));
        QVERIFY(rig.watcher->refreshPending());
        QCOMPARE(rig.refreshes->count(), 0); // not at once: after the delay
        QVERIFY(rig.refreshes->wait(5000));
        // wait() returns at the first refresh; the extra time would let a second one show up.
        // Three events thus give three changes but one refresh.
        QTest::qWait(kSettleMs);
        QCOMPARE(rig.refreshes->count(), 1);
        QCOMPARE(rig.changes->count(), 3);
        QVERIFY(!rig.watcher->refreshPending());
    }

    void aRemovedCameraRefreshesToo() {
        Rig rig;
        rig.source->inject(FakeDeviceEventSource::video(Action::Removed));
        QVERIFY(rig.refreshes->wait(5000));
        QTest::qWait(kSettleMs);
        QCOMPARE(rig.refreshes->count(), 1);
    }

    void separateBurstsRefreshSeparately() {
        Rig rig;
        rig.source->inject(FakeDeviceEventSource::video(Action::Added));
        QVERIFY(rig.refreshes->wait(5000));
        // Sent only after the first refresh was seen, so it cannot join the first burst: 1 + 1 =
        // 2.
        rig.source->inject(FakeDeviceEventSource::video(Action::Removed));
        QVERIFY(rig.refreshes->wait(5000));
        QCOMPARE(rig.refreshes->count(), 2);
    }

    void otherUsbDevicesRefreshNothing() {
        Rig rig;
        // In the burst test a usb event came along with video ones; here they stand alone and must
        // not start the delay.
        rig.source->inject(FakeDeviceEventSource::usb(Action::Added, "usb_device", "Optical Mouse"));
        rig.source->inject(FakeDeviceEventSource::usb(Action::Added, "usb_interface", "Optical Mouse"));
        rig.source->inject(FakeDeviceEventSource::usb(Action::Removed, "usb_device", "Memory Stick"));
        QVERIFY(!rig.watcher->refreshPending());
        QTest::qWait(kSettleMs);
        QCOMPARE(rig.refreshes->count(), 0);
        QCOMPARE(rig.changes->count(), 3); // still reported and traced
    }

    void otherActionsAreNotChanges() {
        Rig rig;
        // Even a video device is ignored for such an action: unlike the mouse above, it is not
        // reported as a change either.
        rig.source->inject(FakeDeviceEventSource::video(Action::Other));
        QTest::qWait(kSettleMs);
        QCOMPARE(rig.refreshes->count(), 0);
        QCOMPARE(rig.changes->count(), 0);
    }

    void withTheOptionOffNothingIsRefreshed() {
        Rig rig;
        // The option governs the refresh only, so both events are still counted as changes below.
        rig.watcher->setRefreshEnabled(false);
        rig.source->inject(FakeDeviceEventSource::video(Action::Added));
        rig.source->inject(FakeDeviceEventSource::video(Action::Removed));
        QTest::qWait(kSettleMs);
        QCOMPARE(rig.refreshes->count(), 0);
        QCOMPARE(rig.changes->count(), 2);
    }

    void turningTheOptionOffDropsAWaitingRefresh() {
        Rig rig;
        rig.source->inject(FakeDeviceEventSource::video(Action::Added));
        // Comes while the refresh is still waiting, so it has to cancel the running delay and not
        // just ignore later events.
        rig.watcher->setRefreshEnabled(false);
        QTest::qWait(kSettleMs);
        QCOMPARE(rig.refreshes->count(), 0);
        // Switching off must not be final: a new camera event has to bring a refresh again.
        rig.watcher->setRefreshEnabled(true);
        rig.source->inject(FakeDeviceEventSource::video(Action::Added));
        QVERIFY(rig.refreshes->wait(5000));
    }

    void changesAreTracedWithTypeAndName() {
        std::vector<std::string> lines;
        // The sink holds lines by reference, so it must be taken out before lines goes out of
        // scope. emplace_back copies the text, as a string_view does not own it.
        setTraceSink([&](std::string_view line) { lines.emplace_back(line); });
        setProgramArgs(std::vector<std::string>{"-trace"});
        Rig rig;
        rig.watcher->setRefreshEnabled(false); // traced all the same
        rig.source->inject(FakeDeviceEventSource::usb(Action::Added, "usb_device", "Optical Mouse"));
        // The watcher stays the same while the arguments change, so "-trace" has to be looked up
        // at each event. The arguments are global to the process; clearing them also keeps tracing
        // out of the tests that follow.
        setProgramArgs(std::vector<std::string>{});
        rig.source->inject(FakeDeviceEventSource::usb(Action::Removed)); // no "-trace": no lines
        setTraceSink(nullptr);
        // One event gives four lines. The device path was not passed above; it is part of the
        // event that the fake's usb() builds.
        const std::vector<std::string> expected{
            "---------------> USB insert", "---------------> USB sDevString=/devices/pci0000:00/0000:00:14.0/usb1/1-2",
            "---------------> USB sDevType=usb_device", "---------------> USB sFriendlyName=Optical Mouse"};
        QCOMPARE(lines, expected);
    }

    void theLogLineNamesTheUsbEvent() {
        QCOMPARE(UsbWatcher::refreshLogLine(), QStringLiteral("Refreshed camera list due to detected USB event"));
    }

    // The simulated cameras: flipping "present" in their file is a camera
    // being plugged out or in.
    void simulatedCamerasComeAndGoWithTheirPresentFlag() {
        // Declared before the watcher, which owns the source, so the file object outlives the
        // object watching its path.
        SimFile sim;
        auto source = std::make_unique<SimDeviceEventSource>(sim.path());
        if (!source->isActive())
            QSKIP("this platform cannot watch files");
        SimDeviceEventSource* simSource = source.get();
        std::vector<std::unique_ptr<DeviceEventSource>> sources;
        sources.push_back(std::move(source));
        UsbWatcher watcher(std::move(sources));
        QSignalSpy refreshes(&watcher, &UsbWatcher::refreshRequested);
        // Spies on the source and not on the watcher, to see exactly what was read out of the
        // file; hence the pointer kept before the move.
        QSignalSpy changes(simSource, &DeviceEventSource::deviceChanged);

        sim.camera("Tavelo Demo Webcam")["present"] = false;
        sim.save();
        QVERIFY(refreshes.wait(5000));
        // Only the camera whose flag was flipped is reported, not the others in the file.
        QCOMPARE(changes.count(), 1);
        auto event = changes.at(0).at(0).value<DeviceEvent>();
        QVERIFY(event.action == Action::Removed);
        QCOMPARE(event.name, std::string("Tavelo Demo Webcam"));
        QCOMPARE(event.subsystem, std::string("video4linux"));

        // A value written back by the stack is no plug-in.
        sim.property("Tavelo Demo PTZ Pro", "Brightness")["value"] = 42;
        // The file does change here, so the source must compare the "present" flags and not take
        // every write for an event. Both counts stay at 1.
        sim.save();
        QTest::qWait(kSettleMs);
        QCOMPARE(changes.count(), 1);
        QCOMPARE(refreshes.count(), 1);

        sim.camera("Tavelo Demo Webcam")["present"] = true;
        sim.save();
        QVERIFY(refreshes.wait(5000));
        QCOMPARE(changes.count(), 2);
        QVERIFY(changes.at(1).at(0).value<DeviceEvent>().action == Action::Added);
    }

    void theSimulatedCamerasFileChoosesTheSource() {
        SimFile sim;
        // Kept so that a value set from outside can be put back at the end; the environment is
        // shared by the whole process.
        const QByteArray old = qgetenv("TAVELO_SIM_CAMERAS");
        qputenv("TAVELO_SIM_CAMERAS", sim.path().c_str());
        auto sources = createDeviceEventSources();
        QCOMPARE(sources.size(), std::size_t(1));
        // The cast gives null for any other class, so this checks which kind of source stands
        // behind the interface.
        QVERIFY(dynamic_cast<SimDeviceEventSource*>(sources.front().get()));
        qunsetenv("TAVELO_SIM_CAMERAS");
        // The choice is made at each call: without the variable, the same function now returns the
        // udev source.
        sources = createDeviceEventSources();
        QCOMPARE(sources.size(), std::size_t(1));
        QVERIFY(dynamic_cast<UdevDeviceEventSource*>(sources.front().get()));
        if (!old.isEmpty())
            qputenv("TAVELO_SIM_CAMERAS", old);
    }

    // No udev daemon runs here and no device comes: the monitor starts (or
    // says why not) and the event loop runs with it without harm.
    void theUdevMonitorStartsAndRunsQuietly() {
        UdevDeviceEventSource source;
        if (!source.isActive())
            QSKIP(qPrintable(
                QStringLiteral("udev monitor not available: %1").arg(QString::fromStdString(source.errorText()))));
        QVERIFY(source.errorText().empty());
        QSignalSpy changes(&source, &DeviceEventSource::deviceChanged);
        // Runs the event loop, so that the monitor would get to deliver something if it had it.
        QTest::qWait(200);
        QCOMPARE(changes.count(), 0);
        UsbWatcher watcher; // the process's own sources
        QVERIFY(watcher.isWatching());
    }
};

} // namespace tavelo::test

TAVELO_QTEST_MAIN(tavelo::test::UsbWatcherTest)
#include "UsbWatcherTest.moc"
