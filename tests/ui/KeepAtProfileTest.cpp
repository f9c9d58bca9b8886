// Keep at profile: the option ticked in the options panel with a click, then
// another program (the test, writing the simulated cameras' file) changes a
// kept camera and the camera gets its autostart profile back, the log saying
// so once per burst; the user's own edits in the window pause keeping until
// the profile is saved. Between changes nothing is asked of the camera.

#include "PersonInput.h"
#include "WindowFixture.h"

#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileFile.h"
#include "ui/HotkeyList.h"
#include "ui/KeepAtProfile.h"
#include "ui/LogPanel.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavelo;
using namespace tavelo::test;

namespace {

QString entry(const char* camera, const char* profile) {
    return QString::fromLatin1(camera) + QStringLiteral(" - ") + QString::fromLatin1(profile);
}

void changeFromOutside(WindowFixture& w, const char* camera, const char* property, long value) {
    w.sim.load();
    w.sim.property(camera, property)["value"] = value;
    w.sim.save();
}

std::string settingsText() {
    std::ifstream in(settingsPath(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The webcam has profile Evening (brightness 90) as its autostart profile;
// the PTZ camera is shown, the window active.
struct KeepWindow : WindowFixture {
    KeepWindow() {
        selectCamera(Webcam);
        slider("Brightness")->setValue(90);
        form->ui.newProfileName->setText(QStringLiteral("Evening"));
        form->ui.saveAsNewButton->click();
        QVERIFY(writeAutoloadEntry(Webcam, "Evening").ok());
        selectCamera(PtzCamera);
        activate();
        messages.clear();
    }
    void activate() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (form->ui.infoPanel->isVisible())
            click(form->ui.infoOkButton);
    }
    QCheckBox* box() const { return form->ui.keepAtProfileCheckBox; }
    QListWidget* list() const { return form->ui.hotkeyProfileList; }
    void openPanel() {
        click(form->ui.optionsButton);
        QTRY_COMPARE(form->ui.optionsPanel->y(), 2);
    }
    void selectEntry(const QString& text) {
        for (int i = 0; i < list()->count(); ++i) {
            if (list()->item(i)->text() != text)
                continue;
            click(list()->viewport(), list()->visualItemRect(list()->item(i)).center());
            QCOMPARE(list()->currentRow(), i);
            return;
        }
        QFAIL(qPrintable(text));
    }
    // The webcam kept, by a click on the box with its entry selected.
    void keepWebcam() {
        openPanel();
        selectEntry(entry(Webcam, "Evening"));
        QCOMPARE(box()->text(), QStringLiteral("Keep Tavelo Demo Webcam at its autostart profile"));
        QVERIFY(box()->isVisible());
        QVERIFY(!box()->isChecked());
        click(box());
        QVERIFY(box()->isChecked());
    }
};

} // namespace

class KeepAtProfileTest : public QObject {
    Q_OBJECT

private slots:
    void aKeptCameraGetsItsProfileBackAndTheLogSaysSoOncePerBurst() {
        KeepWindow w;
        w.keepWebcam();
        QVERIFY(settingsText().find("[Tavelo Demo Webcam]\r\nAutoLoadProfile=Evening\r\nKeepAtProfile=1") !=
                std::string::npos);

        // Nothing changes: nothing is asked of the camera.
        QTest::qWait(300);
        const long getsIdle = w.calls(Webcam, "get");
        const long setsIdle = w.calls(Webcam, "set");
        QTest::qWait(1000);
        QCOMPARE(w.calls(Webcam, "get"), getsIdle);
        QCOMPARE(w.calls(Webcam, "set"), setsIdle);

        // Another program changes the webcam (not the camera shown).
        changeFromOutside(w, Webcam, "Brightness", 33);
        QTRY_COMPARE_WITH_TIMEOUT(w.cameraValue(Webcam, "Brightness"), 90L, 3000);
        const QString line = QStringLiteral("Brightness 33 → 90: kept at profile Evening");
        QTRY_COMPARE(w.log().count(line), 1);
        // Again within the burst: put back, not logged again.
        changeFromOutside(w, Webcam, "Brightness", 40);
        QTRY_COMPARE_WITH_TIMEOUT(w.cameraValue(Webcam, "Brightness"), 90L, 3000);
        QCOMPARE(w.log().count(line), 1);
        QVERIFY(!w.log().contains(QStringLiteral("40 → 90")));
        QCOMPARE(w.messages, QStringList{});
        // A new burst is logged again.
        QTest::qWait(KeepAtProfile::kBurstEndMs + 200);
        changeFromOutside(w, Webcam, "Brightness", 41);
        QTRY_COMPARE_WITH_TIMEOUT(w.log().count(QStringLiteral("Brightness 41 → 90: kept at profile Evening")), 1,
                                  3000);
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), 90L);

        // The option stays for the next run.
        w.form.reset();
        w.start();
        w.activate();
        w.openPanel();
        w.selectEntry(entry(Webcam, "Evening"));
        QVERIFY(w.box()->isChecked());
        changeFromOutside(w, Webcam, "Brightness", 12);
        QTRY_COMPARE_WITH_TIMEOUT(w.cameraValue(Webcam, "Brightness"), 90L, 3000);

        // Unticked: the change stays.
        click(w.box());
        QVERIFY(!w.box()->isChecked());
        QVERIFY(settingsText().find("KeepAtProfile=0") != std::string::npos);
        changeFromOutside(w, Webcam, "Brightness", 13);
        QTest::qWait(500);
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), 13L);
    }

    // The box speaks of the camera of the entry selected in the list.
    void theBoxIsAboutTheCameraOfTheSelectedEntry() {
        KeepWindow w;
        w.form->ui.newProfileName->setText(QStringLiteral("Desk"));
        w.form->ui.saveAsNewButton->click();
        w.openPanel();
        w.selectEntry(entry(PtzCamera, "Desk"));
        QCOMPARE(w.box()->text(), QStringLiteral("Keep Tavelo Demo PTZ Pro at its autostart profile"));
        QVERIFY(!w.box()->isChecked());
        w.selectEntry(entry(Webcam, "Evening"));
        QCOMPARE(w.box()->text(), QStringLiteral("Keep Tavelo Demo Webcam at its autostart profile"));
    }

    // The user's own change in the window to the camera shown is not fought:
    // keeping pauses until the profile is saved, then keeps what was saved.
    void theUsersOwnEditsPauseKeepingUntilTheProfileIsSaved() {
        KeepWindow w;
        w.keepWebcam();
        click(w.form->ui.closeOptionsButton);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);
        w.selectCamera(Webcam);
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("Evening"));

        // A step with the arrow key on the brightness slider.
        QSlider* brightness = w.slider("Brightness");
        click(brightness);
        press(Qt::Key_Right);
        QTRY_VERIFY(w.cameraValue(Webcam, "Brightness") != 90L);
        const long edited = w.cameraValue(Webcam, "Brightness");
        QTest::qWait(500);
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), edited);
        // Another program's change is left alone too while paused.
        changeFromOutside(w, Webcam, "Brightness", 70);
        QTest::qWait(500);
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), 70L);
        QVERIFY(!w.log().contains(QStringLiteral("kept at profile")));

        // Saved: the camera is kept at what the profile holds now.
        click(w.form->ui.saveProfileButton);
        const auto file = profileFilePath(profileFolder(w.facade, w.form->ui.cameraCombo->currentIndex()), "Evening");
        QVERIFY(file.has_value());
        const long saved = ProfileReader(*file).value(prop::Brightness);
        QVERIFY(saved != 5L);
        // What another program changed while keeping was paused goes back now too.
        QTRY_COMPARE_WITH_TIMEOUT(w.cameraValue(Webcam, "Brightness"), saved, 3000);
        QTest::qWait(KeepAtProfile::kBurstEndMs + 200);
        changeFromOutside(w, Webcam, "Brightness", 5);
        QTRY_COMPARE_WITH_TIMEOUT(w.cameraValue(Webcam, "Brightness"), saved, 3000);
        QTRY_COMPARE(w.log().count(QStringLiteral("Brightness 5 → %1: kept at profile Evening").arg(saved)), 1);
    }
};

QTEST_MAIN(KeepAtProfileTest)
#include "KeepAtProfileTest.moc"
