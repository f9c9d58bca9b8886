// Monitoring and force mode: the window follows, or overrides, what another
// program does to the camera.

#include "WindowFixture.h"
#include "ui/LogPanel.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

const QString kMonitoringOn = QStringLiteral(
    "Monitoring is now active. In this mode all controls are disabled, they only reflect what's happening to your "
    "cam from elsewhere. Click button above again to get back to normal");

// Lets the monitoring timer fire this many times.
void waitForTicks(QTimer* timer, int ticks) {
    QSignalSpy spy(timer, &QTimer::timeout);
    while (spy.count() < ticks)
        QVERIFY(spy.wait(5000));
}

// One tick of a timer the test runs in its place (a stopped timer, or one
// whose next tick the test does not wait for): what its timeout reaches runs.
void fire(QTimer* timer) {
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout"));
}

// Plays another program: changes a field of a property in the camera file.
void changeFromOutside(WindowFixture& w, const char* camera, const char* property, const char* field, long value) {
    w.sim.load();
    w.sim.property(camera, property)[field] = value;
    w.sim.save();
}

// Saves the camera's present settings as a new profile of the shown camera;
// the profile is then loaded and selected.
void saveNewProfile(WindowFixture& w, const QString& name) {
    w.form->ui.newProfileName->setText(name);
    w.form->ui.saveAsNewButton->click();
    QCOMPARE(w.form->ui.profileCombo->currentText(), name);
}

const QString kForceSuffix = QStringLiteral(" *** force mode ***");

// What a person sees of the rows: per row the value text and its tip, the
// slider's range, steps and position, whether it is shown and switched off
// on its own, the AUTO box; then the power line and low light.
QStringList rowsShown(const WindowFixture& w) {
    QStringList lines;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const ControlRow& row = w.form->ui.row(no);
        const QSlider& slider = *row.slider;
        lines << propertyName(no) +
                     QStringLiteral(": \"%1\" (%2) %3..%4 step %5 page %6 at %7%8%9, AUTO %10%11")
                         .arg(row.value->text(), row.value->toolTip())
                         .arg(slider.minimum())
                         .arg(slider.maximum())
                         .arg(slider.singleStep())
                         .arg(slider.pageStep())
                         .arg(slider.value())
                         .arg(slider.isHidden() ? QStringLiteral(" hidden") : QString())
                         .arg(slider.testAttribute(Qt::WA_ForceDisabled) ? QStringLiteral(" off") : QString())
                         .arg(row.autoBox->isHidden() ? QStringLiteral("hidden") : QStringLiteral("shown"))
                         .arg(row.autoBox->isChecked() ? QStringLiteral(" checked") : QString());
    }
    lines << QStringLiteral("power line ") + w.form->ui.powerLineCombo->currentText();
    lines << QStringLiteral("low light ") + (w.form->ui.lowLightCheckBox->isChecked() ? "on" : "off");
    return lines;
}

} // namespace

class MonitoringTest : public QObject {
    Q_OBJECT

private slots:

