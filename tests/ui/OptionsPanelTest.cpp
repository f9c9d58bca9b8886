// The options panel against a fake hotkey service: opening and closing it,
// the hotkeys list, assigning and removing hotkeys, the menu, autoload
// profiles, what the service made of a hotkey, a pressed hotkey and the
// keypad exchange's failures. The panel is used as a person uses it: by
// clicks, a right click on an entry and a choice in the menu it opens (by
// mouse or by Down and Return), keys typed where the focus is.

#include "FakeHotkeyService.h"
#include "PersonInput.h"
#include "ScreenCheck.h"
#include "WindowFixture.h"

#include "desktop/KeypadExchangeWatcher.h"
#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"
#include "remote/HotkeySettings.h"
#include "remote/KeypadExchange.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>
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

// A window with profiles Desk and Stage of the PTZ camera and Evening of the
// webcam; the window is active and its tip panel closed as a user closes it.
struct PanelWindow : WindowFixture {
    explicit PanelWindow(const std::function<void(SimFile&)>& edit = {}) : WindowFixture(edit) {
        saveProfile(*this, PtzCamera, 20, QStringLiteral("Desk"));
        saveProfile(*this, PtzCamera, 60, QStringLiteral("Stage"));
        saveProfile(*this, Webcam, 90, QStringLiteral("Evening"));
        selectCamera(PtzCamera);
        messages.clear();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (form->ui.infoPanel->isVisible())
            click(form->ui.infoOkButton);
    }
    QListWidget* list() const { return form->ui.hotkeyProfileList; }
    QMenu* menu() const { return form->ui.hotkeyMenu; }
    FakeHotkeyService* hotkeys() const { return dynamic_cast<FakeHotkeyService*>(form->m_hotkeys.get()); }
    int rowOf(const QString& text) const {
        for (int i = 0; i < list()->count(); ++i)
            if (list()->item(i)->text() == text)
                return i;
        return -1;
    }
    QListWidgetItem* item(const QString& text) const { return list()->item(rowOf(text)); }
    QString hotkeyOf(const QString& text) const { return item(text)->data(HotkeyTextRole).toString(); }
    QPoint placeOf(const QString& text) const { return list()->visualItemRect(item(text)).center(); }
    // A left click on the entry.
    void select(const QString& text) {
        QVERIFY2(rowOf(text) >= 0, qPrintable(text));
        click(list()->viewport(), placeOf(text));
        QCOMPARE(list()->currentRow(), rowOf(text));
    }
    // A right click on the entry: it is selected and the menu opens.
    void openMenuOn(const QString& text) {
        QVERIFY2(rowOf(text) >= 0, qPrintable(text));
        rightClick(list()->viewport(), placeOf(text));
        QTRY_VERIFY(menu()->isVisible());
        QCOMPARE(list()->currentRow(), rowOf(text));
    }
    // Chooses a command of the entry's menu, with a click on it or with Down and Return.
    void choose(const QString& text, const char* command, bool byKeys = false) {
        openMenuOn(text);
        QVERIFY2(byKeys ? chooseByKeys(menu(), action(command)) : chooseByMouse(menu(), action(command)), command);
        QTRY_VERIFY(!menu()->isVisible());
    }
    void open() {
        click(form->ui.optionsButton);
        QTRY_COMPARE(form->ui.optionsPanel->y(), 2);
    }
    void close() {
        click(form->ui.closeOptionsButton);
        QTRY_COMPARE(form->ui.optionsPanel->y(), -650);
    }
    // Sets a tick box of the key selector by clicking it when it is not as wanted.
    static void tick(QCheckBox* box, bool on) {
        if (box->isChecked() != on)
            click(box);
        QCOMPARE(box->isChecked(), on);
    }
    // "Assign Hotkey" of the entry's menu (an entry with a hotkey loses it
    // first, by "Remove Hotkey"), the tick boxes, the key typed into the key
    // box, then "Assign hotkey".
    void assign(const QString& text, bool ctrl, bool alt, const char* key) {
        if (hotkeyOf(text) != kNone)
            choose(text, "removeHotkeyAction");
        choose(text, "assignHotkeyAction");
        QVERIFY(form->ui.hotkeySelector->isVisible());
        tick(form->ui.ctrlCheckBox, ctrl);
        tick(form->ui.altCheckBox, alt);
        chooseKey(key);
        click(form->ui.assignHotkeyButton);
        QVERIFY(!form->ui.hotkeySelector->isVisible());
    }
    // The key box's list opened with a click, Home, Down to the key, Return.
    void chooseKey(const char* key) {
        const int row = form->ui.keyCombo->findText(QString::fromLatin1(key));
        QVERIFY2(row >= 0, key);
        click(form->ui.keyCombo);
        QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
        press(Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            press(Qt::Key_Down);
        press(Qt::Key_Return);
        QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
        QCOMPARE(form->ui.keyCombo->currentText(), QString::fromLatin1(key));
    }
    QAction* action(const char* name) const {
        return form->ui.hotkeyMenu->findChild<QAction*>(QString::fromLatin1(name));
    }
    QString settings() const {
        return QString::fromStdString(std::filesystem::exists(settingsPath()) ? readFile(settingsPath()) : "");
    }
    QStringList boundIds() const {
        QStringList ids;
        for (const auto& binding : hotkeys()->currentBindings())
            ids << binding.id + QLatin1Char('=') + QString::fromStdString(hotkeyText(binding.spec));
        return ids;
    }
    // The place of the entry's check mark as the screen shows it.
    QImage markOnScreen(const QString& text) const {
        const QRect entry = list()->visualItemRect(item(text));
        const QRect mark(entry.right() - 6 - 22 + 2, entry.top() + 6, 22 - 4, entry.height() - 12);
        return onScreen(list()->viewport()).copy(mark);
    }
};

} // namespace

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
        click(w.form->ui.optionsButton);
        QTest::qWait(350);
        QCOMPARE(w.form->ui.optionsPanel->y(), -650);

        w.selectCamera(PtzCamera);
        w.open();
        QCOMPARE(w.list()->count(), 3);
        for (const QString& text : {entry(PtzCamera, "Desk"), entry(PtzCamera, "Stage"), entry(Webcam, "Evening")}) {
            QVERIFY2(w.rowOf(text) >= 0, qPrintable(text));
            QCOMPARE(w.hotkeyOf(text), kNone);
            QCOMPARE(w.item(text)->data(HotkeyColourRole).value<QColor>().rgba(), 0xFF000000u);
            QCOMPARE(w.item(text)->sizeHint().height(), 40);
        }
        QCOMPARE(w.list()->visualItemRect(w.list()->item(0)).height(), 40);
        // The PTZ camera's profiles come first.
        QVERIFY(w.rowOf(entry(Webcam, "Evening")) == 2);
        w.close();

        w.open();
        press(Qt::Key_Escape);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);
        // Escape closes the key selector first.
        w.open();
        w.choose(entry(PtzCamera, "Desk"), "assignHotkeyAction");
        QVERIFY(w.form->ui.hotkeySelector->isVisible());
        QCOMPARE(w.form->findChild<QLabel*>(QStringLiteral("hotkeySelectorHeader"))->text(), entry(PtzCamera, "Desk"));
        press(Qt::Key_Escape);
        QVERIFY(!w.form->ui.hotkeySelector->isVisible());
        QCOMPARE(w.form->ui.optionsPanel->y(), 2);
        press(Qt::Key_Escape);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);
    }

    // "Start at login" ticked with a click writes this program's autostart
    // entry into the desktop's autostart folder; ticked off, the entry goes.
    void startAtLoginWritesAndRemovesTheAutostartEntry() {
        PanelWindow w;
        const auto entry = w.home.configHome() / "autostart" / (TAVELO_DESKTOP_ID ".desktop");
        QVERIFY(!std::filesystem::exists(entry));
        w.open();
        QCheckBox* box = w.form->ui.startAtLoginCheckBox;
        QVERIFY(box->isVisible());
        QVERIFY(!box->isChecked());
        click(box);
        QVERIFY(box->isChecked());
        QVERIFY2(std::filesystem::exists(entry), entry.c_str());
        const QString text = QString::fromStdString(readFile(entry));
        QVERIFY2(text.contains(QStringLiteral("[Desktop Entry]")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Exec=")), qPrintable(text));
        click(box);
        QVERIFY(!box->isChecked());
        QVERIFY(!std::filesystem::exists(entry));
    }

    // While the panel is open the keys stay in it: Down does not switch the
    // camera hidden under it, Left does not move a row's slider, Ctrl+Z
    // undoes nothing, Tab keeps to the panel's controls. Escape closes it,
    // also after a click on one of its tick boxes, and the control that had
    // the focus has it again.
    void whileThePanelIsOpenTheKeysStayInItAndEscapeClosesIt() {
        PanelWindow w;
        QComboBox* cameras = w.form->ui.cameraCombo;
        QTest::mouseClick(w.slider("Contrast"), Qt::LeftButton); // the slider the arrow keys move
        const int contrast = w.slider("Contrast")->value();
        w.slider("Brightness")->setValue(33); // a change to undo
        cameras->setFocus();
        QCOMPARE(QApplication::focusWidget(), cameras);
        const QString camera = cameras->currentText();

        w.open();
        QVERIFY(w.form->ui.optionsPanel->isAncestorOf(QApplication::focusWidget()));
        for (const auto& [key, modifiers] :
             {std::pair{Qt::Key_Down, Qt::KeyboardModifiers()}, std::pair{Qt::Key_Up, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_Left, Qt::KeyboardModifiers()}, std::pair{Qt::Key_Right, Qt::KeyboardModifiers()},
              std::pair{Qt::Key_Z, Qt::KeyboardModifiers(Qt::ControlModifier)}})
            press(key, modifiers);
        QCOMPARE(cameras->currentText(), camera);
        QCOMPARE(w.slider("Contrast")->value(), contrast);
        QCOMPARE(w.slider("Brightness")->value(), 33);
        for (int i = 0; i < 30; ++i) {
            press(Qt::Key_Tab);
            QTRY_VERIFY2(w.form->ui.optionsPanel->isAncestorOf(QApplication::focusWidget()),
                         qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                                : QStringLiteral("no focus")));
        }

        for (QCheckBox* box : {w.form->ui.trackingCheckBox, w.form->ui.watchUsbCheckBox}) {
            const bool was = box->isChecked();
            click(box);
            QCOMPARE(box->isChecked(), !was);
            press(Qt::Key_Down);
            QCOMPARE(cameras->currentText(), camera);
            press(Qt::Key_Escape);
            QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);
            QCOMPARE(QApplication::focusWidget(), cameras);
            w.open();
        }
        press(Qt::Key_Escape);
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), -650);
        // Closed, the keys are the window's again.
        press(Qt::Key_Down);
        QVERIFY(cameras->currentText() != camera);
    }

    void assigningStoresRegistersAndRefusesACombinationInUse() {
        PanelWindow w;
        w.open();
        const QString stage = entry(PtzCamera, "Stage");
        const QString evening = entry(Webcam, "Evening");
        // No key chosen yet: refused, the selector stays open.
        w.choose(evening, "assignHotkeyAction");
        click(w.form->ui.assignHotkeyButton);
        QCOMPARE(w.messages, QStringList{QStringLiteral("No hotkey selected")});
        QVERIFY(w.form->ui.hotkeySelector->isVisible());
        click(w.form->ui.cancelHotkeyButton);
        QVERIFY(!w.form->ui.hotkeySelector->isVisible());
        QCOMPARE(w.hotkeyOf(evening), kNone);
        w.messages.clear();

        w.assign(stage, true, true, "K");
        QCOMPARE(w.hotkeyOf(stage), QStringLiteral("Ctrl+Alt+K"));
        QCOMPARE(w.item(stage)->data(HotkeyColourRole).value<QColor>().rgba(), 0xFFFF0000u);
        QVERIFY(w.settings().contains(stage + QStringLiteral("=Ctrl+Alt+K")));
        QCOMPARE(w.boundIds(), QStringList{stage + QStringLiteral("=Ctrl+Alt+K")});
        QCOMPARE(w.list()->currentRow(), w.rowOf(stage));
        QVERIFY(w.messages.isEmpty());

        // The same combination for another entry: the number counts from 1.
        const int applied = static_cast<int>(w.hotkeys()->appliedSets().size());
        w.assign(evening, true, true, "K");
        QCOMPARE(w.messages,
                 QStringList{QStringLiteral("Ctrl+Alt+K already in use for profile Nr.%1:\r\n\"%2\".\r\n\r\n"
                                            "Delete that hotkey first or assign another hotkey ")
                                 .arg(w.rowOf(stage) + 1)
                                 .arg(stage)});
        QCOMPARE(w.hotkeyOf(evening), kNone);
        QVERIFY(!w.settings().contains(evening + QLatin1Char('=')));
        QCOMPARE(w.hotkeys()->appliedSets().size(), applied);
        QCOMPARE(w.list()->currentRow(), w.rowOf(evening));
        w.messages.clear();

        // A bare key and Alt+ give their own texts; the key chosen last is
        // offered again.
        w.assign(evening, false, false, "F9");
        QCOMPARE(w.hotkeyOf(evening), QStringLiteral("F9"));
        w.assign(evening, false, true, "Numpad3");
        QCOMPARE(w.hotkeyOf(evening), QStringLiteral("Alt+Numpad3"));
        QCOMPARE(w.boundIds().size(), 2);
        QVERIFY(w.messages.isEmpty());
        QVERIFY(w.settings().contains(evening + QStringLiteral("=Alt+Numpad3")));
    }

    void removingByMenuAndDeleteKeyAlsoWithThePanelClosed() {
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
        press(Qt::Key_Delete);
        QCOMPARE(w.hotkeyOf(desk), kNone);
        QVERIFY(w.settings().contains(desk + QStringLiteral("=Hotkey not assigned")));
        QCOMPARE(w.boundIds().size(), 2);

        w.choose(stage, "removeHotkeyAction", true);
        QCOMPARE(w.hotkeyOf(stage), kNone);
        QVERIFY(w.settings().contains(stage + QStringLiteral("=Hotkey not assigned")));

        w.select(evening);
        w.close();
        click(w.slider("Brightness"));
        press(Qt::Key_Delete);
        QCOMPARE(w.hotkeyOf(evening), kNone);
        QVERIFY(w.boundIds().isEmpty());
        // Every rebuild handed the whole set over again.
        QCOMPARE(w.hotkeys()->appliedSets().last().size(), 0);
        QVERIFY(w.messages.isEmpty());
    }

    void menuStatesFollowTheSelectedEntry() {
        PanelWindow w;
        w.open();
        const QString desk = entry(PtzCamera, "Desk");
        const QString stage = entry(PtzCamera, "Stage");
        w.assign(stage, true, true, "S");
        w.choose(stage, "makeAutoloadAction");

        const auto states = [&w] {
            QString s;
            for (const char* name :
                 {"assignHotkeyAction", "removeHotkeyAction", "makeAutoloadAction", "removeAutoloadAction"})
                s += w.action(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        // The states as the menu opens on an entry, then the menu closed by Escape.
        const auto statesOn = [&](const QString& text) {
            w.openMenuOn(text);
            const QString shown = states();
            press(Qt::Key_Escape);
            return shown;
        };
        QCOMPARE(statesOn(desk), QStringLiteral("1010"));
        QCOMPARE(statesOn(stage), QStringLiteral("0101"));
        QCOMPARE(statesOn(desk), QStringLiteral("1010"));
        // No entry selected (a Ctrl+click on the selected one): nothing to act on.
        QTest::mouseClick(w.list()->viewport(), Qt::LeftButton, Qt::ControlModifier, w.placeOf(desk));
        QVERIFY(w.list()->selectedItems().isEmpty());
        rightClick(w.list()->viewport(), QPoint(20, w.list()->viewport()->height() - 10));
        QTRY_VERIFY(w.menu()->isVisible());
        QVERIFY(w.list()->selectedItems().isEmpty());
        QCOMPARE(states(), QStringLiteral("0000"));
        press(Qt::Key_Escape);
        QTRY_VERIFY(!w.menu()->isVisible());

        // The option that turns autoload off lives in a hidden part of the
        // panel; what the menu offers then.
        w.form->ui.autoloadCheckBox->setChecked(false);
        QVERIFY(!w.item(stage)->data(HotkeyAutoloadRole).toBool());
        QCOMPARE(statesOn(stage), QStringLiteral("0100"));
        QCOMPARE(statesOn(desk), QStringLiteral("1000"));
        w.form->ui.autoloadCheckBox->setChecked(true);
        QVERIFY(w.item(stage)->data(HotkeyAutoloadRole).toBool());
    }

    void autoloadCommandsMoveTheCheckMarkAndWriteTheSettingsFile() {
        PanelWindow w;
        w.open();
        const QString desk = entry(PtzCamera, "Desk");
        const QString stage = entry(PtzCamera, "Stage");
        const QString evening = entry(Webcam, "Evening");
        const auto marks = [&w, &desk, &stage, &evening] {
            QString s;
            for (const QString& text : {desk, stage, evening})
                s += w.item(text)->data(HotkeyAutoloadRole).toBool() ? QLatin1Char('1') : QLatin1Char('0');
            return s;
        };
        // What the screen shows at each entry's mark: a mark is dark strokes
        // on the entry's light background.
        const auto marksSeen = [&w, &desk, &stage, &evening] {
            QString s;
            for (const QString& text : {desk, stage, evening}) {
                const QImage mark = w.markOnScreen(text);
                int dark = 0;
                for (int y = 0; y < mark.height(); ++y)
                    for (int x = 0; x < mark.width(); ++x)
                        dark += qGray(mark.pixel(x, y)) < 128 ? 1 : 0;
                s += dark > 5 ? QLatin1Char('1') : QLatin1Char('0');
            }
            return s;
        };
        QCOMPARE(marks(), QStringLiteral("000"));
        QTRY_COMPARE(marksSeen(), QStringLiteral("000"));
        w.choose(desk, "makeAutoloadAction");
        QCOMPARE(marks(), QStringLiteral("100"));
        QCOMPARE(readAutoloadEntry(PtzCamera, {}), std::string("Desk"));
        w.choose(evening, "makeAutoloadAction", true);
        QCOMPARE(marks(), QStringLiteral("101"));
        w.choose(stage, "makeAutoloadAction");
        QCOMPARE(marks(), QStringLiteral("011"));
        QCOMPARE(readAutoloadEntry(PtzCamera, {}), std::string("Stage"));
        QVERIFY(w.settings().contains(QStringLiteral("[Tavelo Demo PTZ Pro]")));
        QTRY_COMPARE(marksSeen(), QStringLiteral("011"));

        w.choose(stage, "removeAutoloadAction", true);
        QCOMPARE(marks(), QStringLiteral("001"));
        QVERIFY(w.settings().contains(QStringLiteral("AutoLoadProfile=\n")) ||
                w.settings().contains(QStringLiteral("AutoLoadProfile=\r\n")));
        QCOMPARE(readAutoloadEntry(PtzCamera, {}), std::string());
        QCOMPARE(readAutoloadEntry(Webcam, {}), std::string("Evening"));

        // The marks come from the settings file when the panel opens again.
        w.close();
        w.open();
        QCOMPARE(marks(), QStringLiteral("001"));
        QTRY_COMPARE(marksSeen(), QStringLiteral("001"));
        w.form->ui.autoloadCheckBox->setChecked(false); // a hidden part of the panel
        QCOMPARE(marks(), QStringLiteral("000"));
        w.form->ui.autoloadCheckBox->setChecked(true);
        QCOMPARE(marks(), QStringLiteral("001"));
    }

    // Cameras of one name share their profiles, hotkeys and autoload
    // profile: the list has one entry per profile, so one hotkey is no
    // conflict, and a press applies it to the first of them.
    void twinCamerasListTheirProfilesOnceAndAHotkeyIsNoConflict() {
        PanelWindow w(addTwinWebcam);
        QCOMPARE(w.form->ui.cameraCombo->findText(QString::fromLatin1(Webcam)), 1);
        QCOMPARE(w.form->ui.cameraCombo->count(), 4); // the virtual camera is not listed
        const QString evening = entry(Webcam, "Evening");
        // A hotkey from the settings file, read at a refresh.
        QVERIFY(writeHotkeyForProfile(evening.toStdString(), "Ctrl+Alt+J"));
        click(w.form->ui.refreshButton);
        QVERIFY2(!w.log().contains(QStringLiteral("same hotkey")), qPrintable(w.log()));
        w.open();
        QCOMPARE(w.list()->count(), 3);
        QCOMPARE(w.hotkeyOf(evening), QStringLiteral("Ctrl+Alt+J"));
        w.assign(evening, true, true, "K");
        QCOMPARE(w.boundIds(), QStringList{evening + QStringLiteral("=Ctrl+Alt+K")});
        QCOMPARE(w.item(evening)->data(HotkeyStatusRole).toString(), QString());
        w.close();
        click(w.form->ui.refreshButton);
        QVERIFY2(!w.log().contains(QStringLiteral("same hotkey")), qPrintable(w.log()));
        QVERIFY(w.messages.isEmpty());

        w.sim.load();
        w.sim.property(Webcam, "Brightness")["value"] = 5; // the first of the twins
        w.sim.save();
        const long twinBefore = w.sim.doc()["cameras"][2]["properties"]["Brightness"]["value"].get<long>();
        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("Ctrl+Alt+K")));
        QTRY_VERIFY(w.form->ui.activityLabel->text().contains(QStringLiteral("activated Profile \"Evening\"")));
        w.sim.load();
        QCOMPARE(w.sim.doc()["cameras"][1]["properties"]["Brightness"]["value"].get<long>(), 90L);
        QCOMPARE(w.sim.doc()["cameras"][2]["properties"]["Brightness"]["value"].get<long>(), twinBefore);
    }

    void aRefusedOrUnreadableHotkeyIsShownBesideItsTextAndLogged() {
        PanelWindow w;
        const QString desk = entry(PtzCamera, "Desk");
        const QString stage = entry(PtzCamera, "Stage");
        const QString evening = entry(Webcam, "Evening");
        w.hotkeys()->refuse(QStringLiteral("Alt+F5"), HotkeyStatus::Taken);
        w.open();
        w.assign(desk, false, true, "F5");
        QCOMPARE(w.hotkeyOf(desk), QStringLiteral("Alt+F5"));
        QCOMPARE(w.item(desk)->data(HotkeyStatusRole).toString(), QStringLiteral("already used by another program"));
        QVERIFY(w.item(desk)->toolTip().contains(QStringLiteral("Alt+F5 is already used by another program")));
        QCOMPARE(w.log().count(QStringLiteral("Alt+F5 is already used by another program")), 1);
        // Rebuilding (the panel opened again) says it once only.
        w.close();
        w.open();
        QCOMPARE(w.log().count(QStringLiteral("Alt+F5 is already used by another program")), 1);
        // The conflict check still compares the hotkey text.
        w.assign(stage, false, true, "F5");
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].startsWith(QStringLiteral("Alt+F5 already in use for profile Nr.")));

        // A text from a hand-edited settings file that names no key.
        QVERIFY(writeHotkeyForProfile(evening.toStdString(), "Shift+Q"));
        w.close();
        w.open();
        QCOMPARE(w.hotkeyOf(evening), QStringLiteral("Shift+Q"));
        QCOMPARE(w.item(evening)->data(HotkeyStatusRole).toString(), QStringLiteral("not a hotkey Tavelo knows"));
        QCOMPARE(w.boundIds(), QStringList{desk + QStringLiteral("=Alt+F5")});
        QVERIFY(w.log().contains(QStringLiteral("\"Shift+Q\" is not a hotkey Tavelo knows")));
        QVERIFY(!w.log().contains(hotkeysUnsupportedMessage()));
    }

    void aPressedHotkeyAppliesItsProfileAndReportsIt() {
        PanelWindow w;
        w.open();
        const QString desk = entry(PtzCamera, "Desk");
        const QString evening = entry(Webcam, "Evening");
        w.assign(evening, true, true, "E");
        w.assign(desk, false, false, "F9");
        w.close();
        w.slider("Brightness")->setValue(33);
        w.sim.load();
        w.sim.property(Webcam, "Brightness")["value"] = 5;
        w.sim.save();

        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("Ctrl+Alt+E")));
        QTRY_VERIFY(w.form->ui.activityLabel->text().endsWith(
            QStringLiteral(" Hotkey (Ctrl+Alt+E) activated Profile \"Evening\" for camera \"Tavelo Demo Webcam\" ")));
        QCOMPARE(w.cameraValue(Webcam, "Brightness"), 90L);
        // The camera shown before is shown again.
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(PtzCamera));

        // An id the list no longer has does nothing.
        w.form->ui.activityLabel->setText(QStringLiteral("unchanged"));
        w.hotkeys()->press(QStringLiteral("Tavelo Demo Webcam - Gone"));
        QTest::qWait(50);
        QCOMPARE(w.form->ui.activityLabel->text(), QStringLiteral("unchanged"));
        // A click on the activity line clears it.
        click(w.form->ui.activityLabel);
        QVERIFY(w.form->ui.activityLabel->text().isEmpty());

        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("F9")));
        QTRY_VERIFY(
            w.form->ui.activityLabel->text().contains(QStringLiteral("Hotkey (F9) activated Profile \"Desk\"")));
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
        QCOMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("Desk"));
    }

    // A hotkey or keypad command always applies the profile it names, also
    // when it is the one selected (another program may have changed the
    // camera since); another profile of the shown camera is applied once.
    void aRemoteCommandForTheSelectedProfileAppliesItAgain() {
        PanelWindow w;
        const QString desk = entry(PtzCamera, "Desk");
        QVERIFY(writeHotkeyForProfile(desk.toStdString(), "F9"));
        QVERIFY(writeHotkeyForProfile(entry(PtzCamera, "Stage").toStdString(), "F8"));
        w.open(); // the list, and so the hotkeys, are built anew
        w.close();
        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("F9")));
        QTRY_COMPARE(w.form->ui.profileCombo->currentText(), QStringLiteral("Desk"));
        QTRY_COMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);

        const qsizetype loaded = w.log().count(QStringLiteral("Desk loaded"));
        w.sim.load();
        w.sim.property(PtzCamera, "Brightness")["value"] = -7;
        w.sim.save();
        click(w.form->ui.activityLabel);
        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("F9")));
        QTRY_VERIFY(
            w.form->ui.activityLabel->text().contains(QStringLiteral("Hotkey (F9) activated Profile \"Desk\"")));
        QTRY_COMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("20"));
        QCOMPARE(w.log().count(QStringLiteral("Desk loaded")), loaded + 1);
        // Another profile of the shown camera is applied once.
        const qsizetype stageLoaded = w.log().count(QStringLiteral("Stage loaded"));
        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("F8")));
        QTRY_COMPARE(w.cameraValue(PtzCamera, "Brightness"), 60L);
        QTest::qWait(100);
        QCOMPARE(w.log().count(QStringLiteral("Stage loaded")), stageLoaded + 1);

        // The same from the keypad.
        w.sim.load();
        w.sim.property(PtzCamera, "Brightness")["value"] = -3;
        w.sim.save();
        writeFile(commandFilePath(dataFolder()), applyCommandText(entry(PtzCamera, "Stage").toStdString()));
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(dataFolder())));
        QTRY_COMPARE(w.cameraValue(PtzCamera, "Brightness"), 60L);
        QCOMPARE(w.log().count(QStringLiteral("Stage loaded")), stageLoaded + 2);
    }

    // A hotkey or keypad command whose camera was unplugged after the list
    // was built: the activity line says the profile was not applied and why,
    // as the log does; it does not say "activated".
    void theActivityLineSaysWhenARemoteLoadFailed() {
        PanelWindow w;
        const QString evening = entry(Webcam, "Evening");
        QVERIFY(writeHotkeyForProfile(evening.toStdString(), "Ctrl+Alt+E"));
        w.open(); // the list, and so the hotkeys, are built anew
        w.close();
        w.sim.load();
        w.sim.camera(Webcam)["present"] = false;
        w.sim.save();

        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("Ctrl+Alt+E")));
        QTRY_VERIFY(!w.form->ui.activityLabel->text().isEmpty());
        const QString line = w.form->ui.activityLabel->text();
        QVERIFY2(!line.contains(QStringLiteral("activated")), qPrintable(line));
        QVERIFY2(line.contains(QStringLiteral(" Hotkey (Ctrl+Alt+E): profile \"Evening\" not applied to camera "
                                              "\"Tavelo Demo Webcam\": ")),
                 qPrintable(line));
        // Why, as the log says it.
        const QString why = line.mid(line.indexOf(QStringLiteral("Webcam\": ")) + 9);
        QVERIFY(!why.isEmpty());
        QVERIFY2(w.log().contains(QStringLiteral("Camera \"Tavelo Demo Webcam\": ") + why), qPrintable(w.log()));

        writeFile(commandFilePath(dataFolder()), applyCommandText(evening.toStdString()));
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(dataFolder())));
        QTRY_VERIFY(w.form->ui.activityLabel->text().contains(QStringLiteral(" StreamDeck: profile \"Evening\" not "
                                                                             "applied to camera")));
    }

    // The activity line is set in size 8; a text that does not fit is cut
    // in the middle (its start and its end stay) and shown whole as the tip
    // under the mouse.
    void theActivityLineIsSmallAndCutsALongTextInTheMiddle() {
        PanelWindow w;
        QCOMPARE(w.form->ui.activityLabel->font().pointSize(), 8);
        const QString name = QStringLiteral("Evening_in_the_small_studio_with_the_warm_lights_on");
        saveProfile(w, Webcam, 70, name);
        w.selectCamera(PtzCamera);
        writeFile(commandFilePath(dataFolder()),
                  applyCommandText(entry(Webcam, name.toLatin1().constData()).toStdString()));
        QTRY_VERIFY(w.form->ui.activityLabel->text().endsWith(QStringLiteral("for camera \"Tavelo Demo Webcam\"")));
        QLabel* line = w.form->ui.activityLabel;
        const QString whole = line->text();
        QVERIFY(line->fontMetrics().horizontalAdvance(whole) > line->contentsRect().width());

        // The screen shows the text cut in the middle, as a label with that text draws it.
        QLabel cut;
        cut.setFont(line->font());
        cut.setAlignment(line->alignment());
        cut.resize(line->size());
        cut.setText(line->fontMetrics().elidedText(whole, Qt::ElideMiddle, line->contentsRect().width()));
        QVERIFY(cut.text().contains(QStringLiteral("…")));
        QVERIFY(cut.text().endsWith(QStringLiteral("Webcam\"")));
        QPixmap expected(line->size());
        expected.fill(Qt::transparent);
        line->parentWidget()->render(&expected, QPoint(), QRegion(line->geometry()), QWidget::DrawWindowBackground);
        cut.render(&expected, QPoint(), QRegion(), QWidget::DrawChildren);
        QTRY_COMPARE(onScreen(line), expected.toImage().convertToFormat(QImage::Format_RGB32));

        // The whole text as the tip where the mouse rests.
        QTest::mouseMove(line, QPoint(40, line->height() / 2));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::isVisible(), 5000);
        QCOMPARE(QToolTip::text(), whole);
    }

    // Hotkeys and keypad commands that come while the profile list is being
    // refilled (it lets pending events run between its entries) would not
    // find their profile: they wait until the list is complete.
    void remoteCommandsWaitWhileTheProfileListIsRefilled() {
        PanelWindow w;
        w.open();
        w.assign(entry(Webcam, "Evening"), true, true, "E");
        w.close();
        const auto folder = dataFolder();

        w.form->m_remote.fillingProfiles = true; // in the middle of fillProfileList
        writeFile(commandFilePath(folder), applyCommandText(entry(PtzCamera, "Desk").toStdString()));
        QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("Ctrl+Alt+E")));
        QTest::qWait(300);
        QVERIFY2(std::filesystem::exists(commandFilePath(folder)), "the keypad's command waits");
        QVERIFY(w.form->ui.activityLabel->text().isEmpty());

        w.form->m_remote.fillingProfiles = false;
        w.form->fillProfileList(); // the refill completes
        QTRY_COMPARE(w.cameraValue(Webcam, "Brightness"), 90L);
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(folder)));
        QTRY_COMPARE(w.cameraValue(PtzCamera, "Brightness"), 20L);
    }

    void aRefreshRegistersAgainWithANewService() {
        PanelWindow w;
        w.open();
        w.assign(entry(PtzCamera, "Desk"), true, true, "D");
        w.close();
        const qsizetype before = w.hotkeys()->appliedSets().size();
        click(w.form->ui.refreshButton);
        QVERIFY(w.hotkeys()->appliedSets().size() < before); // a new service
        QCOMPARE(w.hotkeys()->appliedSets().size(), 1);
        QCOMPARE(w.boundIds(), QStringList{entry(PtzCamera, "Desk") + QStringLiteral("=Ctrl+Alt+D")});
    }

    void aDesktopWithoutHotkeysIsReportedOnce() {
        setHotkeyServiceMaker({}); // the real choice: none on the offscreen platform
        WindowFixture w;
        QCOMPARE(w.form->m_hotkeys->backendName(), QStringLiteral("none"));
        QCOMPARE(w.log().count(hotkeysUnsupportedMessage()), 1);
        auto* notice = w.form->ui.optionsPanel->findChild<QLabel*>(QStringLiteral("hotkeysUnsupportedLabel"));
        QVERIFY(notice && !notice->isHidden());
        QVERIFY(notice->text().contains(QStringLiteral("tavelo-remote")));
        if (w.form->ui.infoPanel->isVisible())
            click(w.form->ui.infoOkButton);
        click(w.form->ui.refreshButton);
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
