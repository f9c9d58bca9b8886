// Monitoring on the V4L2 stack over a fake UVC webcam: the driver calls one
// monitoring tick makes, and what the rows show of a change another program
// makes meanwhile.

#include "V4l2Rig.h"

#include "RealCameraHome.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <linux/videodev2.h>

#include <memory>

using namespace tavelo;
using namespace tavelo::test;

namespace {

const std::string kPort = "pci-0000:00:14.0-usb-0:1:1.0-video-index0";

// The calls of the fake camera over some ticks.
struct Calls {
    long all = 0;
    long reads = 0;
    long batchReads = 0;
};

Calls callsOf(const FakeCamera& camera) {
    return {camera.calls, camera.reads, camera.batchReads};
}

} // namespace

class MonitoringV4l2Test : public QObject {
    Q_OBJECT

private slots:
    void init() { home = std::make_unique<RealCameraHome>(); }
    void cleanup() { home.reset(); }

    // One tick reads each control class once: the ordinary settings, the
    // power-line frequency and low light in one G_EXT_CTRLS of the user class
    // and one of the camera class, nothing else. A driver that refuses a
    // batch is read one control at a time; the rows show the same either way.
    void aTickReadsEachControlClassOnce_data() {
        QTest::addColumn<bool>("refusesBatches");
        QTest::newRow("batches") << false;
        QTest::newRow("one control at a time") << true;
    }

