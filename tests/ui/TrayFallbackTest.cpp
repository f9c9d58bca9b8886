// The window and the tray: the tray button, "Hide in tray after start" and
// "Never exit" send the window to the tray where the desktop shows tray
// icons, and minimise it where it shows none, so the window stays reachable;
// the options panel then says so.

#include "FakeTrayAvailability.h"
#include "WindowFixture.h"

#include "system/SystemTrayAvailability.h"
#include "system/TrayController.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

const QString kNoTrayText = QStringLiteral("This desktop shows no tray icons: Tavelo minimises instead");

enum class Trigger { TrayButton, TrayMenuHide, StartInTray, CloseWithNeverExit };

// The desktop the windows made from now on find.
struct Desktop {
    explicit Desktop(bool trayShown) {
        MainWindow::setTrayAvailabilityFactory(
            [trayShown] { return std::make_unique<FakeTrayAvailability>(trayShown); });
    }
    ~Desktop() {
        MainWindow::setTrayAvailabilityFactory([] { return std::make_unique<SystemTrayAvailability>(); });
    }
};

// A window on a desktop with or without tray icons.
struct DesktopWindow : Desktop, WindowFixture {
    explicit DesktopWindow(bool trayShown) : Desktop(trayShown) {}

    bool minimised() const { return form->isVisible() && form->isMinimized(); }
    bool inTray() const { return !form->isVisible() && form->trayController().isInTray(); }
};

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TrayFallbackTest : public QObject {
    Q_OBJECT

private slots:
    void goingToTheTrayMinimisesWhereTheDesktopShowsNoTrayIcons_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::addColumn<bool>("trayShown");
        for (const bool trayShown : {false, true}) {
            const char* desktop = trayShown ? "tray" : "no tray";
            QTest::addRow("tray button, %s", desktop) << Trigger::TrayButton << trayShown;
            QTest::addRow("tray menu Hide, %s", desktop) << Trigger::TrayMenuHide << trayShown;
            QTest::addRow("hide in tray after start, %s", desktop) << Trigger::StartInTray << trayShown;
            QTest::addRow("close with never exit, %s", desktop) << Trigger::CloseWithNeverExit << trayShown;
        }
    }
    void goingToTheTrayMinimisesWhereTheDesktopShowsNoTrayIcons() {
        QFETCH(Trigger, trigger);
        QFETCH(bool, trayShown);
        DesktopWindow w(trayShown);
        switch (trigger) {
        case Trigger::TrayButton:
            w.form->ui.trayButton->click();
            break;
        case Trigger::TrayMenuHide:
            w.form->trayController().hideAction()->trigger();
            break;
        case Trigger::StartInTray:
            w.form->ui.startInTrayCheckBox->setChecked(true);
            QVERIFY(w.form->close());
            w.start();
            QTRY_VERIFY(!w.form->ui.bootTimer->isActive());
            break;
        case Trigger::CloseWithNeverExit:
            w.form->ui.trayOnCloseCheckBox->setChecked(true);
            QVERIFY(!w.form->close());
            break;
        }
        QCoreApplication::processEvents();
        if (trayShown) {
            QVERIFY(w.inTray());
            QVERIFY(w.form->trayController().restoreAction()->isEnabled());
            QVERIFY(!w.form->trayController().hideAction()->isEnabled());
        } else {
            QVERIFY2(w.minimised(), "the window stays reachable on the task bar");
            QVERIFY(!w.form->trayController().isInTray());
            QVERIFY(!w.form->trayController().icon()->isVisible());
        }
        // Restoring (a second start asks for the window) brings it back either way.
        w.form->bringToFront();
        QVERIFY(w.form->isVisible());
        QVERIFY(!w.form->isMinimized());
        QVERIFY(!w.form->trayController().isInTray());
    }

    void theOptionsPanelSaysWhenTheDesktopShowsNoTrayIcons_data() {
        QTest::addColumn<bool>("trayShown");
        QTest::newRow("no tray") << false;
        QTest::newRow("tray") << true;
    }
    void theOptionsPanelSaysWhenTheDesktopShowsNoTrayIcons() {
        QFETCH(bool, trayShown);
        DesktopWindow w(trayShown);
        w.form->ui.optionsButton->click();
        QTRY_COMPARE(w.form->ui.optionsPanel->y(), 2);
        QCOMPARE(w.form->ui.noTrayLabel->text(), kNoTrayText);
        QCOMPARE(w.form->ui.noTrayLabel->isVisible(), !trayShown);
        // The tray options stay usable: they minimise instead.
        QVERIFY(w.form->ui.startInTrayCheckBox->isEnabled());
        QVERIFY(w.form->ui.trayOnCloseCheckBox->isEnabled());
        // A refresh asks the desktop again.
        w.form->ui.refreshButton->click();
        QCoreApplication::processEvents();
        QCOMPARE(w.form->ui.noTrayLabel->isVisibleTo(w.form->ui.optionsPanel), !trayShown);
    }

    // The end the user or the desktop asks for ("Exit Tavelo", logout): the
    // application then closes the window, which neither asks about unsaved
    // settings nor goes to the tray with "Never exit" on.
    void anEndOnRequestClosesTheWindowWithoutQuestionOrTray() {
        for (const bool trayShown : {false, true}) {
            DesktopWindow w(trayShown);
            w.form->ui.trayOnCloseCheckBox->setChecked(true);
            w.form->state().cameras[0].hasUnsavedChanges = true;
            w.answer = false;
            QVERIFY(!w.form->close()); // a user's close is kept from ending it
            w.form->bringToFront();
            w.messages.clear();
            w.form->exitProgram();
            QVERIFY(w.form->close());
            QVERIFY(w.messages.isEmpty());
            QVERIFY(!w.form->trayController().isInTray());
            QVERIFY(!w.form->isMinimized());
        }
    }
};

QTEST_MAIN(TrayFallbackTest)
#include "TrayFallbackTest.moc"
