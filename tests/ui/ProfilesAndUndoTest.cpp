// The profile bar and undo: what a user does with profiles and changes.

#include "WindowFixture.h"

#include "ui/LogPanel.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdint>
#include <filesystem>
#include <limits>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Acts out a user's steps on the profile bar and with undo and redo, on simulated cameras, and
// checks the outcome in the camera's values, the window's rows and marks, the log and the profile
// files. Each test builds its own WindowFixture and selects a camera first, since sliders and
// profile list belong to the selected camera. w.answer decides how the next questions are answered
// and must be set before the click that asks; w.messages keeps the texts. A profile file written
// by hand is followed by refreshProfiles before it is chosen. Counts of "set" calls taken around a
// step show whether the camera was touched at all.
std::filesystem::path ptzFolder(const WindowFixture& w) {
    return w.home.path() / "Documents" / "Tavelo6" / "Tavelo_Demo_PTZ_Pro";
}

// Saves the camera's current settings as a new profile through the bar.
void saveAs(WindowFixture& w, const QString& name) {
    // setText replaces whatever the box holds, so a name left there by a refused save cannot run
    // into the new one.
    w.form->ui.newProfileName->setText(name);
    w.form->ui.saveAsNewButton->click();
    // Lets queued events run, so that callers can check the list, the title and the files straight
    // away.
    QCoreApplication::processEvents();
}

