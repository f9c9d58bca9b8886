// The tray icon's menu, states, tooltip and clicks, on a desktop with and
// without tray icons (the icon itself is seen under Xvfb with a tray host).

#include "FakeTrayAvailability.h"

#include "desktop/TrayController.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

namespace tavelo::test {

// Drives a TrayController whose tray availability comes from a fake, so a desktop with a tray and
// one without can both be played through. The tests move the controller with showInTray() and
// leaveTray() and read the result from its menu actions, icon and tooltip. User input goes the
// other way: clicks and menu items come out as request signals, which spies count. Each test
// builds its own fake and controller, the fake first because the controller refers to it.
class TrayControllerTest : public QObject {
    Q_OBJECT

    static QIcon someIcon() {
        // QPixmap needs a running GUI application, so the icon is made on demand and not as static
        // data.
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::blue);
        return QIcon(pixmap);
    }

private slots:
    void theMenuHoldsRestoreHideAndExit() {
        FakeTrayAvailability tray;
        TrayController controller(tray);
        const auto actions = controller.menu()->actions();
        // Separators are actions too: three commands and two separators make 5.
        QCOMPARE(actions.size(), 5);
        QCOMPARE(actions[0]->text(), QStringLiteral("&Restore"));
        QVERIFY(actions[1]->isSeparator());
        QCOMPARE(actions[2]->text(), QStringLiteral("&Hide"));
        QVERIFY(actions[3]->isSeparator());
        QCOMPARE(actions[4]->text(), QStringLiteral("Exit Tavelo"));
        QCOMPARE(controller.icon()->contextMenu(), controller.menu());
        QCOMPARE(controller.tooltip(), QStringLiteral("Tavelo - right mouse click for popup menu"));
        QVERIFY(!controller.icon()->isVisible()); // not before the window first goes to the tray
    }

    void theMenuStatesAlternate() {
        FakeTrayAvailability tray;
        TrayController controller(tray);
        controller.setIcon(someIcon());
        // Outside the tray only Hide is of use, inside it only Restore; the two are switched
        // together.
        QVERIFY(!controller.restoreAction()->isEnabled());
        QVERIFY(controller.hideAction()->isEnabled());

        QVERIFY(controller.showInTray());
        QVERIFY(controller.isInTray());
        QVERIFY(controller.icon()->isVisible());
        QVERIFY(controller.restoreAction()->isEnabled());
        QVERIFY(!controller.hideAction()->isEnabled());

        QVERIFY(controller.showInTray()); // twice: still one icon, same states
        QVERIFY(controller.icon()->isVisible());
        QVERIFY(controller.restoreAction()->isEnabled());

        controller.leaveTray();
        QVERIFY(!controller.isInTray());
        QVERIFY(!controller.icon()->isVisible());
        QVERIFY(!controller.restoreAction()->isEnabled());
        QVERIFY(controller.hideAction()->isEnabled());
        QVERIFY(controller.exitAction()->isEnabled());
    }

    void withoutATrayNothingIsShown() {
        FakeTrayAvailability tray(false);
        TrayController controller(tray);
        QVERIFY(!controller.trayAvailable());
        QVERIFY(!controller.showInTray()); // the window minimises instead
        QVERIFY(!controller.isInTray());
        QVERIFY(!controller.icon()->isVisible());
        // The refused showInTray() must leave the menu as it was, or Hide could not be chosen
        // again.
        QVERIFY(controller.hideAction()->isEnabled());
        // The controller has to ask anew on each call; an answer kept from its construction would
        // still be false here.
        tray.available = true; // a tray host started meanwhile
        QVERIFY(controller.trayAvailable());
    }

    void theTooltipIsCutAt62Characters() {
        FakeTrayAvailability tray;
        TrayController controller(tray);
        const QString longText = QStringLiteral("Tavelo - USB Camera HD - Desk profile with a very long name indeed");
        // Guards the test's own text: with 62 characters or fewer, left(62) would return it whole
        // and the comparison would not show a cut.
        QVERIFY(longText.size() > 62);
        controller.setTooltip(longText);
        QCOMPARE(controller.tooltip(), longText.left(62));
        controller.setTooltip(QStringLiteral("short"));
        QCOMPARE(controller.tooltip(), QStringLiteral("short"));
    }

    void clicksAndMenuItemsSayWhatTheUserWants() {
        FakeTrayAvailability tray;
        TrayController controller(tray);
        QSignalSpy restore(&controller, &TrayController::restoreRequested);
        QSignalSpy hide(&controller, &TrayController::sendToTrayRequested);
        QSignalSpy exit(&controller, &TrayController::exitRequested);

        // Qt signals are public functions, so the icon's own signal can be emitted here without a
        // tray host.
        emit controller.icon()->activated(QSystemTrayIcon::Trigger);
        emit controller.icon()->activated(QSystemTrayIcon::DoubleClick);
        QCOMPARE(restore.count(), 2); // a double click brings a click first; both restore
        emit controller.icon()->activated(QSystemTrayIcon::Context);
        emit controller.icon()->activated(QSystemTrayIcon::MiddleClick);
        // Still 2: a context or middle click asks for no restore.
        QCOMPARE(restore.count(), 2);

        // The controller is not in the tray, so Restore is disabled, and trigger() does nothing on
        // a disabled action.
        controller.restoreAction()->setEnabled(true);
        controller.restoreAction()->trigger();
        controller.hideAction()->trigger();
        controller.exitAction()->trigger();
        QCOMPARE(restore.count(), 3);
        QCOMPARE(hide.count(), 1);
        QCOMPARE(exit.count(), 1);
    }

    void theProgramIconIsUsedWhenNoneWasSet() {
        // This is application-wide and stays set, so a test added after this one would start with
        // a program icon.
        QApplication::setWindowIcon(someIcon());
        FakeTrayAvailability tray;
        TrayController controller(tray);
        // Still null after construction: the program icon is taken over only when the icon is
        // shown.
        QVERIFY(controller.icon()->icon().isNull());
        QVERIFY(controller.showInTray());
        QVERIFY(!controller.icon()->icon().isNull());
    }
};

} // namespace tavelo::test

QTEST_MAIN(tavelo::test::TrayControllerTest)
#include "TrayControllerTest.moc"
