// Live editing: what a user's change in a row does to the camera.

#include "WindowFixture.h"

#include "profiles/SettingsFile.h"
#include "ui/CameraSettingsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

class LiveEditingTest : public QObject {
    Q_OBJECT

private slots:

    void movingASliderWritesOncePerChangeAndShowsTheValueReadBack() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        const long sets = w.calls(PtzCamera, "set");
        w.slider("Brightness")->setValue(10);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 1L);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 10L);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("10"));
        w.slider("Brightness")->setValue(11);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 2L);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("11"));
        // The exposure row shows the time with the value.
        w.slider("Exposure")->setValue(-6 + 0);
        w.slider("Exposure")->setValue(-5);
        QCOMPARE(w.valueLabel("Exposure")->text(), QStringLiteral("-5 (1/32 s)"));
    }

    void aValueTheCameraRefusesShowsTheCameraValue() {
        WindowFixture w([](SimFile& sim) { sim.property(PtzCamera, "Contrast")["set_error"] = "0x80004005"; });
        w.selectCamera(PtzCamera);
        w.slider("Contrast")->setValue(70);
        QCOMPARE(w.valueLabel("Contrast")->text(), QStringLiteral("50"));
        QVERIFY(!w.form->ui.disablePanel->isVisible());
    }

    void trackingOffSendsOneValueOnRelease() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.trackingCheckBox->setChecked(false);
        QSlider* zoom = w.slider("Zoom");
        QVERIFY(!zoom->hasTracking());
        const long sets = w.calls(PtzCamera, "set");
        zoom->setSliderDown(true);
        for (int v = 101; v <= 200; ++v)
            zoom->setSliderPosition(v);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 0L);
        zoom->setSliderDown(false);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 1L);
        QCOMPARE(w.cameraValue(PtzCamera, "Zoom"), 200L);
    }

    void ctrlWheelMovesFiftySteps() {
        WindowFixture w([](SimFile& sim) { sim.property(PtzCamera, "Gain")["step"] = 2; });
        w.selectCamera(PtzCamera);
        QSlider* gain = w.slider("Gain");
        QCOMPARE(gain->value(), 0);
        wheel(gain, -120, Qt::ControlModifier); // towards the user: up
        QCOMPARE(gain->value(), 100);
        QCOMPARE(w.cameraValue(PtzCamera, "Gain"), 100L);
        wheel(gain, 120, Qt::NoModifier); // one step down
        QCOMPARE(gain->value(), 98);
        QCOMPARE(w.cameraValue(PtzCamera, "Gain"), 98L);
    }

    void arrowKeysMoveTheLastClickedSlider() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        const long sets = w.calls(PtzCamera, "set");
        QTest::keyClick(w.form.get(), Qt::Key_Right);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 0L); // nothing clicked yet
        QSlider* saturation = w.slider("Saturation");
        QTest::mousePress(saturation, Qt::LeftButton, {}, QPoint(saturation->width() / 2, saturation->height() / 2));
        QTest::mouseRelease(saturation, Qt::LeftButton, {}, QPoint(saturation->width() / 2, saturation->height() / 2));
        QCOMPARE(w.form->state().activeSlider, QStringLiteral("SaturationSlider"));
        const int before = saturation->value();
        QTest::keyClick(saturation, Qt::Key_Right);
        QCOMPARE(saturation->value(), before + 1);
        QTest::keyClick(saturation, Qt::Key_Left);
        QTest::keyClick(saturation, Qt::Key_Left);
        QCOMPARE(saturation->value(), before - 1);
        QCOMPARE(w.cameraValue(PtzCamera, "Saturation"), static_cast<long>(before - 1));
    }

    void autoCheckboxSwitchesTheCameraAndRebuilds() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        auto* exposureAuto = w.form->findChild<QCheckBox*>("ExposureAutoBox");
        QVERIFY(exposureAuto->isChecked());
        exposureAuto->setChecked(false);
        QCOMPARE(w.cameraValue(PtzCamera, "Exposure", "flags"), 2L);
        QVERIFY(!exposureAuto->isChecked());
        QVERIFY(exposureAuto->isVisible());
    }

    void lockDisablesTheRowAndIsKeptPerCamera() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        auto* lock = w.form->findChild<ClickableLabel*>("BrightnessLock");
        emit lock->clicked();
        QCOMPARE(tagOf(lock), 1);
        QVERIFY(!w.slider("Brightness")->isEnabled());
        QVERIFY(!w.form->findChild<QCheckBox*>("BrightnessAutoBox")->isEnabled());
        QVERIFY(!w.form->findChild<QLabel*>("BrightnessLabel")->font().bold());
        QVERIFY(w.slider("Contrast")->isEnabled());
        // A faded row's lock does nothing.
        w.selectCamera(Webcam);
        auto* hueLock = w.form->findChild<ClickableLabel*>("HueLock");
        emit hueLock->clicked();
        QCOMPARE(tagOf(hueLock), 0);
        // Unlocked for the other camera.
        QVERIFY(w.slider("Brightness")->isEnabled());
        // Kept in the camera's section of the settings file.
        const std::string settings = readFile(settingsPath());
        const auto section = settings.find("[Tavelo Demo PTZ Pro]");
        QVERIFY(section != std::string::npos);
        const auto key = settings.find("Brightness_Lock=1", section);
        QVERIFY(key != std::string::npos);
        QVERIFY(settings.find('[', section + 1) == std::string::npos || key < settings.find('[', section + 1));
        QCOMPARE(readLocks(PtzCamera)[prop::Brightness - 1], 1);
        QCOMPARE(readLocks(Webcam)[prop::Brightness - 1], 0);

        // After a restart the row comes up locked, for that camera only.
        w.start();
        w.selectCamera(PtzCamera);
        QCOMPARE(tagOf(w.form->findChild<ClickableLabel*>("BrightnessLock")), 1);
        QVERIFY(!w.slider("Brightness")->isEnabled());
        QVERIFY(w.slider("Contrast")->isEnabled());
        w.selectCamera(Webcam);
        QVERIFY(w.slider("Brightness")->isEnabled());
    }

    void closeWritesTheSettingsAndStartReadsThem() {
        WindowFixture w;
        w.selectCamera(Webcam);
        w.form->ui.smoothMotionCheckBox->setChecked(true);
        w.form->ui.smoothingSlider->setValue(12);
        QVERIFY(w.form->close());
        w.start();
        QVERIFY(w.form->ui.smoothMotionCheckBox->isChecked());
        QCOMPARE(w.form->ui.smoothingSlider->value(), 12);
        QCOMPARE(w.form->state().lastCameraUsed, 1);
    }

    void factoryDefaultsAnsweredNoChangesNothing() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(30);
        const long sets = w.calls(PtzCamera, "set");
        w.answer = false;
        w.messages.clear();
        w.form->ui.factoryDefaultsButton->click();
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.messages[0], QStringLiteral("Warning! There will be no 'undo' from this other than completely "
                                               "reloading a previously saved profile\r\n\r\nReset camera to factory "
                                               "defaults?"));
        QCOMPARE(w.calls(PtzCamera, "set"), sets);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 30L);
        w.answer = true;
        w.form->ui.factoryDefaultsButton->click();
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 0L);
        QCOMPARE(w.cameraValue(PtzCamera, "Exposure", "flags"), 2L); // AUTO switched off first
        QCOMPARE(w.slider("Brightness")->value(), 0);
    }

    void unpluggedCameraShowsTheDisablePanelUntilRefresh() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.sim.load();
        w.sim.camera(PtzCamera)["present"] = false;
        w.sim.save();
        w.slider("Brightness")->setValue(5);
        QVERIFY(w.form->ui.disablePanel->isVisible());
        w.form->ui.refreshButton->click();
        QVERIFY(!w.form->ui.disablePanel->isVisible());
        QCOMPARE(w.form->ui.cameraCombo->count(), 2);
    }

    void cameraSettingsDialogChangesTheCameraAndRefusesTheClose() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        bool closedWhileOpen = true;
        Dialogs::setModalRunner([&](QDialog& dialog) {
            auto* settings = qobject_cast<CameraSettingsDialog*>(&dialog);
            if (!settings)
                return 0;
            bool listed = false;
            for (const DeviceControl& control : settings->controls())
                listed = listed || control.name == "Brightness";
            if (!listed)
                return 0;
            settings->change(static_cast<std::uint32_t>(prop::Brightness), 42);
            w.messages.clear();
            closedWhileOpen = w.form->close();
            return 0;
        });
        w.form->ui.cameraDialogButton->click();
        QVERIFY(!closedWhileOpen);
        QCOMPARE(w.messages,
                 QStringList{QStringLiteral("Please end the active simulated camera settings dialog first")});
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 42L);
        QCOMPARE(w.slider("Brightness")->value(), 42); // rebuilt after the dialog
        QVERIFY(!w.form->state().cameraDialogOpen);
    }

    void slowdownControls() {
        WindowFixture w;
        QVERIFY(!w.form->ui.smoothingSlider->isEnabled());
        w.form->ui.smoothMotionCheckBox->setChecked(true);
        QVERIFY(w.form->ui.smoothingSlider->isEnabled());
        w.form->ui.smoothingSlider->setValue(40);
        QCOMPARE(w.form->ui.smoothingValueLabel->text(), QStringLiteral("40 ms"));
    }
};

QTEST_MAIN(LiveEditingTest)
#include "LiveEditingTest.moc"
