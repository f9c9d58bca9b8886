// The options panel against a fake hotkey service: opening and closing it,
// the hotkeys list, assigning and removing hotkeys, the menu, autoload
// profiles, what the service made of a hotkey, a pressed hotkey and the
// keypad exchange's failures.

#include "FakeHotkeyService.h"
#include "WindowFixture.h"

#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"
#include "remote/HotkeySettings.h"
#include "remote/KeypadExchange.h"
#include "remote/KeypadExchangeWatcher.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <filesystem>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Text under HotkeyTextRole for an entry without hotkey. Removing a hotkey writes this same text
// to the settings file, so it is a stored value as well as a displayed one.
const QString kNone = QStringLiteral("Hotkey not assigned");

// Joins the names as "camera - profile", for example "Tavelo Demo Webcam - Evening". The one
// string serves as row text, as key in the settings file and as id of the binding, so the tests
// use it for all three.
QString entry(const char* camera, const char* profile) {
    return QString::fromLatin1(camera) + QStringLiteral(" - ") + QString::fromLatin1(profile);
}

// Saves through the window's own controls. The camera has to be selected first and the slider set
// before the click, because saving takes the values then shown for the selected camera.
void saveProfile(WindowFixture& w, const char* camera, int brightness, const QString& name) {
    w.selectCamera(camera);
    w.slider("Brightness")->setValue(brightness);
    w.form->ui.newProfileName->setText(name);
    w.form->ui.saveAsNewButton->click();
}

// A window with profiles Desk and Stage of the PTZ camera and Evening of the webcam.
struct PanelWindow : WindowFixture {
    // Three different brightness values let a test tell from the camera's value which profile was
    // applied. The last save leaves the webcam selected, hence the return to the PTZ camera;
    // clearing the messages lets tests compare them from an empty list.
    PanelWindow() {
        saveProfile(*this, PtzCamera, 20, QStringLiteral("Desk"));
        saveProfile(*this, PtzCamera, 60, QStringLiteral("Stage"));
        saveProfile(*this, Webcam, 90, QStringLiteral("Evening"));
        selectCamera(PtzCamera);
        messages.clear();
    }
    QListWidget* list() const { return form->ui.hotkeyProfileList; }
    // Looks the service up on each call and does not keep it, since a refresh of the window
    // replaces it. The window stays the owner. The cast gives null unless the maker set in init()
    // built the service.
    FakeHotkeyService* hotkeys() const { return dynamic_cast<FakeHotkeyService*>(form->m_hotkeys.get()); }
    // Row of the entry with exactly this text, or -1. Rows are looked up again for each use
    // because the list is rebuilt while the tests run.
    int rowOf(const QString& text) const {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text() == text)
                return i;
        return -1;
    }
    // The entry must be in the list: for row -1 QListWidget returns null, and hotkeyOf() reads
    // straight through the pointer.
    QListWidgetItem* item(const QString& text) const { return list()->item(rowOf(text)); }
    QString hotkeyOf(const QString& text) const { return item(text)->data(HotkeyTextRole).toString(); }
    // Makes the entry the current row, which the menu commands, the remove button and the Delete
    // key then act on. A failed check leaves just this helper; the calling test goes on.
    void select(const QString& text) {
        const int row = rowOf(text);
        QVERIFY2(row >= 0, qPrintable(text));
        list()->setCurrentRow(row);
    }
    void open() {
        form->ui.optionsButton->click();
        // Polls, as the panel need not have arrived when the click returns. Its y is 2 when open
        // and -650 when closed.
        QTRY_COMPARE(form->ui.optionsPanel->y(), 2);
    }
    // The key selector for the entry ("Assign Hotkey" of the menu, which is
    // enabled only for an entry without hotkey), then "Assign hotkey".
    void assign(const QString& text, bool ctrl, bool alt, const char* key) {
        select(text);
        form->updateHotkeyMenu();
        // Triggering a disabled QAction does nothing, so an entry that already has a hotkey gets
        // the selector by the direct call. The states must be brought up to date for the selected
        // entry before they are read.
        if (action("assignHotkeyAction")->isEnabled())
            action("assignHotkeyAction")->trigger();
        else
            form->showHotkeySelector();
        QVERIFY(form->ui.hotkeySelector->isVisible());
        form->ui.ctrlCheckBox->setChecked(ctrl);
        form->ui.altCheckBox->setChecked(alt);
        // A key name the combo box lacks gives index -1, which counts as no key chosen; the
        // selector then stays open and the last check of this helper fails.
        form->ui.keyCombo->setCurrentIndex(form->ui.keyCombo->findText(QString::fromLatin1(key)));
        form->ui.assignHotkeyButton->click();
        // The selector closes after a refused duplicate too, so this check says nothing about
        // success. Callers look at the entry's text or at the messages.
        QVERIFY(!form->ui.hotkeySelector->isVisible());
    }
    QAction* action(const char* name) const {
        // Finds the action by its object name among the menu's children; a name that does not
        // match gives null.
        return form->ui.hotkeyMenu->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString settings() const {
        // Reads the file anew on each call, so a test sees what has really been written. A file
        // that does not exist yet counts as empty text.
        return QString::fromStdString(std::filesystem::exists(settingsPath()) ? readFile(settingsPath()) : "");
    }
    // The bindings the fake service holds now, each as "id=hotkey", for example "Tavelo Demo
    // Webcam - Evening=Ctrl+Alt+E". The hotkey part is made from the parsed spec and not from the
    // row's text, so it shows what was really handed over.
    QStringList boundIds() const {
        QStringList ids;
        for (const auto& binding : hotkeys()->currentBindings())
            ids << binding.id + QLatin1Char('=') + QString::fromStdString(hotkeyText(binding.spec));
        return ids;
    }
};

} // namespace

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one. The
// tests build their own window, so they do not depend on one another's profiles or hotkeys.
class OptionsPanelTest : public QObject {
    Q_OBJECT

private slots:
    // The maker must be in place before a test builds its window, because the window asks for its
    // service while it is being set up.
    void init() {
        setHotkeyServiceMaker([](QObject* parent) { return std::make_unique<FakeHotkeyService>(parent); });
    }
    // An empty maker restores the platform's own choice of service, so the fake does not outlast
    // the test.
    void cleanup() { setHotkeyServiceMaker({}); }

