// The autoload step of the start-up pass: each camera gets its own autoload
// profile, through the camera and profile lists.

#include "PersonInput.h"
#include "WindowFixture.h"

#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <filesystem>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// The capture stick gets a brightness control, so that all three cameras have profiles.
void threeConfigurableCameras(SimFile& sim) {
    // The capture stick's entry is written whole, since property() creates the key when it is
    // missing. The 99 saved for this camera later lies within its range of 0 to 255.
    sim.property(CaptureStick, "Brightness") = {{"min", 0},  {"max", 255},   {"step", 1}, {"default", 128},
                                                {"caps", 2}, {"value", 128}, {"flags", 2}};
}

// Saves through the window as a user would. The camera is selected first, because the slider and
// the save button work on the camera shown.
void saveProfile(WindowFixture& w, const char* camera, int brightness, const QString& name) {
    w.selectCamera(camera);
    w.slider("Brightness")->setValue(brightness);
    w.form->ui.newProfileName->setText(name);
    w.form->ui.saveAsNewButton->click();
}

// Loading first matters: save() writes the whole document, so an old copy would undo whatever the
// program has stored in the file since.
void changeFromOutside(WindowFixture& w, const char* camera, long brightness) {
    w.sim.load();
    w.sim.property(camera, "Brightness")["value"] = brightness;
    w.sim.save();
}

} // namespace

class AutoloadTest : public QObject {
    Q_OBJECT

private slots:

