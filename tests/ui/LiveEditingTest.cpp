// Live editing: what a user's change in a row does to the camera.

#include "ScreenCheck.h"
#include "WindowFixture.h"
#include "ui/Icons.h"

#include "profiles/SettingsFile.h"
#include "ui/CameraSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <vector>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// A bound camera with the controls the dialog cannot edit as numbers: a
// 64-bit one beyond an int, a bitmask, a string; and a 64-bit one that fits.
class UnusualControlsDevice final : public CaptureFilter {
public:
    // The ids also name the dialog's widgets: the test looks up "control_1" for a label and
    // "control_2_value" for the spin box.
    static constexpr std::uint32_t kWide = 1, kSmallWide = 2, kMask = 3, kText = 4;
    // The writes in the order they came, so that the test can ask for none at first and for
    // exactly one at the end.
    std::vector<std::pair<std::uint32_t, std::int64_t>> writes;

    // No property set is offered: what this device has to show comes from listControls() alone.
    std::shared_ptr<PropertySet> queryInterface(PropertyInterface) override { return nullptr; }
    // Built anew on each call, with the clear() first so that a second listing does not double the
    // entries. The values are fixed: a write through setControl() does not show up in a later
    // listing.
    HResult listControls(std::vector<DeviceControl>& controls) override {
        controls.clear();
        // Hands back the entry just stored, so that a caller can fill in a further field. The
        // reference holds only until the next add(), whose push_back may move the vector's memory.
        auto add = [&](std::uint32_t id, const char* name, DeviceControl::Type type, std::int64_t min, std::int64_t max,
                       std::int64_t value) -> DeviceControl& {
            DeviceControl c;
            c.id = id;
            c.name = name;
            c.type = type;
            c.min = min;
            c.max = max;
            c.value = value;
            controls.push_back(c);
            return controls.back();
        };
        // 10000000007 lies beyond the largest int, 2147483647, so an int spin box could not hold
        // it. The shift is done on a 64-bit one because 1 << 40 does not fit an int.
        add(kWide, "Pixel Rate", DeviceControl::Type::Integer64, 0, std::int64_t{1} << 40, 10000000007);
        // The same 64-bit type, but the range 0 to 1000 and the value 7 fit an int: the range
        // decides here whether the control can be edited, not the type.
        add(kSmallWide, "Lines", DeviceControl::Type::Integer64, 0, 1000, 7);
        // Bit 31 is set, so the value is 2147483653 and would turn negative if it passed through
        // an int. The test expects it back as 0x80000005.
        add(kMask, "Sensor Flags", DeviceControl::Type::Bitmask, 0, 0xffffffff, 0x80000005);
        // A string travels in the text field while the numeric value stays 0; a dialog that showed
        // the number would be found out by the text comparison.
        add(kText, "Station Name", DeviceControl::Type::String, 0, 32, 0).text = "Front desk, left";
        return hr::Ok;
    }
    // Takes any id and any value and reports success without a range check, so a write the dialog
    // should have held back is recorded and not hidden by a refusal.
    HResult setControl(std::uint32_t id, std::int64_t value) override {
        writes.emplace_back(id, value);
        return hr::Ok;
    }
};