    void aTickReadsEachControlClassOnce() {
        QFETCH(bool, refusesBatches);
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPort));
        camera->noBatch = refusesBatches;
        MainWindow form(rig.facade);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.ui.cameraCombo->count(), 1);
        QCOMPARE(form.ui.powerLineCombo->currentText(), QStringLiteral("60 Hz"));
        QVERIFY(!form.ui.lowLightCheckBox->isChecked());

        QTest::mouseClick(form.ui.monitorButton, Qt::LeftButton);
        QVERIFY(form.ui.monitorButton->isChecked());
        QSignalSpy ticks(form.ui.monitorTimer, &QTimer::timeout);
        // The first tick subscribes to the camera's change events.
        QVERIFY(ticks.wait(5000));
        const Calls before = callsOf(*camera);
        QVERIFY(ticks.wait(5000));
        QVERIFY(ticks.wait(5000));
        QCOMPARE(ticks.count(), 3);
        const Calls after = callsOf(*camera);
        if (!refusesBatches) {
            QCOMPARE(after.all - before.all, 2 * 2);
            QCOMPARE(after.reads - before.reads, 2 * 2);
            QCOMPARE(after.batchReads - before.batchReads, 2 * 2);
        } else {
            QVERIFY(after.reads - before.reads > 2 * 2);
        }

        // Another program switches the power-line filter to 50 Hz, low light
        // on and the brightness: the rows follow.
        camera->changeFromOutside(V4L2_CID_POWER_LINE_FREQUENCY, 1);
        camera->changeFromOutside(V4L2_CID_EXPOSURE_AUTO_PRIORITY, 1);
        camera->changeFromOutside(V4L2_CID_BRIGHTNESS, 12);
        QTRY_COMPARE(form.ui.powerLineCombo->currentText(), QStringLiteral("50 Hz"));
        QTRY_VERIFY(form.ui.lowLightCheckBox->isChecked());
        QTRY_COMPARE(form.ui.row(prop::Brightness).value->text(), QStringLiteral("12"));
        camera->changeFromOutside(V4L2_CID_POWER_LINE_FREQUENCY, 2);
        camera->changeFromOutside(V4L2_CID_EXPOSURE_AUTO_PRIORITY, 0);
        QTRY_COMPARE(form.ui.powerLineCombo->currentText(), QStringLiteral("60 Hz"));
        QTRY_VERIFY(!form.ui.lowLightCheckBox->isChecked());

        QTest::mouseClick(form.ui.monitorButton, Qt::LeftButton);
        QVERIFY(!form.ui.monitorButton->isChecked());
    }

    // Force mode where the camera reports other programs' changes (and only
    // those): with nothing changing a tick asks nothing of the driver, as the
    // camera's events stand in for the reading; the user's own change in the
    // window, which no event reports, is put back at the next tick as before.
    // (The fake's event handle does not signal priority data; the change put
    // back as its event comes is in ui_force_mode_umockdev.)
    void forceModeWaitsForTheCamerasControlEvents() {
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPort));
        MainWindow form(rig.facade);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.ui.row(prop::Brightness).slider->setValue(20);
        form.ui.newProfileName->setText(QStringLiteral("Desk"));
        QTest::mouseClick(form.ui.saveAsNewButton, Qt::LeftButton);
        QCOMPARE(form.ui.profileCombo->currentText(), QStringLiteral("Desk"));
        QCOMPARE(camera->controls.at(V4L2_CID_BRIGHTNESS).value, 20);

        QTest::mouseClick(form.ui.forceButton, Qt::LeftButton);
        QVERIFY(form.ui.forceButton->isChecked());
        QVERIFY(form.ui.forceTimer->isActive());
        QSignalSpy ticks(form.ui.forceTimer, &QTimer::timeout);
        QVERIFY(ticks.wait(5000)); // the first tick puts the profile back and subscribes
        QVERIFY(ticks.wait(5000));
        const long before = camera->calls;
        for (int tick = 0; tick < 3; ++tick)
            QVERIFY(ticks.wait(5000));
        QCOMPARE(camera->calls - before, 0L);

        // The user's own step on the slider: the next tick puts it back.
        QSlider* brightness = form.ui.row(prop::Brightness).slider;
        brightness->setFocus();
        QTest::keyClick(brightness, Qt::Key_Right);
        QVERIFY(camera->controls.at(V4L2_CID_BRIGHTNESS).value != 20);
        QVERIFY(ticks.wait(5000));
        QTRY_COMPARE(camera->controls.at(V4L2_CID_BRIGHTNESS).value, 20);

        QTest::mouseClick(form.ui.forceButton, Qt::LeftButton);
        QVERIFY(!form.ui.forceTimer->isActive());
    }

    // The camera's other controls. On a camera that reports its changes a
    // tick asks nothing more for them than for the rows above (their changes
    // come as events: V4l2Stack.OtherControlsReportTheirChangesToo); on one
    // that reports none the tick reads them, and another program's change
    // shows in their row.
    void theOtherControlsFollowTheCamera_data() {
        QTest::addColumn<bool>("reportsChanges");
        QTest::newRow("change events") << true;
        QTest::newRow("no change events") << false;
    }

    void theOtherControlsFollowTheCamera() {
        QFETCH(bool, reportsChanges);
        V4l2Rig rig;
        auto camera = rig.add(uvcWebcam(0, kPort));
        camera->noEvents = !reportsChanges;
        camera->add(fakeControl(V4L2_CID_PAN_SPEED, "Pan, Speed", V4L2_CTRL_TYPE_INTEGER, -16, 16, 1, 0));
        camera->add(fakeControl(V4L2_CID_PRIVACY, "Privacy", V4L2_CTRL_TYPE_BOOLEAN, 0, 1, 1, 0));
        MainWindow form(rig.facade);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        auto* fold = form.findChild<QToolButton*>(QStringLiteral("otherControlsFoldButton"));
        QVERIFY(fold && fold->isVisible());
        QTest::mouseClick(fold, Qt::LeftButton);
        auto* speed = form.findChild<QLabel*>(QStringLiteral("0x009a0920Value"));
        auto* privacy = form.findChild<QCheckBox*>(QStringLiteral("0x009a0910CheckBox"));
        QVERIFY(speed && speed->isVisible() && privacy);
        QCOMPARE(speed->text(), QStringLiteral("0"));

        QTest::mouseClick(form.ui.monitorButton, Qt::LeftButton);
        QSignalSpy ticks(form.ui.monitorTimer, &QTimer::timeout);
        QVERIFY(ticks.wait(5000));
        const Calls before = callsOf(*camera);
        QVERIFY(ticks.wait(5000));
        QVERIFY(ticks.wait(5000));
        const Calls after = callsOf(*camera);
        if (reportsChanges) {
            QCOMPARE(after.all - before.all, 2 * 2);
            QCOMPARE(after.reads - before.reads, 2 * 2);
        } else {
            camera->changeFromOutside(V4L2_CID_PAN_SPEED, 5);
            camera->changeFromOutside(V4L2_CID_PRIVACY, 1);
            QTRY_COMPARE(speed->text(), QStringLiteral("5"));
            QTRY_VERIFY(privacy->isChecked());
        }
        QTest::mouseClick(form.ui.monitorButton, Qt::LeftButton);
    }

private:
    std::unique_ptr<RealCameraHome> home;
};

QTEST_MAIN(MonitoringV4l2Test)
#include "MonitoringV4l2Test.moc"