    void eachCameraGetsItsOwnAutoloadProfileAndTheStoredCameraStaysShown() {
        WindowFixture w(threeConfigurableCameras);
        saveProfile(w, PtzCamera, 20, QStringLiteral("Desk"));
        saveProfile(w, Webcam, 200, QStringLiteral("Other")); // not an autoload profile
        saveProfile(w, CaptureStick, 99, QStringLiteral("Stage"));
        QVERIFY(writeAutoloadEntry(PtzCamera, "Desk"));
        QVERIFY(writeAutoloadEntry(CaptureStick, "Stage"));
        w.selectCamera(PtzCamera); // the camera remembered at close is the first
        QVERIFY(w.form->close());
        // Each value differs from the one in that camera's profile (20, 200 and 99), so the
        // comparisons below show which cameras had a profile applied. The webcam has a profile but
        // no autoload entry and must keep its 7.
        changeFromOutside(w, PtzCamera, -5);
        changeFromOutside(w, Webcam, 7);
        changeFromOutside(w, CaptureStick, 5);
        // Messages from saving the profiles are dropped, so that the check for an empty list below
        // covers the second start alone.
        w.messages.clear();

        w.start();
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
        QCOMPARE(w.cameraValue(CaptureStick, "Brightness"), 99L);
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), 7L);
        // The camera used last is shown after the autoload step, with its profile.
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(PtzCamera));
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("Desk"));
        QCOMPARE(w.slider("Brightness")->value(), 20);
        QVERIFY(w.log().contains(QStringLiteral("Desk loaded")));
        QVERIFY(w.log().contains(QStringLiteral("Stage loaded")));
        QVERIFY(!w.log().contains(QStringLiteral("Other loaded")));
        QVERIFY(w.messages.isEmpty());
        QVERIFY(w.form->ui.autoloadCheckBox->isChecked());
        QVERIFY(w.form->ui.autoloadCheckBox->isHidden());
        QVERIFY(w.form->ui.infoLabel->text().startsWith(QStringLiteral("Did you know?")));
    }

    void aDeletedAutoloadProfileLoadsNothingAndSaysNothing() {
        WindowFixture w;
        saveProfile(w, PtzCamera, 20, QStringLiteral("Desk"));
        QVERIFY(writeAutoloadEntry(PtzCamera, "Desk"));
        // Only the profile's file goes; the autoload entry stays behind and names a profile that
        // no longer exists.
        std::filesystem::remove(profileFolderFor(PtzCamera) / "Desk.ccs");
        QVERIFY(w.form->close());
        changeFromOutside(w, PtzCamera, -5);
        w.messages.clear();

        w.start();
        // Still the value set from outside, not the profile's 20, so nothing was applied.
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), -5L);
        QVERIFY(w.messages.isEmpty());
        QVERIFY(!w.log().contains(QStringLiteral("loaded")));
        // findText gives -1 when no entry matches: the deleted profile is not offered in the list
        // either.
        QCOMPARE(w.form->ui.profileCombo->findText(QStringLiteral("Desk")), -1);
    }

    // Each camera's autoload profile is applied once a pass, at start and at
    // a refresh, also the one of the camera shown before, which is shown
    // again with its profile selected.
    void autoloadRunsAgainOnRefreshAndAppliesEachProfileOnce() {
        WindowFixture w;
        saveProfile(w, PtzCamera, 20, QStringLiteral("Desk"));
        saveProfile(w, Webcam, 90, QStringLiteral("Evening"));
        QVERIFY(writeAutoloadEntry(PtzCamera, "Desk"));
        QVERIFY(writeAutoloadEntry(Webcam, "Evening"));
        w.selectCamera(PtzCamera);
        QVERIFY(w.form->close());
        // Only the PTZ camera is moved away from its profile. For the webcam the log lines alone
        // show that its profile was loaded.
        changeFromOutside(w, PtzCamera, -5);

        w.start();
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(PtzCamera));
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("Desk"));
        QCOMPARE(w.form->windowTitle(), QStringLiteral("Desk - ") + programTitle());
        // Counted rather than just looked for: showing the camera again after the autoload step
        // must not load its profile a second time.
        QCOMPARE(w.log().count(QStringLiteral("Desk loaded")), 1);
        QCOMPARE(w.log().count(QStringLiteral("Evening loaded")), 1);

        w.form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        // The info panel is closed first if it is open at this point.
        if (w.form->ui.infoPanel->isVisible())
            click(w.form->ui.infoOkButton);
        // The start has already brought the value to 20, so without this change the comparison
        // after the refresh would hold even if nothing were loaded.
        changeFromOutside(w, PtzCamera, -5);
        click(w.form->ui.refreshButton);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
        // The log keeps the lines of the first pass: one from the start and one from the refresh
        // make 2.
        QCOMPARE(w.log().count(QStringLiteral("Desk loaded")), 2);
        QCOMPARE(w.log().count(QStringLiteral("Evening loaded")), 2);
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("Desk"));
    }

    // Two cameras of one name share the autoload profile: each gets it once.
    void twinCamerasGetTheirSharedAutoloadProfileOnceEach() {
        WindowFixture w(addTwinWebcam);
        saveProfile(w, Webcam, 90, QStringLiteral("P"));
        QVERIFY(writeAutoloadEntry(Webcam, "P"));
        w.selectCamera(Webcam); // the first of the twins
        QVERIFY(w.form->close());
        // The twins share one name, and a lookup by name finds only the first, so
        // changeFromOutside cannot reach both. They are addressed by their places 1 and 2 in the
        // document, and the 3 differs from the profile's 90.
        w.sim.load();
        for (const unsigned camera : {1u, 2u})
            w.sim.doc()["cameras"][camera]["properties"]["Brightness"]["value"] = 3;
        w.sim.save();

        w.start();
        // Reads the file again; the document in memory still holds the 3 written above.
        w.sim.load();
        for (const unsigned camera : {1u, 2u})
            QCOMPARE(w.sim.doc()["cameras"][camera]["properties"]["Brightness"]["value"].get<long>(), 90L);
        // One line for each twin. A total of 1 would mean a twin was passed over, and 3 that one
        // was loaded twice.
        QCOMPARE(w.log().count(QStringLiteral("P loaded")), 2);
        // Both twins carry the same name, so the index is what shows that the first one, chosen
        // before closing, was selected again.
        QCOMPARE(w.form->ui.cameraCombo->currentIndex(), 1);
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("P"));
    }
};

// Supplies main, which creates the application object and runs the private slots as tests. The
// .moc file is included after it because a class with Q_OBJECT defined in a .cpp file needs its
// generated code in the same file.
QTEST_MAIN(AutoloadTest)
#include "AutoloadTest.moc"