    void opensOnlyForACameraWithSettingsAndClosesByButtonAndEscape() {
        PanelWindow w;
        QCOMPARE(w.form->ui.optionsPanel->y(), -650);
        w.selectCamera(CaptureStick); // no setting at all
        w.form->ui.optionsButton->click();
        // A fixed wait, because the panel is expected not to move: a polling check would pass at
        // once, before a wrongly started slide could show.
        QTest::qWait(350);
        QCOMPARE(w.form->ui.optionsPanel->y(), -650);

        w.selectCamera(PtzCamera);
        w.open();
        QCOMPARE(w.list()->count(), 3);
        for (const QString& text : {entry(PtzCamera, "Desk"), entry(PtzCamera, "Stage"), entry(Webcam, "Evening")}) {
            QVERIFY2(w.rowOf(text) >= 0, qPrintable(text));
            QCOMPARE(w.hotkeyOf(text), kNone);
            // The colour is in the order alpha, red, green, blue: opaque black marks an entry
            // without hotkey, and 0xFFFF0000, opaque red, one that has a hotkey.
            QCOMPARE(w.item(text)->data(HotkeyColourRole).value<QColor>().rgba(), 0xFF000000u);
            QCOMPARE(w.item(text)->sizeHint().height(), 40);
        }
        // The size hint is only a request to the view; this checks the height the row really gets.
        QCOMPARE(w.list()->visualItemRect(w.list()->item(0)).height(), 40);
        // The PTZ camera's profiles come first.
        QVERIFY(w.rowOf(entry(Webcam, "Evening")) == 2);
        w.form->ui.closeOptionsButton->click();
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);