// Turns the wheel over the middle of a widget; a delta of 120 is one notch. The event is sent, not
// posted, so its handlers have run when this returns and the caller can compare values at once. It
// goes to the target itself, which lets a test try a disabled slider too.
void wheel(QWidget* target, int delta, Qt::KeyboardModifiers modifiers) {
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

// Each test builds its own WindowFixture, or a device of its own, so no camera state passes from
// one to the next. Calls to the camera are checked as differences: the count is taken after the
// camera is selected and subtracted later, which keeps the calls of starting up and selecting out
// of the result.
class LiveEditingTest : public QObject {
    Q_OBJECT

private slots:

    // The value label is compared right after setValue(), with no waiting: the write and the read
    // back happen inside the slider's change signal.
    void movingASliderWritesOncePerChangeAndShowsTheValueReadBack() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        const long sets = w.calls(PtzCamera, "set");
        w.slider("Brightness")->setValue(10);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 1L);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 10L);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("10"));
        // A different value from the one before, since QSlider reports no change when it is set to
        // what it already holds.
        w.slider("Brightness")->setValue(11);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 2L);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("11"));
        // The exposure row shows the time with the value.
        w.slider("Exposure")->setValue(-6 + 0);
        // The value is the exponent of a power of two in seconds: 2 to the power of -5 is 1/32 s.
        w.slider("Exposure")->setValue(-5);
        QCOMPARE(w.valueLabel("Exposure")->text(), QStringLiteral("-5 (1/32 s)"));
    }

    // The slider asks for 70, the camera refuses, and the label has to show the 50 the camera
    // still holds. A refused value does not mean the camera is gone, so the disable panel stays
    // hidden.
    void aValueTheCameraRefusesShowsTheCameraValue() {
        WindowFixture w([](SimFile& sim) { sim.property(PtzCamera, "Contrast")["set_error"] = "0x80004005"; });
        w.selectCamera(PtzCamera);
        w.slider("Contrast")->setValue(70);
        QCOMPARE(w.valueLabel("Contrast")->text(), QStringLiteral("50"));
        QVERIFY(!w.form->ui.disablePanel->isVisible());
    }

    // With tracking off a QSlider keeps the handle's position apart from its value and takes it
    // over on release. The hundred positions from 101 to 200 therefore cost no write, and letting
    // go costs one, with the last position.
    void trackingOffSendsOneValueOnRelease() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.trackingCheckBox->setChecked(false);
        QSlider* zoom = w.slider("Zoom");
        QVERIFY(!zoom->hasTracking());
        const long sets = w.calls(PtzCamera, "set");
        // Marks the handle as held, as in a real drag. The release further down only has something
        // to hand over because the position has moved away from the value in the meantime.
        zoom->setSliderDown(true);
        for (int v = 101; v <= 200; ++v)
            zoom->setSliderPosition(v);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 0L);
        zoom->setSliderDown(false);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 1L);
        QCOMPARE(w.cameraValue(PtzCamera, "Zoom"), 200L);
    }

    // The step is set to 2 so that steps and units can be told apart: fifty steps from 0 end at
    // 100, where fifty units would end at 50.
    void ctrlWheelMovesFiftySteps() {
        WindowFixture w([](SimFile& sim) { sim.property(PtzCamera, "Gain")["step"] = 2; });
        w.selectCamera(PtzCamera);
        QSlider* gain = w.slider("Gain");
        QCOMPARE(gain->value(), 0);
        wheel(gain, -120, Qt::ControlModifier); // towards the user: up
        QCOMPARE(gain->value(), 100);
        QCOMPARE(w.cameraValue(PtzCamera, "Gain"), 100L);
        // In these rows a positive delta lowers the value. Without Ctrl one notch is one camera
        // step: 100 - 2 = 98.
        wheel(gain, 120, Qt::NoModifier); // one step down
        QCOMPARE(gain->value(), 98);
        QCOMPARE(w.cameraValue(PtzCamera, "Gain"), 98L);
    }

    // The first key goes to the window before any slider was clicked and must not write. After a
    // press and release on the saturation slider the window's state names it as the active one,
    // and the arrow keys then move it.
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
        // Read only after the click, which may itself have moved the handle.
        const int before = saturation->value();
        QTest::keyClick(saturation, Qt::Key_Right);
        QCOMPARE(saturation->value(), before + 1);
        // One step right and two left end one below the start: before + 1 - 2 = before - 1.
        QTest::keyClick(saturation, Qt::Key_Left);
        QTest::keyClick(saturation, Qt::Key_Left);
        QCOMPARE(saturation->value(), before - 1);
        QCOMPARE(w.cameraValue(PtzCamera, "Saturation"), static_cast<long>(before - 1));
    }

    // A step costs the write and the read back of the setting written; the
    // undo step comes from what the window already knows of the camera.
    void anEditWritesOnceAndReadsBackOnlyWhatItChanged_data() {
        // Each row carries its own user action as a function, so one test body can count the
        // camera calls of quite different widgets.
        QTest::addColumn<std::function<void(WindowFixture&)>>("edit");
        // Names the setting in the failure text of the disable panel check; the counting does not
        // use it.
        QTest::addColumn<QString>("property");
        // The reads besides the write: the read back, and where the stack's
        // write keeps the mode or the value, the read of it that comes first
        // (the AUTO switch keeps the value; power line and low light keep
        // the mode; low light also asks whether the camera has it).
        QTest::addColumn<long>("maxReads");
        QTest::newRow("slider key") << std::function<void(WindowFixture&)>([](WindowFixture& w) {
            QTest::keyClick(w.slider("Brightness"), Qt::Key_Right);
        }) << QStringLiteral("Brightness")
                                    << 1L;
        QTest::newRow("slider click") << std::function<void(WindowFixture&)>([](WindowFixture& w) {
            QSlider* slider = w.slider("Contrast");
            // A click beside the handle moves the slider a page.
            QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() - 3, slider->height() / 2));
        }) << QStringLiteral("Contrast")
                                      << 1L;
        // The click lands near the left edge, on the tick mark. The middle of a box stretched
        // wider than its text could lie beside the text, where QCheckBox takes no click.
        QTest::newRow("AUTO box") << std::function<void(WindowFixture&)>([](WindowFixture& w) {
            auto* box = w.form->findChild<QCheckBox*>("ExposureAutoBox");
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        }) << QStringLiteral("Exposure")
                                  << 2L;
        // The key is chosen so that the selection really changes: Down from the first entry, Up
        // from any other. Down on the last entry would change nothing, and the one write the test
        // expects would not come.
        QTest::newRow("power line") << std::function<void(WindowFixture&)>([](WindowFixture& w) {
            QComboBox* combo = w.form->ui.powerLineCombo;
            combo->setFocus();
            QTest::keyClick(combo, combo->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
        }) << QStringLiteral("Frequency")
                                    << 2L;
        QTest::newRow("low light") << std::function<void(WindowFixture&)>([](WindowFixture& w) {
            QCheckBox* box = w.form->ui.lowLightCheckBox;
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
        }) << QStringLiteral("LowLightCompensation")
                                   << 3L;
    }

    // Writes and range queries are checked exactly, one and none, while reads have an upper limit
    // only, so a cheaper way of reading back would still pass. No range query means the edit works
    // with the ranges the window already has.
    void anEditWritesOnceAndReadsBackOnlyWhatItChanged() {
        QFETCH(std::function<void(WindowFixture&)>, edit);
        QFETCH(QString, property);
        QFETCH(long, maxReads);
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        // Gives the count as it stands at the moment of the call. It is used for the starting
        // counts, which have to be taken before edit() runs and after the window is exposed.
        const auto before = [&](const char* kind) { return w.calls(PtzCamera, kind); };
        const long gets = before("get"), sets = before("set"), ranges = before("range");
        const long undoSteps = w.form->activeCameraRecord().history.lastStep();
        edit(w);
        QCOMPARE(w.calls(PtzCamera, "set") - sets, 1L);
        QVERIFY2(w.calls(PtzCamera, "get") - gets <= maxReads,
                 qPrintable(QString::number(w.calls(PtzCamera, "get") - gets) + QStringLiteral(" reads")));
        QCOMPARE(w.calls(PtzCamera, "range") - ranges, 0L);
        // The change is an undo step all the same.
        QCOMPARE(w.form->activeCameraRecord().history.lastStep(), undoSteps + 1);
        // The undo button has to follow at once, without another action by the user.
        QVERIFY(w.form->ui.undoButton->isEnabled());
        QVERIFY2(!w.form->ui.disablePanel->isVisible(), qPrintable(property));
    }

    // Another program changes a setting between two steps; the window learns
    // of it by monitoring, and the second step holds it: undo sends the
    // setting back, redo brings the outside value again.
    void anOutsideChangeBetweenTwoStepsIsInTheUndoHistory() {
        // The contrast starts at 50 on this camera and the outside change makes it 57. The second
        // brightness step is recorded with 57 in it, so undo goes back to 50 and redo to 57,
        // although the user never touched the contrast.
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.form.get()));
        const long contrast = w.cameraValue(PtzCamera, "Contrast");
        const long brightness = w.cameraValue(PtzCamera, "Brightness");
        QSlider* slider = w.slider("Brightness");
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), brightness + 1);

        // Monitoring is on only around the outside change, which is how the window gets to know of
        // it.
        QTest::mouseClick(w.form->ui.monitorButton, Qt::LeftButton);
        QVERIFY(w.form->ui.monitorButton->isChecked());
        // Loaded first, then changed and saved, so that the change is made to the cameras' present
        // state, with the brightness step above in it.
        w.sim.load();
        w.sim.property(PtzCamera, "Contrast")["value"] = contrast + 7;
        w.sim.save();
        // Waits, since the change comes in through the event loop by monitoring and not through a
        // call made here.
        QTRY_COMPARE(w.valueLabel("Contrast")->text(), QString::number(contrast + 7));
        // Switched off before the reads are counted below; the reads of monitoring would otherwise
        // be mixed with those of the step.
        QTest::mouseClick(w.form->ui.monitorButton, Qt::LeftButton);
        QVERIFY(!w.form->ui.monitorButton->isChecked());

        const long gets = w.calls(PtzCamera, "get");
        QTest::keyClick(slider, Qt::Key_Right);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), brightness + 2);
        // One read covers the brightness alone. The contrast in the new undo step must come from
        // what monitoring already told the window.
        QVERIFY(w.calls(PtzCamera, "get") - gets <= 1);

        // Back to the state after the first step: the brightness loses one of its two steps, and
        // the contrast returns to its value before the outside change, on the camera as well as in
        // the row.
        QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), brightness + 1);
        QCOMPARE(w.cameraValue(PtzCamera, "Contrast"), contrast);
        QCOMPARE(w.valueLabel("Contrast")->text(), QString::number(contrast));
        // Ctrl+Shift+Z is redo and restores both settings together.
        QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), brightness + 2);
        QCOMPARE(w.cameraValue(PtzCamera, "Contrast"), contrast + 7);
        QCOMPARE(w.valueLabel("Contrast")->text(), QString::number(contrast + 7));
    }

    // The flags value 2 is the manual mode; the settings still on automatic hold 1. The box has to
    // stay visible, because the user needs it to switch back.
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

    // A click on a row's lock shows the closed padlock on screen and
    // disables the row; a second click shows the open padlock again.
    void aClickOnTheLockShowsTheClosedPadlockAndASecondTheOpenOne() {
        // Two things are compared: the pixmap the label holds and what is really on screen. A
        // label could hold the new pixmap and still not be repainted, which the first check alone
        // would miss.
        WindowFixture w;
        w.selectCamera(PtzCamera);
        auto* lock = w.form->findChild<ClickableLabel*>("BrightnessLock");
        const QImage closed = ownPixmap("lock-closed.svg", 20, 20).toImage();
        const QImage open = ownPixmap("lock-open.svg", 20, 20).toImage();
        // If the icons failed to load or were alike, the comparisons below would pass without
        // proving anything.
        QVERIFY(!closed.isNull() && !open.isNull() && closed != open);
        QCOMPARE(lock->pixmap().toImage(), open);
        // Painting follows later from the event loop, so the screen is waited for before its
        // picture is kept for comparison.
        QTRY_VERIFY(screenShowsCurrent(lock));
        const QImage before = onScreen(lock);

        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(lock->pixmap().toImage(), closed);
        QVERIFY(!w.slider("Brightness")->isEnabled());
        QTRY_VERIFY(screenShowsCurrent(lock));
        QVERIFY2(onScreen(lock) != before, "the screen still shows the open padlock");

        QTest::mouseClick(lock, Qt::LeftButton);
        QCOMPARE(lock->pixmap().toImage(), open);
        QVERIFY(w.slider("Brightness")->isEnabled());
        QTRY_VERIFY(screenShowsCurrent(lock));
        // After two clicks the screen has to be the same as before the first, with no trace left
        // of the closed padlock.
        QCOMPARE(onScreen(lock), before);
    }

    // The lock's signal is emitted directly, without a mouse click. The tag is 1 while locked and
    // 0 otherwise, and the settings file keeps it for each camera apart, so locking the PTZ camera
    // leaves the webcam's brightness row usable.
    void lockDisablesTheRowAndIsKeptPerCamera() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        auto* lock = w.form->findChild<ClickableLabel*>("BrightnessLock");
        emit lock->clicked();
        QCOMPARE(tagOf(lock), 1);
        QVERIFY(!w.slider("Brightness")->isEnabled());
        // Locking takes in the whole row: the slider, the AUTO box and the label, which loses its
        // bold type. The contrast row below shows that it goes no further.
        QVERIFY(!w.form->findChild<QCheckBox*>("BrightnessAutoBox")->isEnabled());
        QVERIFY(!w.form->findChild<QLabel*>("BrightnessLabel")->font().bold());
        QVERIFY(w.slider("Contrast")->isEnabled());
        // A faded row's lock does nothing.
        w.selectCamera(Webcam);
        auto* hueLock = w.form->findChild<ClickableLabel*>("HueLock");
        // Emitted by hand, the signal reaches the handler even where a mouse click might not, so
        // it is the handler that has to leave the tag at 0.
        emit hueLock->clicked();
        QCOMPARE(tagOf(hueLock), 0);
        // Unlocked for the other camera.
        QVERIFY(w.slider("Brightness")->isEnabled());
        // Kept in the camera's section of the settings file.
        const std::string settings = readFile(settingsPath());
        const auto section = settings.find("[Tavelo Demo PTZ Pro]");
        QVERIFY(section != std::string::npos);
        // Searched from the section's header onwards, so that the same key in an earlier section
        // is not taken for this one.
        const auto key = settings.find("Brightness_Lock=1", section);
        QVERIFY(key != std::string::npos);
        // The key must also come before the next section header, if there is one; past that point
        // it would be another camera's lock.
        QVERIFY(settings.find('[', section + 1) == std::string::npos || key < settings.find('[', section + 1));
        QCOMPARE(readLocks(PtzCamera)[prop::Brightness], 1);
        QCOMPARE(readLocks(Webcam)[prop::Brightness], 0);

        // After a restart the row comes up locked, for that camera only.
        w.start();
        w.selectCamera(PtzCamera);
        QCOMPARE(tagOf(w.form->findChild<ClickableLabel*>("BrightnessLock")), 1);
        QVERIFY(!w.slider("Brightness")->isEnabled());
        QVERIFY(w.slider("Contrast")->isEnabled());
        w.selectCamera(Webcam);
        QVERIFY(w.slider("Brightness")->isEnabled());
    }

    // close() has to return true, meaning that the window accepted it, and start() then builds the
    // window again. The ticked box, the 12 and the last camera can come back only through what was
    // stored in between.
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

    // The same button is pressed twice, first answered no and then yes. The write count and the
    // camera's 30 show that nothing is sent before the answer; the second round shows that the
    // reset does work, so the first did not pass merely because the button does nothing.
    void factoryDefaultsAnsweredNoChangesNothing() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(30);
        const long sets = w.calls(PtzCamera, "set");
        w.answer = false;
        // Cleared so that the one message counted below is the question itself.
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

    // The camera is taken away behind the window's back. The next write runs into it, and the
    // panel must be up as soon as setValue() returns, without waiting for a timer.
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

    // What a person meets when the camera fails a change made in the
    // window: each failure reaches the screen once, as the message, the
    // camera-gone panel or the row's value, and the window goes on.
    void failedCameraCallsReachThePersonOnce() {
        // One failure and what the user sees of it: arrange changes the simulated camera once the
        // window is running, act is the user's input, and messages is the complete list expected
        // afterwards, where empty means that no message may appear at all.
        struct Case {
            const char* what;
            std::function<void(SimFile&)> arrange;
            std::function<void(WindowFixture&)> act;
            QStringList messages; // after the act's own questions
            bool gonePanel;
        };
        // Shared by the first two cases, so that the same key press shows the difference between a
        // camera that is gone and one that only refuses the value.
        const auto pressRight = [](WindowFixture& w) { QTest::keyClick(w.slider("Brightness"), Qt::Key_Right); };
        const std::vector<Case> cases = {
            {"a camera gone mid-write",
             [](SimFile& sim) { sim.camera(PtzCamera)["present"] = false; },
             pressRight,
             {},
             true},
            {"a value the camera refuses",
             [](SimFile& sim) { sim.property(PtzCamera, "Brightness")["set_error"] = "0x80004005"; },
             pressRight,
             {},
             false},
            {"a power-line setting the camera refuses",
             [](SimFile& sim) { sim.property(PtzCamera, "Frequency")["set_error"] = "0x80004005"; },
             [](WindowFixture& w) {
                 QComboBox* combo = w.form->ui.powerLineCombo;
                 QTest::keyClick(combo, combo->currentIndex() == 0 ? Qt::Key_Down : Qt::Key_Up);
             },
             {QStringLiteral("Unspecified error")},
             false},
            {"factory defaults on a camera that fails a range",
             [](SimFile& sim) { sim.property(PtzCamera, "Zoom")["range_error"] = "0x80004005"; },
             [](WindowFixture& w) {
                 QTest::mouseClick(w.form->ui.factoryDefaultsButton, Qt::LeftButton);
                 // The button asks before it resets. That question is taken out so that only the
                 // failure is left to compare; the list must hold it by now, since removeFirst()
                 // needs an entry.
                 w.messages.removeFirst(); // the question
             },
             {QStringLiteral("Unspecified error")},
             false},
            {"a profile save that cannot read a setting",
             [](SimFile& sim) { sim.property(PtzCamera, "Exposure")["get_error"] = "0x80004005"; },
             [](WindowFixture& w) {
                 QTest::keyClicks(w.form->ui.newProfileName, QStringLiteral("Desk"));
                 QTest::mouseClick(w.form->ui.saveAsNewButton, Qt::LeftButton);
             },
             {QStringLiteral("Camera \"Tavelo Demo PTZ Pro\", setting Exposure: Unspecified error")},
             false},
        };
        // A new window for each case, so a failure arranged for one cannot reach the next.
        for (const Case& c : cases) {
            WindowFixture w;
            w.selectCamera(PtzCamera);
            QSlider* brightness = w.slider("Brightness");
            const QPoint middle(brightness->width() / 2, brightness->height() / 2);
            // Clicked while the camera still works, so that the click's own effects do not run
            // into the failure that is arranged next.
            QTest::mouseClick(brightness, Qt::LeftButton, {}, middle);
            w.sim.load();
            c.arrange(w.sim);
            w.sim.save();
            w.messages.clear();
            c.act(w);
            // Lets queued events run, so that a second message arriving late would still be
            // counted.
            QCoreApplication::processEvents();
            // The whole list is compared: a message shown twice fails just as one that is missing
            // or worded differently.
            QVERIFY2(w.messages == c.messages, qPrintable(QString::fromLatin1(c.what) + QStringLiteral(": ") +
                                                          w.messages.join(QStringLiteral(" | "))));
            QVERIFY2(w.form->ui.disablePanel->isVisible() == c.gonePanel, c.what);
            // With a camera that is gone the panel is the answer, so the row's value is compared
            // only for the other cases.
            if (!c.gonePanel) {
                // What the row shows is what the camera holds.
                QCOMPARE(w.valueLabel("Brightness")->text(), QString::number(w.cameraValue(PtzCamera, "Brightness")));
            }
        }
    }

    // The modal runner stands in for running the dialog: the click on the dialog button calls the
    // function set here, and the window counts the dialog as open until it returns. Trying to
    // close the window from inside it is therefore a close during the dialog.
    void cameraSettingsDialogChangesTheCameraAndRefusesTheClose() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        // Starts as true so that the test fails if the runner leaves early, because the dialog is
        // another one or does not list the brightness.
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
            // Cleared after the change and just before the close, so that only the refusal's
            // message is left to compare.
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

    // Typing into one box of the camera's own dialog and leaving it with
    // Enter or Tab writes that control only: the automatic modes of the
    // others stay on.
    void cameraSettingsDialogWritesOnlyTheEditedControl_data() {
        QTest::addColumn<int>("key");
        // Stored as int to match the column's type; the test casts it back to Qt::Key.
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("Tab") << int(Qt::Key_Tab);
    }
    // The webcam starts with exposure, focus and white balance on automatic. If the dialog wrote
    // each box the focus passes through, those modes would be lost, so the modes, the exposure
    // value and the number of writes are all checked.
    void cameraSettingsDialogWritesOnlyTheEditedControl() {
        QFETCH(int, key);
        WindowFixture w;
        w.selectCamera(Webcam);
        const long exposureValue = w.cameraValue(Webcam, "Exposure");
        // Becomes true only at the end of the runner, so an early return cannot pass for a
        // successful run.
        bool edited = false;
        Dialogs::setModalRunner([&](QDialog& dialog) {
            if (!qobject_cast<CameraSettingsDialog*>(&dialog))
                return 0;
            dialog.show();
            dialog.activateWindow();
            // The typed keys and the walk with Tab depend on keyboard focus, which needs the
            // dialog to be the active window.
            if (!QTest::qWaitForWindowActive(&dialog))
                return 0;
            auto* box = dialog.findChild<QSpinBox*>(QStringLiteral("control_%1_value").arg(prop::Brightness));
            if (!box)
                return 0;
            box->setFocus();
            // Selects the old number so that typing replaces it and does not add digits to it.
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("100"));
            if (key == Qt::Key_Tab) {
                // What Tab does to the box: it loses the focus to the next control.
                QFocusEvent leave(QEvent::FocusOut, Qt::TabFocusReason);
                QCoreApplication::sendEvent(box, &leave);
            }
            QTest::keyClick(box, static_cast<Qt::Key>(key));
            // Walk on through further boxes without typing.
            for (int i = 0; i < 6; ++i)
                if (QWidget* focus = QApplication::focusWidget())
                    QTest::keyClick(focus, Qt::Key_Tab);
            edited = true;
            dialog.hide();
            return 0;
        });
        const long sets = w.calls(Webcam, "set");
        w.form->ui.cameraDialogButton->click();
        QVERIFY(edited);
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), 100L);
        // One write in both rows. With Enter the box ends its editing twice, at the key and again
        // when Tab takes the focus away, and the second time must not write the value again.
        QCOMPARE(w.calls(Webcam, "set") - sets, 1L);
        for (const char* automatic : {"Exposure", "Focus", "WhiteBalance"})
            QVERIFY2(w.cameraValue(Webcam, automatic, "flags") == 1, automatic);
        QCOMPARE(w.cameraValue(Webcam, "Exposure"), exposureValue);
    }

    // A locked row takes no change from any input: the wheel and the arrow
    // keys included (the mouse cannot reach a disabled slider).
    void aLockedRowTakesNoWheelAndNoKeys() {
        // The slider is clicked before it is locked, which makes it the active one. Without that
        // the arrow keys would do nothing for want of a target, and the test would prove nothing
        // about the lock.
        WindowFixture w;
        w.selectCamera(PtzCamera);
        QSlider* gamma = w.slider("Gamma");
        const QPoint middle(gamma->width() / 2, gamma->height() / 2);
        QTest::mousePress(gamma, Qt::LeftButton, {}, middle);
        QTest::mouseRelease(gamma, Qt::LeftButton, {}, middle);
        QCOMPARE(w.form->state().activeSlider, QStringLiteral("GammaSlider"));
        const long before = w.cameraValue(PtzCamera, "Gamma");
        emit w.form->findChild<ClickableLabel*>("GammaLock")->clicked();
        QVERIFY(!gamma->isEnabled());
        const long sets = w.calls(PtzCamera, "set");
        const int shown = gamma->value();
        // Both directions are tried, one step up and fifty down, so a slider standing at one end
        // of its range could not hide a change. The arrow keys below do the same.
        wheel(gamma, -120, Qt::NoModifier);
        wheel(gamma, 120, Qt::ControlModifier);
        // Sent to the window, since a disabled slider does not hold the keyboard focus; the window
        // is what passes arrow keys on to the active slider.
        QTest::keyClick(w.form.get(), Qt::Key_Right);
        QTest::keyClick(w.form.get(), Qt::Key_Left);
        QCOMPARE(gamma->value(), shown);
        QCOMPARE(w.calls(PtzCamera, "set"), sets);
        QCOMPARE(w.cameraValue(PtzCamera, "Gamma"), before);
    }

    // A drag or click may end between two steps of the camera: the value
    // written is the nearest step counted from the minimum.
    void sliderValuesSnapToTheCameraStep_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("written");
        // 53 lies 3 above 50 and 2 below 55, so it goes up; 52 in the next row is nearer to 50 and
        // goes down.
        QTest::newRow("Focus 53 (step 5)") << QStringLiteral("Focus") << 53 << 55;
        QTest::newRow("Focus 52 (step 5)") << QStringLiteral("Focus") << 52 << 50;
        // The maximum is itself on a step and has to stay reachable.
        QTest::newRow("Focus 250 (maximum)") << QStringLiteral("Focus") << 250 << 250;
        // Counted from the minimum: (4604 - 2800) / 10 = 180.4, rounded to 180 steps, gives 2800 +
        // 1800 = 4600.
        QTest::newRow("WhiteBalance 4604 (min 2800, step 10)") << QStringLiteral("WhiteBalance") << 4604 << 4600;
        // Exactly half way, 180.5 steps, goes up to 181 and so to 4610.
        QTest::newRow("WhiteBalance 4605 rounds up") << QStringLiteral("WhiteBalance") << 4605 << 4610;
        QTest::newRow("Gain 37 (step 1)") << QStringLiteral("Gain") << 37 << 37;
    }
    void sliderValuesSnapToTheCameraStep() {
        QFETCH(QString, property);
        QFETCH(int, dragged);
        QFETCH(int, written);
        // Both settings are put on manual, flags 2, because the test needs their sliders enabled.
        WindowFixture w([](SimFile& sim) {
            sim.property(PtzCamera, "Focus")["flags"] = 2;
            sim.property(PtzCamera, "WhiteBalance")["flags"] = 2;
        });
        w.selectCamera(PtzCamera);
        // Kept in a variable because constData() points into it and is used in several calls
        // below.
        const QByteArray name = property.toLatin1();
        QSlider* slider = w.slider(name.constData());
        QVERIFY(slider->isEnabled());
        // Held, moved and let go like a drag. Afterwards the camera, the slider and the label must
        // agree on the stepped value, so the handle may not stay where it was dropped.
        slider->setSliderDown(true);
        slider->setSliderPosition(dragged);
        slider->setSliderDown(false);
        QCOMPARE(w.cameraValue(PtzCamera, name.constData()), static_cast<long>(written));
        QCOMPARE(slider->value(), written);
        QCOMPARE(w.valueLabel(name.constData())->text(), QString::number(written));
    }

    // A 64-bit number beyond an int, a bitmask and a string are shown as they
    // are and never written, whatever the user clicks or types; a 64-bit
    // number that fits is edited as any number.
    void cameraSettingsDialogShowsWideBitmaskAndStringControls() {
        // Declared before the dialog so that it is destroyed after it: the dialog writes to this
        // device for as long as it is open.
        UnusualControlsDevice device;
        CameraSettingsDialog dialog(device, QStringLiteral("Test camera"));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Looks for a QLabel of that name and gives null if there is none, which is checked before
        // the label is used.
        auto label = [&](std::uint32_t id) { return dialog.findChild<QLabel*>(QStringLiteral("control_%1").arg(id)); };
        const std::pair<std::uint32_t, QString> shown[] = {
            {UnusualControlsDevice::kWide, QStringLiteral("10000000007")},
            {UnusualControlsDevice::kMask, QStringLiteral("0x80000005")},
            {UnusualControlsDevice::kText, QStringLiteral("Front desk, left")}};
        for (const auto& [id, text] : shown) {
            QLabel* value = label(id);
            QVERIFY2(value, qPrintable(text));
            QCOMPARE(value->text(), text);
            // Text drawn on a background gives more than two colours through its smoothed edges,
            // so a blank label would fail here even if its text were right.
            QVERIFY2(colourCount(value->grab().toImage()) > 2, qPrintable(text + QStringLiteral(" is drawn")));
            // A double-click, typing and Enter are what would open an editor and confirm it if the
            // label had one.
            QTest::mouseDClick(value, Qt::LeftButton);
            QTest::keyClicks(value, QStringLiteral("12"));
            QTest::keyClick(value, Qt::Key_Return);
        }
        // Walks the focus on, which can pass through the spin box too; leaving a box without
        // typing must not write either.
        for (int i = 0; i < 8; ++i)
            if (QWidget* focus = QApplication::focusWidget())
                QTest::keyClick(focus, Qt::Key_Tab);
        QVERIFY(device.writes.empty());

        auto* box =
            dialog.findChild<QSpinBox*>(QStringLiteral("control_%1_value").arg(UnusualControlsDevice::kSmallWide));
        QVERIFY(box);
        QCOMPARE(box->value(), 7);
        // The one control of the four that can be edited, used last so that the empty list checked
        // above covers the three labels and the walk.
        QTest::mouseClick(box, Qt::LeftButton);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("12"));
        QTest::keyClick(box, Qt::Key_Return);
        // Exactly one entry, {2, 12}: the 1 that stands in the box for a moment while 12 is typed
        // must not be written on its own.
        const std::vector<std::pair<std::uint32_t, std::int64_t>> expected{{UnusualControlsDevice::kSmallWide, 12}};
        QCOMPARE(device.writes, expected);
    }

    // The slider can be used only while smooth motion is ticked, so the box has to be ticked
    // before the value is set; the label then shows it in milliseconds.
    void slowdownControls() {
        WindowFixture w;
        QVERIFY(!w.form->ui.smoothingSlider->isEnabled());
        w.form->ui.smoothMotionCheckBox->setChecked(true);
        QVERIFY(w.form->ui.smoothingSlider->isEnabled());
        w.form->ui.smoothingSlider->setValue(40);
        QCOMPARE(w.form->ui.smoothingValueLabel->text(), QStringLiteral("40 ms"));
    }
};

// Creates the QApplication and runs the private slots one after the other. A slot whose name ends
// in _data is not a test of its own: it fills the table for the slot of the same name, which then
// runs once for each row.
QTEST_MAIN(LiveEditingTest)
#include "LiveEditingTest.moc"
