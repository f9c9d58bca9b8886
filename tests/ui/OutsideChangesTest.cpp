// Every way the rows change from outside the window (a hotkey, a keypad
// command, tavelo-remote apply, autoload, a camera plugged in, a force tick,
// monitoring) ends with the window painting the new values: what the screen
// shows of the rows is what the rows paint now, and the panel is not blank.
// The window is driven by mouse and keys, the camera changed by "another
// program" (the simulated camera file), the keypad by its command file and
// tavelo-remote by the real client.

#include "FakeHotkeyService.h"
#include "PersonInput.h"
#include "ScreenCheck.h"
#include "WindowFixture.h"

#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"
#include "remote/HotkeySettings.h"
#include "remote/KeypadExchange.h"
#include "ui/HotkeyList.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <array>
#include <functional>
#include <optional>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Plays another program: changes a property of a camera in the camera file.
void changeFromOutside(WindowFixture& w, const char* camera, const char* property, long value) {
    w.sim.load();
    w.sim.property(camera, property)["value"] = value;
    w.sim.save();
}

void setPresent(WindowFixture& w, const char* camera, bool present) {
    w.sim.load();
    w.sim.camera(camera)["present"] = present;
    w.sim.save();
}

// A window showing the PTZ camera with its profiles Desk (Brightness 20) and
// Stage (Brightness 60); Stage is loaded. The tip panel is closed as a user
// closes it, and the window is active.
struct RowsWindow : WindowFixture {
    RowsWindow() {
        selectCamera(PtzCamera);
        for (const auto& [name, brightness] : {std::pair{"Desk", 20}, std::pair{"Stage", 60}}) {
            slider("Brightness")->setValue(brightness);
            form->ui.newProfileName->setText(QString::fromLatin1(name));
            form->ui.saveAsNewButton->click();
        }
        messages.clear();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (form->ui.infoPanel->isVisible())
            click(form->ui.infoOkButton);
    }
    static FakeHotkeyService* hotkeys() { return FakeHotkeyService::newest(); }
    void openOptions() {
        click(form->ui.optionsButton);
        QTRY_COMPARE(form->ui.optionsPanel->y(), 2);
    }
    void closeOptions() {
        press(Qt::Key_Escape);
        QTRY_COMPARE(form->ui.optionsPanel->y(), -650);
    }
};

using Change = std::function<void(RowsWindow&)>;

} // namespace

Q_DECLARE_METATYPE(Change)

class OutsideChangesTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        setHotkeyServiceMaker([](QObject* parent) { return std::make_unique<FakeHotkeyService>(parent); });
    }
    void cleanup() { setHotkeyServiceMaker({}); }

    void theRowsPaintTheNewValues_data() {
        QTest::addColumn<Change>("change");
        QTest::addColumn<int>("brightness"); // what the Brightness row shows afterwards

        // Another profile than the one loaded, so that the rows are rebuilt.
        QTest::newRow("hotkey") << Change([](RowsWindow& w) {
            QVERIFY(writeHotkeyForProfile(std::string(PtzCamera) + " - Desk", "Ctrl+Alt+D"));
            w.openOptions(); // the list, and so the hotkeys, are built anew
            w.closeOptions();
            QVERIFY(w.hotkeys()->pressHotkey(QStringLiteral("Ctrl+Alt+D")));
        }) << 20;
        QTest::newRow("keypad command") << Change([](RowsWindow&) {
            writeFile(commandFilePath(dataFolder()), applyCommandText(std::string(PtzCamera) + " - Desk"));
        }) << 20;
        QTest::newRow("tavelo-remote apply") << Change([](RowsWindow&) {
            QProcess remote;
            remote.start(QStringLiteral(TAVELO_REMOTE_PROGRAM),
                         {QStringLiteral("apply"), QString::fromLatin1(PtzCamera) + QStringLiteral(" - Desk")});
            QVERIFY(remote.waitForStarted());
            // The window answers while the client waits for it.
            QTRY_VERIFY_WITH_TIMEOUT(remote.state() == QProcess::NotRunning, 20000);
            QCOMPARE(remote.exitCode(), 0);
        }) << 20;
        QTest::newRow("autoload at refresh") << Change([](RowsWindow& w) {
            QVERIFY(writeAutoloadEntry(PtzCamera, "Desk"));
            changeFromOutside(w, PtzCamera, "Brightness", -5);
            click(w.form->ui.refreshButton);
        }) << 20;
        QTest::newRow("camera plugged in") << Change([](RowsWindow& w) {
            w.openOptions();
            click(w.form->ui.watchUsbCheckBox);
            QVERIFY(w.form->ui.watchUsbCheckBox->isChecked());
            w.closeOptions();
            setPresent(w, CaptureStick, false);
            QTRY_VERIFY_WITH_TIMEOUT(w.form->ui.cameraCombo->findText(QString::fromLatin1(CaptureStick)) < 0, 10000);
            changeFromOutside(w, PtzCamera, "Brightness", 44);
            setPresent(w, CaptureStick, true);
            QTRY_VERIFY_WITH_TIMEOUT(w.form->ui.cameraCombo->findText(QString::fromLatin1(CaptureStick)) >= 0, 10000);
        }) << 44;
        QTest::newRow("force tick") << Change([](RowsWindow& w) {
            click(w.form->ui.forceButton);
            QVERIFY(w.form->ui.forceButton->isChecked());
            changeFromOutside(w, PtzCamera, "Brightness", 5);
            QTRY_COMPARE(w.cameraValue(PtzCamera, "Brightness"), 60L);
        }) << 60;
        QTest::newRow("monitoring") << Change([](RowsWindow& w) {
            click(w.form->ui.monitorButton);
            QVERIFY(w.form->ui.monitorButton->isChecked());
            changeFromOutside(w, PtzCamera, "Brightness", 42);
        }) << 42;
    }

    void theRowsPaintTheNewValues() {
        QFETCH(Change, change);
        QFETCH(int, brightness);
        RowsWindow w;
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("60"));
        QWidget* rows = w.form->ui.rowsFrame;
        QWidget* brightnessRow = w.row("Brightness");
        QTRY_VERIFY(screenShowsCurrent(brightnessRow));
        const QImage before = onScreen(brightnessRow);

        change(w);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE_WITH_TIMEOUT(w.valueLabel("Brightness")->text(), QString::number(brightness), 10000);
        QTRY_COMPARE(w.slider("Brightness")->value(), brightness);
        // What the screen shows is what the rows paint now, also after the
        // window is drawn anew (as after an expose), and the rows are not blank.
        QTRY_VERIFY2(screenShowsCurrent(brightnessRow), "the Brightness row on screen is not what it paints");
        if (brightness != 60) // a force tick puts back what was shown
            QVERIFY(onScreen(brightnessRow) != before);
        w.form->update();
        QTest::qWait(50);
        QVERIFY2(screenShowsCurrent(rows), "the rows on screen are not what they paint");
        QVERIFY2(colourCount(onScreen(rows)) > 10, "the rows are blank");
        QVERIFY(w.form->ui.mainPanel->updatesEnabled());
    }

    // The window and its rows are frozen together (a remote apply that
    // rebuilds the rows, a monitoring tick within it) and the freezes end in
    // whatever order their work ends: the rows paint again only when the last
    // one ends, and then show what they hold, not a blank panel.
    void freezesEndingInAnyOrderLeaveTheRowsPainted_data() {
        QTest::addColumn<QList<int>>("endOrder"); // 0 the window's, 1 the rows', 2 the rows' again
        QTest::newRow("innermost first") << QList<int>{2, 1, 0};
        QTest::newRow("outermost first") << QList<int>{0, 1, 2};
        QTest::newRow("the window's between") << QList<int>{1, 0, 2};
        QTest::newRow("the rows' first last") << QList<int>{2, 0, 1};
    }
    void freezesEndingInAnyOrderLeaveTheRowsPainted() {
        QFETCH(QList<int>, endOrder);
        RowsWindow w;
        QWidget* rows = w.form->ui.mainPanel;
        QTRY_VERIFY(screenShowsCurrent(rows));
        std::array<std::optional<PaintFreeze>, 3> freezes;
        freezes[0].emplace(w.form.get());
        freezes[1].emplace(rows);
        freezes[2].emplace(rows);
        // Meanwhile a person moves the Brightness slider by a page.
        QSlider* slider = w.slider("Brightness");
        click(slider, QPoint(3, slider->height() / 2));
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("50"));
        for (int i = 0; i < 3; ++i) {
            QVERIFY2(!rows->updatesEnabled(), "the rows paint before the last freeze ended");
            freezes[static_cast<std::size_t>(endOrder[i])].reset();
        }
        QVERIFY(rows->updatesEnabled());
        QVERIFY(w.form->updatesEnabled());
        QTRY_VERIFY2(screenShowsCurrent(rows), "the rows on screen are not what they paint");
        QVERIFY2(colourCount(onScreen(rows)) > 10, "the rows are blank");
    }
};

QTEST_MAIN(OutsideChangesTest)
#include "OutsideChangesTest.moc"