// The profile list read again, as a person has it after putting a profile
// file into the camera's folder by hand: a click on Refresh.
void refreshProfiles(WindowFixture& w) {
    QTest::mouseClick(w.form->ui.refreshButton, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// Chooses a profile as a person does: the profile box's list opened with a
// click, Home, Down to the entry and Return.
void chooseProfile(WindowFixture& w, const QString& name) {
    QComboBox* combo = w.form->ui.profileCombo;
    // Exact and case-sensitive, so a profile whose name merely contains the text or differs in
    // case is not taken for it.
    const int entry = combo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // A failed check inside this helper marks the test as failed but returns only from the helper;
    // the calling test runs on.
    QVERIFY2(entry >= 0, qPrintable(name));
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    // Home makes the start independent of the current selection. From entry 0 the number of Down
    // presses equals the index, so the entry at index 2 takes two.
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < entry; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(combo->currentIndex(), entry);
    QCoreApplication::processEvents();
}

// The label is found by its object name, the property plus "Label": "Brightness" gives
// "BrightnessLabel". The property must therefore name a row the window has. The text colour
// carries the mark, red for a changed setting and black for one at its baseline.
QColor labelColour(const WindowFixture& w, const char* property) {
    auto* label = w.form->findChild<QLabel*>(QString::fromLatin1(property) + QStringLiteral("Label"));
    return label->palette().color(QPalette::WindowText);
}

// Keeps the order of the box, so an index into the result is also an index into the combo box.
QStringList profileEntries(const WindowFixture& w) {
    QStringList entries;
    for (int i = 0; i < w.form->ui.profileCombo->count(); ++i)
        entries << w.form->ui.profileCombo->itemText(i);
    return entries;
}

// Both colours are built fully opaque, because comparing two QColor values includes the alpha
// channel.
const QColor kRed = QColor::fromRgba(0xFFFF0000u);
const QColor kBlack = QColor::fromRgba(0xFF000000u);

} // namespace

class ProfilesAndUndoTest : public QObject {
    Q_OBJECT

private slots:

    void saveAsNewCleansTheNameAndLoadsIt() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(12);
        // The space and the plus sign each become an underscore, which is why the expected name
        // ends in two of them.
        saveAs(w, QStringLiteral("My Desk +"));
        QVERIFY(std::filesystem::is_regular_file(ptzFolder(w) / "My_Desk__.ccs"));
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("My_Desk__"));
        QVERIFY(w.messages.contains(QStringLiteral("My_Desk__ saved. To make it load automatically at startup, press "
                                                   "the \"Options & Hotkeys\" button")));
        QVERIFY(w.form->windowTitle().startsWith(QStringLiteral("My_Desk__ - Tavelo")));
        // After a successful save the name box is empty, and Save is off because the new profile
        // already matches the camera's settings.
        QVERIFY(w.form->ui.newProfileName->text().isEmpty());
        QVERIFY(!w.form->ui.saveProfileButton->isEnabled());
    }

    // What a person does with the bar: a name typed, "save as new" clicked:
    // the profile is listed and stored with the camera's settings. Another
    // profile chosen from the box loads: camera, rows, caption and log.
    void aProfileSavedByHandIsListedStoredAndLoadsWhenChosen() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        // Types key by key instead of replacing the text, so it relies on the box being emptied by
        // the previous save; otherwise the second name would come out as "MorningNight".
        const auto saveByHand = [&w](const QString& name) {
            QTest::mouseClick(w.form->ui.newProfileName, Qt::LeftButton);
            QTest::keyClicks(w.form->ui.newProfileName, name);
            QTest::mouseClick(w.form->ui.saveAsNewButton, Qt::LeftButton);
            QCoreApplication::processEvents();
        };
        w.slider("Brightness")->setValue(25);
        saveByHand(QStringLiteral("Morning"));
        QCOMPARE(profileEntries(w), QStringList{QStringLiteral("Morning")});
        QVERIFY(readFile(ptzFolder(w) / "Morning.ccs").find("Brightness=25") != std::string::npos);
        w.slider("Brightness")->setValue(-30);
        saveByHand(QStringLiteral("Night"));
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(profileEntries(w), (QStringList{QStringLiteral("Morning"), QStringLiteral("Night")}));
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("Night"));
        QVERIFY(readFile(ptzFolder(w) / "Night.ccs").find("Brightness=-30") != std::string::npos);

        // The length of the log at this point is the cut: what comes after it was added by
        // choosing the profile, so lines from the two saves cannot satisfy the check.
        const QString logBefore = w.log();
        chooseProfile(w, QStringLiteral("Morning"));
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 25L);
        QCOMPARE(w.slider("Brightness")->value(), 25);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("25"));
        QVERIFY(w.form->windowTitle().startsWith(QStringLiteral("Morning - Tavelo")));
        const QString added = w.log().mid(logBefore.size());
        QVERIFY2(added.contains(QStringLiteral("Morning loaded")), qPrintable(added));
        QVERIFY(w.form->ui.deleteProfileButton->isEnabled());
        QVERIFY(!w.form->ui.saveProfileButton->isEnabled());
    }

    void aNameThatCleansToNothingIsRefused() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        // Nothing of this name survives the cleaning, unlike the space and plus above that turn
        // into underscores.
        saveAs(w, QStringLiteral("?!*"));
        QVERIFY(w.messages.last().startsWith(QStringLiteral("Profile name cannot be blank")));
        // An empty name plus the extension would give exactly this file.
        QVERIFY(!std::filesystem::exists(ptzFolder(w) / ".ccs"));
        QCOMPARE(w.form->ui.profileCombo->count(), 0);
    }

    void savingOverAnExistingNameAsksAndNoKeepsTheFile() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        saveAs(w, QStringLiteral("desk"));
        const std::string before = readFile(ptzFolder(w) / "desk.ccs");
        // The camera now differs from the saved file, so an overwrite in spite of the No would
        // change the file's content and be noticed.
        w.slider("Brightness")->setValue(30);
        w.answer = false;
        saveAs(w, QStringLiteral("desk"));
        QCOMPARE(w.messages.last(), QStringLiteral("Overwrite existing profile\r\ndesk ?"));
        QCOMPARE(readFile(ptzFolder(w) / "desk.ccs"), before);
        // After a refusal the typed name stays in the box, whereas a completed save empties it.
        QCOMPARE(w.form->ui.newProfileName->text(), QStringLiteral("desk"));
    }

    void saveToActiveAnsweredNoSavesNothingButStartsAFreshHistory() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        // Forced on, because click() does nothing on a disabled button and the message for a
        // missing active profile could not be reached.
        w.form->ui.saveProfileButton->setEnabled(true);
        w.form->ui.saveProfileButton->click();
        QCOMPARE(w.messages.last(), QStringLiteral("No active profile loaded, cannot update - load an existing or save "
                                                   "a new profile first!"));
        saveAs(w, QStringLiteral("desk"));
        const std::string before = readFile(ptzFolder(w) / "desk.ccs");
        w.slider("Brightness")->setValue(20);
        QCOMPARE(labelColour(w, "Brightness"), kRed);
        QVERIFY(w.form->ui.saveProfileButton->isEnabled());
        w.answer = false;
        w.form->ui.saveProfileButton->click();
        QCOMPARE(w.messages.last(), QStringLiteral("Confirm overwrite profile\r\ndesk ?"));
        QCOMPARE(readFile(ptzFolder(w) / "desk.ccs"), before);
        // Answering No leaves the file alone but still makes the current settings the new
        // baseline: the history is back at step 1 and the mark turns black, although the camera
        // holds 20 and the file does not.
        QCOMPARE(w.form->activeCameraRecord().history.currentStep(), 1);
        QCOMPARE(labelColour(w, "Brightness"), kBlack);

        w.answer = true;
        // 25 differs from the 20 that became the baseline, so this counts as a new change, and
        // this time the Yes writes it to the file.
        w.slider("Brightness")->setValue(25);
        w.form->ui.saveProfileButton->click();
        QVERIFY(readFile(ptzFolder(w) / "desk.ccs").find("Brightness=25") != std::string::npos);
    }

    // A setting the camera refuses: logged with camera, setting and the
    // driver's text, the other settings applied, and no plain " loaded" line.
    void aRefusedSettingIsLoggedAndTheRestIsApplied() {
        // The simulation is altered before the window starts, so the camera refuses Exposure from
        // the first attempt on. 0x80004005 is E_FAIL, whose system text is the "Unspecified error"
        // expected in the log.
        WindowFixture w(
            [](SimFile& sim) { sim.property("Tavelo Demo PTZ Pro", "Exposure")["set_error"] = "0x80004005"; });
        w.selectCamera(PtzCamera);
        std::filesystem::create_directories(ptzFolder(w));
        // Gain, Zoom and LowLightCompensation come after Exposure in the file, so their values at
        // the end show that loading went on past the refused setting.
        writeFile(ptzFolder(w) / "desk.ccs", "[Camera Settings]\r\nBrightness=11\r\nExposureAUTO=0\r\n"
                                             "Exposure=-7\r\nGain=5\r\nGamma=100\r\nWhiteBalance=4600\r\n"
                                             "Zoom=150\r\nFrequency=60\r\nLowLightCompensation=1\r\n");
        refreshProfiles(w);
        chooseProfile(w, QStringLiteral("desk"));
        const QString log = w.log();
        QVERIFY2(log.contains(QStringLiteral("Camera \"Tavelo Demo PTZ Pro\", setting Exposure: Unspecified error")),
                 qPrintable(log));
        QVERIFY(log.contains(QStringLiteral("desk loaded with errors")));
        // With the multiline option $ matches at the end of each line. A line ending in "desk
        // loaded" would be found, while "desk loaded with errors" is not.
        QVERIFY(!log.contains(QRegularExpression(QStringLiteral("desk loaded$"), QRegularExpression::MultilineOption)));
        // The test's own copy of the simulation has to be read again before it shows values set
        // through the window.
        w.sim.load();
        QCOMPARE(w.sim.property("Tavelo Demo PTZ Pro", "Gain")["value"].get<int>(), 5);
        QCOMPARE(w.sim.property("Tavelo Demo PTZ Pro", "Zoom")["value"].get<int>(), 150);
        QCOMPARE(w.sim.property("Tavelo Demo PTZ Pro", "LowLightCompensation")["value"].get<int>(), 1);
    }

    // Pan and tilt at the ends of the int range, moved slowly: the move
    // stops at the camera's limits, also where a driver's range reaches the
    // ends of the int range (the build stops at the first signed overflow,
    // so reaching the end shows there is none).
    void aSlowMoveToTheEndsOfTheIntRangeStopsAtTheCamerasLimits() {
        WindowFixture w([](SimFile& sim) {
            auto& pan = sim.property(PtzCamera, "Pan");
            pan["min"] = std::numeric_limits<std::int32_t>::min();
            pan["max"] = std::numeric_limits<std::int32_t>::max();
            // Counting down from 20 in steps of 1 << 30 gives -1073741804 and then -2147483628.
            // One more step would fall below the smallest 32-bit value, so the last stretch has to
            // end at the limit instead of being added up in an int.
            pan["step"] = 1 << 30;
            pan["value"] = 20;
        });
        w.selectCamera(PtzCamera);
        w.form->ui.smoothMotionCheckBox->setChecked(true);
        w.form->ui.smoothingSlider->setValue(0);
        std::filesystem::create_directories(ptzFolder(w));
        writeFile(ptzFolder(w) / "far.ccs", "[Camera Settings]\r\nPan=-2147483648\r\nTilt=2147483647\r\n");
        refreshProfiles(w);
        chooseProfile(w, QStringLiteral("far"));
        QVERIFY2(w.log().contains(QStringLiteral("far loaded")), qPrintable(w.log()));
        QCOMPARE(w.cameraValue(PtzCamera, "Pan"), -2147483648L);
        // Only the range of Pan was widened. Tilt keeps its own limit, so the request for
        // 2147483647 ends at 90.
        QCOMPARE(w.cameraValue(PtzCamera, "Tilt"), 90L);
    }

    // The list shows "Upper.CCS" as "Upper": choosing it loads that file,
    // deleting it removes that file, and " deleted" follows only a removal.
    void aProfileWithAnUpperCaseExtensionLoadsAndDeletes() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        std::filesystem::create_directories(ptzFolder(w));
        // Where file names are case-sensitive, the shown name plus ".ccs" would point to a file
        // that does not exist, so loading and deleting have to use the name found on disk.
        writeFile(ptzFolder(w) / "Upper.CCS", "[Camera Settings]\r\nBrightness=13\r\n");
        refreshProfiles(w);
        chooseProfile(w, QStringLiteral("Upper"));
        QVERIFY2(w.log().contains(QStringLiteral("Upper loaded")), qPrintable(w.log()));
        QVERIFY(!w.log().contains(QStringLiteral("Profile file not found")));
        QTest::mouseClick(w.form->ui.deleteProfileButton, Qt::LeftButton);
        QVERIFY(!std::filesystem::exists(ptzFolder(w) / "Upper.CCS"));
        QVERIFY(w.log().contains(QStringLiteral("Upper deleted")));
    }

    // Deleting a profile deletes its file and clears the selection; the
    // camera stays as it is (no other profile is loaded on the way).
    void deletingTheThirdEntryClearsTheSelectionAndLeavesTheCamera() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        for (int i = 1; i <= 3; ++i) {
            w.slider("Brightness")->setValue(i * 10);
            saveAs(w, QStringLiteral("p%1").arg(i));
        }
        const QStringList entries = profileEntries(w);
        QCOMPARE(entries.size(), 3);
        // Read from the box and not assumed to be "p3", so the test does not depend on how the
        // list is sorted.
        const QString third = entries[2];
        w.form->ui.profileCombo->setCurrentIndex(2);
        // 33 is none of the saved values 10, 20 and 30, so loading any of the profiles during the
        // delete would show in the camera and the slider.
        w.slider("Brightness")->setValue(33); // changed since the load
        // Taken after the slider was moved, so that move's own calls are not counted against the
        // delete.
        const long sets = w.calls(PtzCamera, "set");
        const QString logBefore = w.log();
        w.form->ui.deleteProfileButton->click();
        QCOMPARE(w.messages.last(), QStringLiteral("Confirm delete profile\r\n") + third + QStringLiteral(" ?"));
        QVERIFY(!std::filesystem::exists(ptzFolder(w) / (third.toStdString() + ".ccs")));
        QVERIFY(!profileEntries(w).contains(third));
        // -1 means no selection. When its current entry is removed, a combo box by itself moves on
        // to a neighbour, and that change of index could load the neighbour's profile; the
        // unchanged count of "set" calls below rules this out.
        QCOMPARE(w.form->ui.profileCombo->currentIndex(), -1);
        QVERIFY(w.form->state().activeProfile.isEmpty());
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 33L);
        QCOMPARE(w.calls(PtzCamera, "set"), sets);
        QCOMPARE(w.slider("Brightness")->value(), 33);
        const QString added = w.log().mid(logBefore.size());
        QVERIFY2(added.contains(third + QStringLiteral(" deleted")), qPrintable(added));
        QVERIFY2(!added.contains(QStringLiteral(" loaded")), qPrintable(added));
    }

    // A camera without settings shows its own, empty profile list, not the
    // list of the camera shown before.
    void aCameraWithoutSettingsHasAnEmptyProfileList() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        saveAs(w, QStringLiteral("night"));
        QVERIFY(profileEntries(w).contains(QStringLiteral("night")));
        w.selectCamera(CaptureStick);
        QVERIFY(profileEntries(w).isEmpty());
        QVERIFY(!w.form->ui.deleteProfileButton->isEnabled());
        // click() has no effect on a disabled button. The checks that follow make sure that the
        // other camera's profile is not deleted from here.
        w.form->ui.deleteProfileButton->click();
        QVERIFY(!w.log().contains(QStringLiteral("night deleted")));
        QVERIFY(std::filesystem::exists(ptzFolder(w) / "night.ccs"));
        w.selectCamera(PtzCamera);
        QVERIFY(profileEntries(w).contains(QStringLiteral("night")));
    }

    void refusingTheDeleteAppliesTheProfileOnceMore() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(40);
        saveAs(w, QStringLiteral("keep"));
        // Reads the current state first, so that saving puts back everything else unchanged and
        // alters only Brightness. The window is not told about the 5.
        w.sim.load();
        w.sim.property(PtzCamera, "Brightness")["value"] = 5; // another program
        w.sim.save();
        w.answer = false;
        w.form->ui.deleteProfileButton->click();
        QVERIFY(std::filesystem::exists(ptzFolder(w) / "keep.ccs"));
        // The camera went from 5 back to the saved 40, which can only come from the profile being
        // applied again after the No.
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 40L);
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("keep"));
    }

    void slowdownWalksPanOneUnitAtATime() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Pan")->setValue(-5);
        saveAs(w, QStringLiteral("left"));
        // Moved back to 0 before smooth motion is switched on, so the reload has a known distance
        // to cover, from 0 to -5.
        w.slider("Pan")->setValue(0);
        w.form->ui.smoothMotionCheckBox->setChecked(true);
        w.form->ui.smoothingSlider->setValue(1);
        const long before = w.calls(PtzCamera, "set");
        w.form->ui.reloadProfileButton->click();
        const long firstLoad = w.calls(PtzCamera, "set") - before;
        QCOMPARE(w.cameraValue(PtzCamera, "Pan"), -5L);
        w.form->ui.reloadProfileButton->click(); // pan already there: no walk
        const long secondLoad = w.calls(PtzCamera, "set") - before - firstLoad;
        // Subtracting the second load cancels the calls that both loads make for the other
        // settings. Six remain and not five, because the starting value 0 is sent as well.
        QCOMPARE(firstLoad - secondLoad, 6L); // 0, -1, -2, -3, -4, -5
        // Once the move is over the progress bar must be hidden and the panel usable again.
        QVERIFY(!w.form->findChild<QWidget*>(QStringLiteral("MoveProgressBar"))->isVisible());
        QVERIFY(w.form->ui.mainPanel->isEnabled());
    }

    void aProfileFileDeletedByHandLoadsNothing() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(33);
        saveAs(w, QStringLiteral("gone"));
        // Differs from the saved 33, so a load that still took place would be visible in the
        // camera.
        w.slider("Brightness")->setValue(44);
        // There is no refresh after this, so the box still offers the profile and the reload meets
        // the missing file itself.
        std::filesystem::remove(ptzFolder(w) / "gone.ccs");
        const long sets = w.calls(PtzCamera, "set");
        w.form->ui.reloadProfileButton->click();
        QCOMPARE(w.calls(PtzCamera, "set"), sets);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 44L);
        QVERIFY(w.form->ui.logPanel->memo()->toPlainText().contains(QStringLiteral("Profile file not found")));
        // The failed load does not clear the active profile; its name stays even though the file
        // is gone.
        QCOMPARE(w.form->state().activeProfile, QStringLiteral("gone"));
    }

    void threeChangesAndThreeUndosReturnToTheBaseline() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        // Each call is a step of its own in the history: 0, 10, 20, 30. Three undos therefore lead
        // back to 0.
        for (int v : {10, 20, 30})
            w.slider("Brightness")->setValue(v);
        QCOMPARE(labelColour(w, "Brightness"), kRed);
        QVERIFY(w.form->activeCameraRecord().hasUnsavedChanges);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 0L);
        QCOMPARE(w.slider("Brightness")->value(), 0);
        QCOMPARE(labelColour(w, "Brightness"), kBlack);
        QVERIFY(!w.form->ui.saveProfileButton->isEnabled());
        // Being back at the baseline counts as unchanged even though redo steps exist: mark, Save
        // button and flag all return to their first state.
        QVERIFY(!w.form->activeCameraRecord().hasUnsavedChanges);
        // One more undo at the baseline changes nothing.
        const long sets = w.calls(PtzCamera, "set");
        w.form->ui.undoButton->click();
        QCOMPARE(w.calls(PtzCamera, "set"), sets);
        // redo walks forward again.
        QTest::keyClick(w.form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // Redo goes a single step forward from the baseline, to 10, and does not jump to the
        // latest value, 30.
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 10L);
    }

    // The undo and redo buttons, clicked: each step goes back to (or again
    // to) the camera, and the rows and the red marks show where it stands.
    void theUndoAndRedoButtonsWalkTheCameraAndTheRows() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        // Read from the window and not written as a number, so the expectations hold for whatever
        // contrast the simulated camera starts with.
        const int contrast = w.slider("Contrast")->value();
        w.slider("Brightness")->setValue(10);
        w.slider("Contrast")->setValue(contrast + 5);
        // One expected state after a step: the values must agree between camera, slider and value
        // label, while the marks and the Save button tell how it compares with the baseline.
        struct Shown {
            int brightness;
            int contrast;
            QColor brightnessMark;
            QColor contrastMark;
            bool unsaved;
        };
        const auto check = [&w](const Shown& shown) {
            // QCOMPARE needs both sides to have the same type, so the int is widened to the long
            // that cameraValue gives.
            QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), long{shown.brightness});
            QCOMPARE(w.cameraValue(PtzCamera, "Contrast"), long{shown.contrast});
            QCOMPARE(w.slider("Brightness")->value(), shown.brightness);
            QCOMPARE(w.slider("Contrast")->value(), shown.contrast);
            QCOMPARE(w.valueLabel("Brightness")->text(), QString::number(shown.brightness));
            QCOMPARE(w.valueLabel("Contrast")->text(), QString::number(shown.contrast));
            QCOMPARE(labelColour(w, "Brightness"), shown.brightnessMark);
            QCOMPARE(labelColour(w, "Contrast"), shown.contrastMark);
            QCOMPARE(w.form->ui.saveProfileButton->isEnabled(), shown.unsaved);
        };
        check({10, contrast + 5, kRed, kRed, true});
        QToolButton* undo = w.form->ui.undoButton;
        QToolButton* redo = w.form->ui.redoButton;
        QTest::mouseClick(undo, Qt::LeftButton);
        // The newest change goes first: contrast is back and black, while brightness still differs
        // from the baseline and keeps Save enabled.
        check({10, contrast, kRed, kBlack, true});
        QTest::mouseClick(undo, Qt::LeftButton);
        // With both changes undone nothing is left to save, so the button is off as well.
        check({0, contrast, kBlack, kBlack, false});
        QTest::mouseClick(redo, Qt::LeftButton);
        check({10, contrast, kRed, kBlack, true});
        QTest::mouseClick(redo, Qt::LeftButton);
        check({10, contrast + 5, kRed, kRed, true});
        // At the newest step redo changes nothing.
        const long sets = w.calls(PtzCamera, "set");
        QTest::mouseClick(redo, Qt::LeftButton);
        QCOMPARE(w.calls(PtzCamera, "set"), sets);
        check({10, contrast + 5, kRed, kRed, true});
    }

    void aNewChangeAfterUndoDropsRedo() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        w.slider("Brightness")->setValue(10);
        w.slider("Brightness")->setValue(20);
        w.form->ui.undoButton->click();
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 10L);
        // A change made at 10 takes the place of the undone step to 20. If that step survived, the
        // redo below would bring 20 back instead of leaving 15.
        w.slider("Brightness")->setValue(15);
        w.form->ui.redoButton->click();
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 15L);
        // No step lies beyond the current one, which confirms that the old branch was removed and
        // not just skipped.
        QCOMPARE(w.form->activeCameraRecord().history.lastStep(), w.form->activeCameraRecord().history.currentStep());
    }

    void undoingAnAutoSwitchTurnsAutoBackOn() {
        WindowFixture w;
        w.selectCamera(PtzCamera);
        // The flags tell who controls the setting: 1 goes with the ticked auto box, 2 with manual
        // control.
        QCOMPARE(w.cameraValue(PtzCamera, "Exposure", "flags"), 1L);
        auto* autoBox = w.form->findChild<QCheckBox*>(QStringLiteral("ExposureAutoBox"));
        autoBox->setChecked(false);
        QCOMPARE(w.cameraValue(PtzCamera, "Exposure", "flags"), 2L);
        QCOMPARE(labelColour(w, "Exposure"), kRed);
        w.form->ui.undoButton->click();
        QCOMPARE(w.cameraValue(PtzCamera, "Exposure", "flags"), 1L);
        // The undo restores the pair of value and flag together: exposure is at -6 and under
        // automatic control again.
        QCOMPARE(w.cameraValue(PtzCamera, "Exposure"), -6L);
        QVERIFY(autoBox->isChecked());
        QCOMPARE(labelColour(w, "Exposure"), kBlack);
    }
};

// Supplies main() and runs the private slots as tests; the moc include below belongs to the
// Q_OBJECT class defined in this .cpp.
QTEST_MAIN(ProfilesAndUndoTest)
#include "ProfilesAndUndoTest.moc"