        w.open();
        // The key goes to the list, not to the window, so Escape has to work while a control
        // inside the panel has the focus.
        QTest::keyClick(w.list(), Qt::Key_Escape);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);
        // Escape closes the key selector first.
        w.open();
        w.select(entry(PtzCamera, "Desk"));
        w.form->updateHotkeyMenu();
        w.action("assignHotkeyAction")->trigger();
        QCOMPARE(w.form->findChild<QLabel*>(QStringLiteral("hotkeySelectorHeader"))->text(),
                 entry(PtzCamera, "Desk"));
        QTest::keyClick(w.form->ui.keyCombo, Qt::Key_Escape);
        QVERIFY(!w.form->ui.hotkeySelector->isVisible());
        // Compared at once and without polling: the Escape that closed the selector must leave the
        // panel where it is.
        QCOMPARE(w.form->ui.optionsPanel->y(), 2);
    }

    void assigningStoresRegistersAndRefusesACombinationInUse() {
        PanelWindow w;
        w.open();
        const QString stage = entry(PtzCamera, "Stage");
        const QString evening = entry(Webcam, "Evening");
        w.assign(stage, true, true, "K");
        QCOMPARE(w.hotkeyOf(stage), QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(w.item(stage)->data(HotkeyColourRole).value<QColor>().rgba(), 0xFFFF0000u);
        QVERIFY(w.settings().contains(stage + QStringLiteral("=Ctrl+Alt+K")));
        QCOMPARE(w.boundIds(), QStringList{stage + QStringLiteral("=Ctrl+Alt+K")});
        // The entry stays current after the assignment, so a following menu command or Delete acts
        // on the same one.
        QCOMPARE(w.list()->currentRow(), w.rowOf(stage));
        QVERIFY(w.messages.isEmpty());

        // The same combination for another entry: the number counts from 1.
        const int applied = static_cast<int>(w.hotkeys()->appliedSets().size());
        w.assign(evening, true, true, "K");
        // The row index is raised by one for the message: if Stage is in row 1, the text says
        // "Nr.2".
        QCOMPARE(w.messages,
                 QStringList{QStringLiteral("Ctrl+Alt+K already in use for profile Nr.%1:\r\n\"%2\".\r\n\r\n"
                                            "Delete that hotkey first or assign another hotkey ")
                                 .arg(w.rowOf(stage) + 1)
                                 .arg(stage)});
        QCOMPARE(w.hotkeyOf(evening), kNone);
        QVERIFY(!w.settings().contains(evening + QLatin1Char('=')));
        QCOMPARE(w.hotkeys()->appliedSets().size(), applied);
        QCOMPARE(w.list()->currentRow(), w.rowOf(evening));

        // The combination the entry already has: nothing happens.
        w.messages.clear();
        // An entry's own combination is no conflict. It causes neither a message nor another set
        // for the service.
        w.assign(stage, true, true, "K");
        QVERIFY(w.messages.isEmpty());
        QCOMPARE(w.hotkeys()->appliedSets().size(), applied);

        // A bare key and Alt+ give their own texts; no key chosen is refused.
        w.assign(evening, false, false, "F9");
        QCOMPARE(w.hotkeyOf(evening), QStringLiteral("F9"));
        w.assign(evening, false, true, "Numpad3");
        QCOMPARE(w.hotkeyOf(evening), QStringLiteral("Alt+Numpad3"));
        // The second assignment replaced F9 with Alt+Numpad3 and did not add to it: one binding
        // for Stage and one for Evening.
        QCOMPARE(w.boundIds().size(), 2);
        w.select(evening);
        w.form->showHotkeySelector();
        // Done step by step, because assign() expects the selector to close, and without a key it
        // stays open until cancelled.
        w.form->ui.keyCombo->setCurrentIndex(-1);
        w.form->ui.assignHotkeyButton->click();
        QCOMPARE(w.messages, QStringList{QStringLiteral("No hotkey selected")});
        QVERIFY(w.form->ui.hotkeySelector->isVisible());
        w.form->ui.cancelHotkeyButton->click();
        QVERIFY(!w.form->ui.hotkeySelector->isVisible());
    }

    void removingByButtonMenuAndDeleteKeyWithThePanelClosed() {
        PanelWindow w;
        w.open();
        const QString desk = entry(PtzCamera, "Desk");
        const QString stage = entry(PtzCamera, "Stage");
        const QString evening = entry(Webcam, "Evening");
        w.assign(desk, true, true, "1");
        w.assign(stage, false, true, "F5");
        w.assign(evening, true, false, "Left");
        QCOMPARE(w.boundIds().size(), 3);

        w.select(desk);
        w.form->ui.removeHotkeyButton->click();
        QCOMPARE(w.hotkeyOf(desk), kNone);
        // Removing keeps the entry's line in the settings file and overwrites its value with the
        // "not assigned" text.
        QVERIFY(w.settings().contains(desk + QStringLiteral("=Hotkey not assigned")));
        QCOMPARE(w.boundIds().size(), 2);

        w.select(stage);
        w.form->updateHotkeyMenu();
        w.action("removeHotkeyAction")->trigger();
        QCOMPARE(w.hotkeyOf(stage), kNone);

        w.select(evening);
        w.form->closeOptionsPanel();
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);
        w.slider("Brightness")->setFocus();
        // The key is pressed on a slider of the main window with the panel closed. It still
        // removes the hotkey of the entry selected in the hidden list.
        QTest::keyClick(w.slider("Brightness"), Qt::Key_Delete);
        QCOMPARE(w.hotkeyOf(evening), kNone);
        QVERIFY(w.boundIds().isEmpty());
        // Every rebuild handed the whole set over again.
        QCOMPARE(w.hotkeys()->appliedSets().last().size(), 0);
        QVERIFY(w.messages.isEmpty());

        // Nothing selected: nothing happens.
        w.list()->clearSelection();
        const int applied = static_cast<int>(w.hotkeys()->appliedSets().size());
        QTest::keyClick(w.slider("Brightness"), Qt::Key_Delete);
        QCOMPARE(w.hotkeys()->appliedSets().size(), applied);
    }

    void menuStatesFollowTheSelectedEntry() {
        PanelWindow w;
        w.open();
        const QString desk = entry(PtzCamera, "Desk");
        const QString stage = entry(PtzCamera, "Stage");
        w.assign(stage, true, true, "S");
        w.select(stage);
        w.form->makeAutoloadProfile();

        // One digit for each action, in the order assign hotkey, remove hotkey, make autoload,
        // remove autoload. "0101" is an entry that has a hotkey and is its camera's autoload
        // profile.
        const auto states = [&w] {
            QString s;
            for (const char* name :
                 {"assignHotkeyAction", "removeHotkeyAction", "makeAutoloadAction", "removeAutoloadAction"})
                s += w.action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        // Focus on the list disables all four.
        w.form->activateWindow();
        // Focus changes reach widgets only in an active window, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        // Moves the focus elsewhere first, so that the list really receives it on the next line
        // even if it had it before.
        w.form->ui.cameraCombo->setFocus();
        w.list()->setFocus();
        QCOMPARE(states(), QStringLiteral("0000"));
        w.list()->clearSelection();
        w.form->updateHotkeyMenu();
        QCOMPARE(states(), QStringLiteral("0000"));

        w.select(desk);
        w.form->updateHotkeyMenu();
        // Desk has neither hotkey nor autoload mark, so only the two commands that add something
        // are enabled.
        QCOMPARE(states(), QStringLiteral("1010"));
        w.select(stage);
        w.form->updateHotkeyMenu();
        QCOMPARE(states(), QStringLiteral("0101"));

        // With autoload switched off the mark disappears and both autoload commands are disabled,
        // whichever entry is selected; the hotkey commands keep following the entry.
        w.form->ui.autoloadCheckBox->setChecked(false);
        QVERIFY(!w.item(stage)->data(HotkeyAutoloadRole).toBool());
        w.select(stage);
        w.form->updateHotkeyMenu();
        QCOMPARE(states(), QStringLiteral("0100"));
        w.select(desk);
        w.form->updateHotkeyMenu();
        QCOMPARE(states(), QStringLiteral("1000"));
        w.form->ui.autoloadCheckBox->setChecked(true);
        // The mark returns without a new command, so switching autoload off did not forget the
        // chosen profile.
        QVERIFY(w.item(stage)->data(HotkeyAutoloadRole).toBool());

        // The menu opens on a right click.
        w.select(desk);
        emit w.list()->customContextMenuRequested(w.list()->visualItemRect(w.item(desk)).center());
        QTRY_VERIFY(w.form->ui.hotkeyMenu->isVisible());
        // The last explicit update for Desk gave "1000", with autoload off. Now it is "1010"
        // without a call to updateHotkeyMenu() here, so the states are current when the menu opens
        // by itself.
        QCOMPARE(states(), QStringLiteral("1010"));
        w.form->ui.hotkeyMenu->hide();
    }

    void autoloadCommandsMoveTheCheckMarkAndWriteTheSettingsFile() {
        PanelWindow w;
        w.open();
        const QString desk = entry(PtzCamera, "Desk");
        const QString stage = entry(PtzCamera, "Stage");
        const QString evening = entry(Webcam, "Evening");
        // One digit each for Desk, Stage and Evening, 1 where the entry carries the autoload mark.
        const auto marks = [&w, &desk, &stage, &evening] {
            QString s;
            for (const QString& text : {desk, stage, evening})
                s += w.item(text)->data(HotkeyAutoloadRole).toBool() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        QCOMPARE(marks(), QStringLiteral("000"));
        w.select(desk);
        w.action("makeAutoloadAction")->trigger();
        QCOMPARE(marks(), QStringLiteral("100"));
        QCOMPARE(readAutoloadEntry(PtzCamera, {}), std::string("Desk"));
        w.select(evening);
        w.action("makeAutoloadAction")->trigger();
        // Each camera has its own autoload profile: marking Evening leaves Desk marked. Marking
        // Stage next takes the mark from Desk, as both belong to the PTZ camera, and gives "011".
        QCOMPARE(marks(), QStringLiteral("101"));
        w.select(stage);
        w.action("makeAutoloadAction")->trigger();
        QCOMPARE(marks(), QStringLiteral("011"));
        QCOMPARE(readAutoloadEntry(PtzCamera, {}), std::string("Stage"));
        QVERIFY(w.settings().contains(QStringLiteral("[Tavelo Demo PTZ Pro]")));

        w.action("removeAutoloadAction")->trigger();
        QCOMPARE(marks(), QStringLiteral("001"));
        // The entry stays in the file with an empty value. The search includes the line end
        // because "AutoLoadProfile=" alone would also match the webcam's line, which still names
        // Evening.
        QVERIFY(w.settings().contains(QStringLiteral("AutoLoadProfile=\n")) ||
                w.settings().contains(QStringLiteral("AutoLoadProfile=\r\n")));
        QCOMPARE(readAutoloadEntry(PtzCamera, {}), std::string());
        QCOMPARE(readAutoloadEntry(Webcam, {}), std::string("Evening"));

        // The marks come from the settings file when the list is built.
        w.form->refreshHotkeyList();
        QCOMPARE(marks(), QStringLiteral("001"));
        // The check box only hides and shows the marks; the webcam's choice survives, so "001"
        // comes back when it is checked again.
        w.form->ui.autoloadCheckBox->setChecked(false);
        QCOMPARE(marks(), QStringLiteral("000"));
        w.form->ui.autoloadCheckBox->setChecked(true);
        QCOMPARE(marks(), QStringLiteral("001"));
    }

    void aRefusedOrUnreadableHotkeyIsShownBesideItsTextAndLogged() {
        PanelWindow w;
        const QString desk = entry(PtzCamera, "Desk");
        const QString stage = entry(PtzCamera, "Stage");
        const QString evening = entry(Webcam, "Evening");
        // Set before the assignment, so that the fake already refuses Alt+F5 when it is first
        // handed over.
        w.hotkeys()->refuse(QStringLiteral("Alt+F5"), HotkeyStatus::Taken);
        w.open();
        w.assign(desk, false, true, "F5");
        // A refusal by the service does not undo the assignment: the text stays, and the reason
        // goes into the status role, the tooltip and the log.
        QCOMPARE(w.hotkeyOf(desk), QStringLiteral("Alt+F5"));
        QCOMPARE(w.item(desk)->data(HotkeyStatusRole).toString(), QStringLiteral("already used by another program"));
        QVERIFY(w.item(desk)->toolTip().contains(QStringLiteral("Alt+F5 is already used by another program")));
        QCOMPARE(w.log().count(QStringLiteral("Alt+F5 is already used by another program")), 1);
        // Rebuilding says it once only.
        w.form->refreshHotkeyList();
        QCOMPARE(w.log().count(QStringLiteral("Alt+F5 is already used by another program")), 1);
        // The conflict check still compares the hotkey text.
        w.assign(stage, false, true, "F5");
        // The one message is the conflict with Desk. The service's refusal earlier did not produce
        // a message of its own.
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].startsWith(QStringLiteral("Alt+F5 already in use for profile Nr.")));

        // A text from a hand-edited settings file that names no key.
        QVERIFY(writeHotkeyForProfile(evening.toStdString(), "Shift+Q"));
        w.form->refreshHotkeyList();
        QCOMPARE(w.hotkeyOf(evening), QStringLiteral("Shift+Q"));
        QCOMPARE(w.item(evening)->data(HotkeyStatusRole).toString(), QStringLiteral("not a hotkey Tavelo knows"));
        // The unreadable text is left out of the set, while the refused Alt+F5 is still part of
        // it.
        QCOMPARE(w.boundIds(), QStringList{desk + QStringLiteral("=Alt+F5")});
        QVERIFY(w.log().contains(QStringLiteral("\"Shift+Q\" is not a hotkey Tavelo knows")));
        // A single refused or unreadable hotkey must not be reported as a desktop that has no
        // hotkeys at all.
        QVERIFY(!w.log().contains(hotkeysUnsupportedMessage()));
    }

    void aPressedHotkeyAppliesItsProfileAndReportsIt() {
        PanelWindow w;
        w.open();
        const QString desk = entry(PtzCamera, "Desk");
        const QString evening = entry(Webcam, "Evening");
        w.assign(evening, true, true, "E");
        w.assign(desk, false, false, "F9");
        w.form->closeOptionsPanel();
        w.selectCamera(PtzCamera);
        // The slider at 33 and the simulated webcam at 5 differ from the profiles' 20 and 90, so
        // the values checked below can only come from applying the profiles.
        w.slider("Brightness")->setValue(33);
        w.sim.load();
        w.sim.property(Webcam, "Brightness")["value"] = 5;
        w.sim.save();

        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("Ctrl+Alt+E")));
        // Only the end of the line is compared, as other text may stand before the message.
        QTRY_VERIFY(w.form->ui.activityLabel->text().endsWith(
            QStringLiteral(" Hotkey (Ctrl+Alt+E) activated Profile \"Evening\" for camera \"Tavelo Demo Webcam\" ")));
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), 90L);
        // The camera shown before is shown again.
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(PtzCamera));

        // An id the list no longer has does nothing.
        w.form->ui.activityLabel->setText(QStringLiteral("unchanged"));
        // Calls by id instead of by hotkey text, to deliver an id that matches no entry, as if the
        // profile had gone after it was registered.
        w.hotkeys()->press(QStringLiteral("Tavelo Demo Webcam - Gone"));
        QTest::qWait(50);
        QCOMPARE(w.form->ui.activityLabel->text(), QStringLiteral("unchanged"));
        // A click on the activity line clears it.
        QTest::mouseClick(w.form->ui.activityLabel, Qt::LeftButton);
        QVERIFY(w.form->ui.activityLabel->text().isEmpty());

        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("F9")));
        QTRY_VERIFY(w.form->ui.activityLabel->text().contains(QStringLiteral("Hotkey (F9) activated Profile \"Desk\"")));
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
    }

    // Hotkeys and keypad commands that come while the profile list is being
    // refilled (it lets pending events run between its entries) would not
    // find their profile: they wait until the list is complete.
    void remoteCommandsWaitWhileTheProfileListIsRefilled() {
        PanelWindow w;
        w.open();
        w.assign(entry(Webcam, "Evening"), true, true, "E");
        w.form->closeOptionsPanel();
        const auto folder = dataFolder();

        // The flag is set by hand to hold the window in the state of an unfinished refill. One
        // command then arrives by each route: Desk by the keypad's file, Evening by hotkey.
        w.form->m_remote.fillingProfiles = true; // in the middle of fillProfileList
        writeFile(commandFilePath(folder), applyCommandText(entry(PtzCamera, "Desk").toStdString()));
        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("Ctrl+Alt+E")));
        QTest::qWait(300);
        // A command file is deleted once it has been handled, so its presence shows that the
        // command is still waiting.
        QVERIFY2(std::filesystem::exists(commandFilePath(folder)), "the keypad's command waits");
        QVERIFY(w.form->ui.activityLabel->text().isEmpty());

        w.form->m_remote.fillingProfiles = false;
        // Clearing the flag alone is not what the test relies on: a full refill follows, and its
        // end lets the waiting commands run.
        w.form->fillProfileList(); // the refill completes
        QTRY_COMPARE(w.cameraValue(Webcam, "Brightness"), 90L);
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(folder)));
        // Stage was the last PTZ profile saved, with 60, so 20 shows that the waiting command for
        // Desk was carried out.
        QTRY_COMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
    }

    void aRefreshRegistersAgainWithANewService() {
        PanelWindow w;
        w.open();
        w.assign(entry(PtzCamera, "Desk"), true, true, "D");
        w.form->closeOptionsPanel();
        w.form->refresh();
        // The new service has received exactly one set, which already holds the stored hotkey, so
        // nobody has to assign it again.
        QCOMPARE(w.hotkeys()->appliedSets().size(), 1);
        QCOMPARE(w.boundIds(), QStringList{entry(PtzCamera, "Desk") + QStringLiteral("=Ctrl+Alt+D")});
    }

    void aDesktopWithoutHotkeysIsReportedOnce() {
        setHotkeyServiceMaker({}); // the real choice: none on the offscreen platform
        WindowFixture w;
        QCOMPARE(w.form->m_hotkeys->backendName(), QStringLiteral("none"));
        QCOMPARE(w.log().count(hotkeysUnsupportedMessage()), 1);
        auto* notice = w.form->ui.optionsPanel->findChild<QLabel*>(QStringLiteral("hotkeysUnsupportedLabel"));
        // isHidden() tells only whether the label itself was hidden. isVisible() would also depend
        // on its parents being shown.
        QVERIFY(notice && !notice->isHidden());
        QVERIFY(notice->text().contains(QStringLiteral("tavelo-remote")));
        w.form->refresh();
        // The refresh sets the service up again, yet the log must not repeat the message.
        QCOMPARE(w.log().count(hotkeysUnsupportedMessage()), 1);
    }

    void aKeypadCommandThatFailsIsReportedAcknowledgedAndTheNextOneWorks() {
        PanelWindow w;
        const auto folder = dataFolder();
        // The result file cannot be written: a folder of that name is in the way.
        std::filesystem::create_directories(resultFilePath(folder) / "in-the-way");
        writeFile(commandFilePath(folder), queryCommandText());
        // The command file goes away even though the answer could not be written; otherwise the
        // failed command would stay in the way of the next one.
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(folder)));
        QTRY_VERIFY(w.form->ui.activityLabel->text().contains(QStringLiteral("Keypad command failed: ")));
        QVERIFY(w.log().contains(QStringLiteral("Keypad command failed: ")));
        // A keypad failure goes to the activity line and the log, not into a message the user
        // would have to dismiss.
        QVERIFY(w.messages.isEmpty());

        std::filesystem::remove_all(resultFilePath(folder));
        writeFile(commandFilePath(folder), queryCommandText());
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(folder)));
        QTRY_VERIFY(w.form->ui.activityLabel->text().endsWith(
            QStringLiteral(" Streamdeck requested a cam and profiles list, 3 records sent")));
        // The commands were noticed through file notifications, so the timer that would otherwise
        // poll for them must be idle.
        QVERIFY(w.form->m_keypadWatcher->usesNotifications());
        QVERIFY(!w.form->ui.commandTimer->isActive());
    }
};

// Supplies main() with the application object the widgets need. The moc include has to follow
// because the Q_OBJECT class is defined in this .cpp and not in a header.
QTEST_MAIN(OptionsPanelTest)
#include "OptionsPanelTest.moc"