    void aChangeEventShowsAnotherProgramsChangeWithoutWaitingForATick() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.monitorButton->click();
        QVERIFY(w.form->ui.monitorButton->isChecked());
        // With the ticks stopped only the camera's change event can bring the value.
        w.form->ui.monitorTimer->stop();
        changeFromOutside(w, PtzCamera, "Brightness", "value", 21);
        QTRY_COMPARE_WITH_TIMEOUT(w.slider("Brightness")->value(), 21, 3000);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("21"));
        QVERIFY(!w.slider("Brightness")->isEnabled());
    }

    void monitoringShowsAnotherProgramsChangeWhileTheControlsStayDisabled() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.messages.clear();
        w.form->ui.monitorButton->click();
        QVERIFY(w.form->ui.monitorButton->isChecked());
        QCOMPARE(w.messages, QStringList{kMonitoringOn});
        QVERIFY(w.form->ui.monitorTimer->isActive());
        QCOMPARE(w.form->ui.monitorTimer->interval(), 100);

        changeFromOutside(w, PtzCamera, "Brightness", "value", 33);
        changeFromOutside(w, PtzCamera, "WhiteBalance", "flags", 2); // AUTO switched off elsewhere
        changeFromOutside(w, PtzCamera, "Hue", "flags", 1);          // and switched on
        waitForTicks(w.form->ui.monitorTimer, 2);

        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("33"));
        QCOMPARE(w.slider("Brightness")->value(), 33);
        auto* whiteBalanceAuto = w.form->findChild<QCheckBox*>(QStringLiteral("WhiteBalanceAutoBox"));
        auto* hueAuto = w.form->findChild<QCheckBox*>(QStringLiteral("HueAutoBox"));
        QVERIFY(!whiteBalanceAuto->isChecked());
        QVERIFY(hueAuto->isChecked());
        QVERIFY(!whiteBalanceAuto->isHidden());

        // A read-only view: the rows, the tool bars and the camera list are disabled ...
        for (const char* property : {"Brightness", "Contrast", "Zoom"})
            QVERIFY(!w.slider(property)->isEnabled());
        QVERIFY(!w.form->ui.rowsFrame->isEnabled());
        QVERIFY(!w.form->ui.toolBar->isEnabled());
        QVERIFY(!w.form->ui.profileBar->isEnabled());
        QVERIFY(!w.form->ui.cameraCombo->isEnabled());
        // ... and monitoring, refresh, undo and redo stay usable.
        for (QToolButton* button :
             {w.form->ui.monitorButton, w.form->ui.refreshButton, w.form->ui.undoButton, w.form->ui.redoButton})
            QVERIFY(button->isEnabled());
        // Showing is all it does: nothing is written to the camera.
        QCOMPARE(w.calls(PtzCamera, "set"), 0L);
    }

    // Another program changes values, AUTO states, exposure and the power
    // line. However the window follows the camera (a monitoring tick, a
    // change event, a force tick, where the camera keeps a setting it
    // refuses to take back), each row shows it as a start of the window does.
    void everyWayOfFollowingTheCameraShowsTheRowsAsAStartDoes_data() {
        QTest::addColumn<QString>("way");
        QTest::newRow("monitoring tick") << QStringLiteral("tick");
        QTest::newRow("change event") << QStringLiteral("event");
        QTest::newRow("force tick") << QStringLiteral("force");
    }
    void everyWayOfFollowingTheCameraShowsTheRowsAsAStartDoes() {
        QFETCH(QString, way);
        WindowFixture w;
        w.selectCamera(PtzCamera);
        saveNewProfile(w, QStringLiteral("Desk")); // white balance and exposure in AUTO, hue not
        QToolButton* button = way == QStringLiteral("force") ? w.form->ui.forceButton : w.form->ui.monitorButton;
        QTimer* timer = way == QStringLiteral("force") ? w.form->ui.forceTimer : w.form->ui.monitorTimer;
        button->click();
        QVERIFY(button->isChecked());
        timer->stop(); // the test runs the ticks

        w.sim.load();
        auto& brightness = w.sim.property(PtzCamera, "Brightness");
        brightness["value"] = 33;
        brightness["set_error"] = "0x80004005"; // force mode cannot put it back
        w.sim.property(PtzCamera, "WhiteBalance")["flags"] = 2;
        w.sim.property(PtzCamera, "WhiteBalance")["value"] = 5000;
        w.sim.property(PtzCamera, "Hue")["flags"] = 1;
        w.sim.property(PtzCamera, "Exposure")["flags"] = 2;
        w.sim.property(PtzCamera, "Exposure")["value"] = -3;
        w.sim.property(PtzCamera, "Frequency")["value"] = 2;
        w.sim.save();
        if (way == QStringLiteral("event"))
            QTRY_COMPARE_WITH_TIMEOUT(w.slider("Brightness")->value(), 33, 3000);
        else
            fire(timer);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("33"));
        if (way != QStringLiteral("force")) {
            QCOMPARE(w.valueLabel("Exposure")->text(), QStringLiteral("-3 (1/8 s)"));
            QVERIFY(!w.form->ui.row(prop::WhiteBalance).autoBox->isChecked());
            QVERIFY(w.form->ui.row(prop::Hue).autoBox->isChecked());
            QCOMPARE(w.form->ui.powerLineCombo->currentText(), QStringLiteral("60 Hz"));
        }
        const QStringList followed = rowsShown(w);

        button->click();
        QVERIFY(!button->isChecked());
        w.form->ui.refreshButton->click(); // the rows as the start-up pass fills them
        QCOMPARE(followed, rowsShown(w));
    }

    void aMonitoringTickReadsEachPropertyOnceAndAsksNoRange() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.monitorButton->click();
        w.form->ui.monitorTimer->stop(); // the test runs the ticks
        fire(w.form->ui.monitorTimer);   // the ranges are known from here on
        const long gets = w.calls(PtzCamera, "get");
        const long ranges = w.calls(PtzCamera, "range");
        fire(w.form->ui.monitorTimer);
        // 17 properties with value and AUTO state in one read, low light, power line.
        QCOMPARE(w.calls(PtzCamera, "get") - gets, 19L);
        QCOMPARE(w.calls(PtzCamera, "range") - ranges, 0L);
    }

    void monitoringOffEnablesEverythingAndLockedRowsStayLocked() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.row(prop::Brightness).lock->clicked();
        w.form->ui.powerLineLock->clicked();
        QVERIFY(!w.slider("Brightness")->isEnabled());

        w.form->ui.monitorButton->click();
        waitForTicks(w.form->ui.monitorTimer, 1);
        w.form->ui.monitorButton->click();
        QVERIFY(!w.form->ui.monitorButton->isChecked());
        QVERIFY(!w.form->ui.monitorTimer->isActive());

        QVERIFY(w.form->ui.rowsFrame->isEnabled());
        QVERIFY(w.form->ui.toolBar->isEnabled());
        QVERIFY(w.form->ui.profileBar->isEnabled());
        QVERIFY(w.form->ui.cameraCombo->isEnabled());
        QVERIFY(w.slider("Contrast")->isEnabled());
        QVERIFY(w.form->findChild<QCheckBox*>(QStringLiteral("ExposureAutoBox"))->isEnabled());
        // Locked rows stay locked.
        QVERIFY(!w.slider("Brightness")->isEnabled());
        QVERIFY(!w.form->ui.powerLineCombo->isEnabled());
    }

    void anUnpluggedCameraEndsMonitoringAndTheProgramKeepsRunning() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.monitorButton->click();
        waitForTicks(w.form->ui.monitorTimer, 1);
        w.messages.clear();

        w.sim.load();
        w.sim.camera(PtzCamera)["present"] = false;
        w.sim.save();
        // The next tick or the camera's "device gone" event, whichever comes first.
        QTRY_VERIFY_WITH_TIMEOUT(w.form->ui.disablePanel->isVisible(), 5000);

        QVERIFY(!w.form->ui.monitorButton->isChecked());
        QVERIFY(!w.form->ui.monitorTimer->isActive());
        QVERIFY(w.form->ui.rowsFrame->isEnabled());
        QVERIFY(!w.messages.isEmpty());
        if (w.messages.size() == 2) // the tick's row rebuild also reports the failing read
            QVERIFY(w.messages[0].startsWith(QStringLiteral("Tavelo has encountered an issue with Tavelo Demo PTZ "
                                                            "Pro's driver.")));
        const int shown = w.messages.size();
        QCOMPARE(w.messages.last(),
                 QStringLiteral("Tavelo has encountered an issue with the camera driver of Tavelo Demo PTZ Pro - the "
                                "camera seems plugged in, but it is not reachable. If you use it in OBS, you may want "
                                "to deactivate and activate it again."));
        QVERIFY(w.log().contains(QStringLiteral("Monitoring stopped: Tavelo Demo PTZ Pro is not reachable")));

        // Still running: more events are handled and Refresh brings the window back.
        QTest::qWait(250);
        QCOMPARE(w.messages.size(), shown);
        QVERIFY(w.form->isVisible());
        w.form->ui.refreshButton->click();
        QVERIFY(!w.form->ui.disablePanel->isVisible());
        QCOMPARE(w.form->ui.cameraCombo->count(), 2);
    }

    void monitoringGoesOnAfterARefresh() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.form->ui.monitorButton->click();
        w.form->ui.refreshButton->click(); // start-up ends on the last camera, and the camera list is usable again
        QVERIFY(w.form->ui.monitorButton->isChecked());
        w.selectCamera(PtzCamera);
        changeFromOutside(w, PtzCamera, "Zoom", "value", 321);
        waitForTicks(w.form->ui.monitorTimer, 2);
        QCOMPARE(w.slider("Zoom")->value(), 321);
        QVERIFY(!w.slider("Zoom")->isEnabled());
    }

    void forceModeWithoutAProfileIsRefused() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        QCOMPARE(w.form->ui.profileCombo->currentIndex(), -1);
        const QString caption = w.form->windowTitle();
        w.messages.clear();
        w.form->ui.forceButton->click();
        QCOMPARE(w.messages, QStringList{QStringLiteral("No profile selected to be forced repeatedly")});
        QVERIFY(!w.form->ui.forceButton->isChecked());
        QVERIFY(!w.form->ui.forceTimer->isActive());
        QVERIFY(!w.form->ui.forceBlinkTimer->isActive());
        QCOMPARE(w.form->windowTitle(), caption);
    }

    void forceModePutsTheProfileBackEveryTickAndLogsEachLoad() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(20);
        saveNewProfile(w, QStringLiteral("Desk"));
        w.messages.clear();
        w.form->ui.forceButton->click();
        QVERIFY(w.form->ui.forceButton->isChecked());
        QCOMPARE(w.messages, QStringList{QStringLiteral("Be advised: the experimental \"force mode\" is now active. "
                                                        "Tavelo will set the active camera to the selected profile "
                                                        "every 400 msec")});
        QVERIFY(w.form->ui.forceTimer->isActive());
        QVERIFY(w.form->ui.forceBlinkTimer->isActive());
        QCOMPARE(w.form->ui.forceTimer->interval(), 400);

        changeFromOutside(w, PtzCamera, "Brightness", "value", -30);
        const qsizetype loadedBefore = w.log().count(QStringLiteral("Desk loaded"));
        waitForTicks(w.form->ui.forceTimer, 1);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
        QCOMPARE(w.slider("Brightness")->value(), 20);
        waitForTicks(w.form->ui.forceTimer, 2);
        QCOMPARE(w.log().count(QStringLiteral("Desk loaded")), loadedBefore + 3);

        w.form->ui.forceButton->click();
        QVERIFY(!w.form->ui.forceTimer->isActive());
        QVERIFY(!w.form->ui.forceBlinkTimer->isActive());
    }

    // A setting the camera keeps refusing is logged on the first tick, not
    // on every tick; once applied and refused again it is logged again.
    void aSettingRefusedOnEveryForceTickIsLoggedOnce() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Contrast")->setValue(40);
        saveNewProfile(w, QStringLiteral("Desk"));
        auto refuseContrast = [&](bool refuse) {
            w.sim.load();
            auto& contrast = w.sim.property(PtzCamera, "Contrast");
            if (refuse) {
                contrast["set_error"] = "0x80004005";
                contrast["value"] = 10; // another program changed it
            } else {
                contrast.erase("set_error");
            }
            w.sim.save();
        };
        const QString refused = QStringLiteral("Camera \"Tavelo Demo PTZ Pro\", setting Contrast: Unspecified error");
        refuseContrast(true);
        w.form->ui.forceButton->click();
        w.form->ui.forceTimer->stop(); // the test runs the ticks
        for (int tick = 0; tick < 4; ++tick)
            fire(w.form->ui.forceTimer);
        QCOMPARE(w.log().count(refused), 1);
        QCOMPARE(w.log().count(QStringLiteral("Desk loaded with errors")), 4);

        refuseContrast(false);
        fire(w.form->ui.forceTimer);
        QCOMPARE(w.cameraValue(PtzCamera, "Contrast"), 40L);
        QCOMPARE(w.log().count(refused), 1);
        refuseContrast(true);
        fire(w.form->ui.forceTimer);
        fire(w.form->ui.forceTimer);
        QCOMPARE(w.log().count(refused), 2);

        // Switched off and on: the first tick logs it again.
        w.form->ui.forceButton->click();
        w.form->ui.forceButton->click();
        w.form->ui.forceTimer->stop();
        fire(w.form->ui.forceTimer);
        QCOMPARE(w.log().count(refused), 3);
        // A load of the user's own, outside the ticks, always logs it.
        w.form->ui.forceButton->click();
        QTest::mouseClick(w.form->ui.reloadProfileButton, Qt::LeftButton);
        QCOMPARE(w.log().count(refused), 4);
    }

    // Force mode left on logs a line every tick; the log keeps its last lines
    // only. The ticks of a simulated hour (9000 of 400 ms) are counted out
    // by the test, not waited for; the hour is checked in quarters.
    void forceModeForAnHourKeepsTheLogBounded() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(20);
        saveNewProfile(w, QStringLiteral("Desk"));
        w.form->ui.forceButton->click();
        w.form->ui.forceTimer->stop();  // the test runs the ticks
        ::unsetenv("TAVELO_SIM_STATS"); // no call counts: an hour of ticks in a minute
        const int ticksPerHour = 3600 * 1000 / w.form->ui.forceTimer->interval();
        QCOMPARE(ticksPerHour, 9000);
        auto* memo = w.form->ui.logPanel->memo();
        for (int quarter = 1; quarter <= 4; ++quarter) {
            for (int tick = 0; tick < ticksPerHour / 4; ++tick)
                fire(w.form->ui.forceTimer);
            QCOMPARE(memo->blockCount(), LogPanel::kMaxLines);
        }
        // The newest lines are kept, the oldest went.
        QVERIFY(memo->document()->lastBlock().text().endsWith(QStringLiteral("Desk loaded")));
        QVERIFY(!w.log().contains(QStringLiteral(" started")));
        QCOMPARE(w.log().count(QStringLiteral("Desk loaded")), LogPanel::kMaxLines);
        w.form->ui.forceButton->click();
    }

    // A force tick reads the camera and writes only where it differs from the
    // profile: a camera that matches gets no write at all.
    void aForceTickWritesOnlyTheSettingsThatDiffer() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(20);
        saveNewProfile(w, QStringLiteral("Desk"));
        w.form->ui.forceButton->click();
        waitForTicks(w.form->ui.forceTimer, 1);
        const long setsWhenMatching = w.sim.count(PtzCamera, "set");
        const long readsBefore = w.sim.count(PtzCamera, "get");
        waitForTicks(w.form->ui.forceTimer, 2);
        QCOMPARE(w.sim.count(PtzCamera, "set"), setsWhenMatching);
        QVERIFY(w.sim.count(PtzCamera, "get") > readsBefore);

        changeFromOutside(w, PtzCamera, "Brightness", "value", -30);
        waitForTicks(w.form->ui.forceTimer, 1);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
        QCOMPARE(w.slider("Brightness")->value(), 20);
        QCOMPARE(w.sim.count(PtzCamera, "set"), setsWhenMatching + 1);

        // The profile has white balance in AUTO; switched off elsewhere, it is
        // switched on again, and the camera's value is left to the camera.
        changeFromOutside(w, PtzCamera, "WhiteBalance", "flags", 2);
        changeFromOutside(w, PtzCamera, "WhiteBalance", "value", 6500);
        waitForTicks(w.form->ui.forceTimer, 1);
        QCOMPARE(w.cameraValue(PtzCamera, "WhiteBalance", "flags"), 1L);
        QCOMPARE(w.cameraValue(PtzCamera, "WhiteBalance"), 6500L);
        QCOMPARE(w.sim.count(PtzCamera, "set"), setsWhenMatching + 2);
        w.form->ui.forceButton->click();
    }

    void theCaptionComesBackWhenForceModeEndsMidBlink() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        saveNewProfile(w, QStringLiteral("Desk"));
        const QString caption = w.form->windowTitle();
        QCOMPARE(caption, QStringLiteral("Desk - ") + programTitle());
        w.form->ui.forceButton->click();
        fire(w.form->ui.forceBlinkTimer);
        QCOMPARE(w.form->windowTitle(), caption + kForceSuffix);
        fire(w.form->ui.forceBlinkTimer);
        QCOMPARE(w.form->windowTitle(), caption);
        fire(w.form->ui.forceBlinkTimer);
        QCOMPARE(w.form->windowTitle(), caption + kForceSuffix);
        w.form->ui.forceButton->click();
        QCOMPARE(w.form->windowTitle(), caption);
    }

    void anUnpluggedCameraEndsForceModeWithoutAMessagePerTick() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        saveNewProfile(w, QStringLiteral("Desk"));
        const QString caption = w.form->windowTitle();
        w.form->ui.forceButton->click();
        w.sim.load();
        w.sim.camera(PtzCamera)["present"] = false;
        w.sim.save();
        w.messages.clear();
        waitForTicks(w.form->ui.forceTimer, 1);
        QVERIFY(!w.form->ui.forceButton->isChecked());
        QVERIFY(!w.form->ui.forceTimer->isActive());
        QVERIFY(!w.form->ui.forceBlinkTimer->isActive());
        QCOMPARE(w.form->windowTitle(), caption);
        QVERIFY(w.form->ui.disablePanel->isVisible());
        QVERIFY(w.messages.isEmpty());
        QVERIFY(w.log().contains(QStringLiteral("Force mode stopped: Tavelo Demo PTZ Pro is not reachable")));
        w.form->ui.refreshButton->click();
        QVERIFY(!w.form->ui.disablePanel->isVisible());
        QCOMPARE(w.form->ui.cameraCombo->count(), 2);
    }

    void monitoringAndForceModeRunTogether() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Contrast")->setValue(70);
        saveNewProfile(w, QStringLiteral("Desk"));
        w.form->ui.forceButton->click();
        w.form->ui.monitorButton->click();
        changeFromOutside(w, PtzCamera, "Contrast", "value", 10);
        waitForTicks(w.form->ui.forceTimer, 1);
        waitForTicks(w.form->ui.monitorTimer, 1);
        QCOMPARE(w.valueLabel("Contrast")->text(), QStringLiteral("70"));
        // The profile load rebuilds the rows, and the rows stay read-only.
        QVERIFY(!w.slider("Contrast")->isEnabled());
        w.form->ui.monitorButton->click();
        w.form->ui.forceButton->click();
        QVERIFY(w.slider("Contrast")->isEnabled());
    }
};

QTEST_MAIN(MonitoringTest)
#include "MonitoringTest.moc"
