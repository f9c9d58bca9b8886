// The window and the tray: the tray button, "Hide in tray after start" and
// "Never exit" send the window to the tray where the desktop shows tray
// icons, and minimise it where it shows none, so the window stays reachable;
// the options panel then says so.

#include "FakeTrayAvailability.h"
#include "WindowFixture.h"

#include "desktop/SystemTrayAvailability.h"
#include "desktop/TrayController.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

const QString kNoTrayText = QStringLiteral("No tray here: Tavelo minimises, and closing ends it");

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

// Opens the tray menu as a right click on the icon does and chooses an
// entry with the keyboard: Down to it, then Return.
void chooseFromTrayMenu(MainWindow& form, const QString& text) {
    QMenu* menu = form.trayController().menu();
    menu->popup(QPoint(600, 20));
    QTRY_VERIFY(menu->isVisible());
    const auto actions = menu->actions();
    QAction* wanted = nullptr;
    for (QAction* action : actions)
        if (action->text() == text)
            wanted = action;
    QVERIFY(wanted && wanted->isEnabled());
    for (int i = 0; i < 8 && menu->activeAction() != wanted; ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), wanted);
    QTest::keyClick(menu, Qt::Key_Return);
    QTRY_VERIFY(!menu->isVisible());
}

} // namespace

Q_DECLARE_METATYPE(Trigger)

class TrayFallbackTest : public QObject {
    Q_OBJECT

private slots:
    // With a tray: each way to the tray hides the window and shows the icon;
    // "&Restore" of the tray menu brings it back.
    void eachWayToTheTrayHidesTheWindow_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::newRow("tray button") << Trigger::TrayButton;
        QTest::newRow("tray menu Hide") << Trigger::TrayMenuHide;
        QTest::newRow("hide in tray after start") << Trigger::StartInTray;
        QTest::newRow("close with never exit") << Trigger::CloseWithNeverExit;
    }
    void eachWayToTheTrayHidesTheWindow() {
        QFETCH(Trigger, trigger);
        DesktopWindow w(true);
        switch (trigger) {
        case Trigger::TrayButton:
            QTest::mouseClick(w.form->ui.trayButton, Qt::LeftButton);
            break;
        case Trigger::TrayMenuHide:
            chooseFromTrayMenu(*w.form, QStringLiteral("&Hide"));
            break;
        case Trigger::StartInTray:
            w.form->ui.startInTrayCheckBox->setChecked(true);
            QVERIFY(w.form->close());
            w.start();
            QVERIFY2(!w.form->isVisible(), "the window does not come up before it goes to the tray");
            QTRY_VERIFY(!w.form->ui.bootTimer->isActive());
            break;
        case Trigger::CloseWithNeverExit:
            w.form->ui.trayOnCloseCheckBox->setChecked(true);
            QVERIFY(!w.form->close());
            break;
        }
        QCoreApplication::processEvents();
        QVERIFY(w.inTray());
        QVERIFY(w.form->trayController().restoreAction()->isEnabled());
        QVERIFY(!w.form->trayController().hideAction()->isEnabled());

        chooseFromTrayMenu(*w.form, QStringLiteral("&Restore"));
        QTRY_VERIFY(w.form->isVisible());
        QVERIFY(!w.form->isMinimized());
        QVERIFY(!w.form->trayController().isInTray());
    }

    // Without a tray nothing may leave the window where the user cannot find
    // it again: the tray button says why it does nothing, "Hide in tray
    // after start" minimises, and closing with "Never exit" on ends the
    // program as closing does.
    void withoutATrayTheWindowStaysReachable_data() {
        QTest::addColumn<Trigger>("trigger");
        QTest::newRow("tray button") << Trigger::TrayButton;
        QTest::newRow("hide in tray after start") << Trigger::StartInTray;
        QTest::newRow("close with never exit") << Trigger::CloseWithNeverExit;
    }
    void withoutATrayTheWindowStaysReachable() {
        QFETCH(Trigger, trigger);
        DesktopWindow w(false);
        QToolButton* button = w.form->ui.trayButton;
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->toolTip(), MainWindow::noTrayButtonTip());
        switch (trigger) {
        case Trigger::TrayButton: {
            w.form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
            QTest::mouseClick(button, Qt::LeftButton);
            QCoreApplication::processEvents();
            QVERIFY(w.form->isVisible());
            QVERIFY(!w.form->isMinimized());
            // Resting the mouse on the button shows why.
            QTest::mouseMove(button, QPoint(5, 5));
            QTest::mouseMove(button, QPoint(8, 8));
            QTRY_COMPARE(QToolTip::text(), MainWindow::noTrayButtonTip());
            break;
        }
        case Trigger::TrayMenuHide:
            break;
        case Trigger::StartInTray:
            w.form->ui.startInTrayCheckBox->setChecked(true);
            QVERIFY(w.form->close());
            w.start();
            QTRY_VERIFY(!w.form->ui.bootTimer->isActive());
            QCoreApplication::processEvents();
            QVERIFY2(w.minimised(), "the window stays reachable on the task bar");
            break;
        case Trigger::CloseWithNeverExit:
            w.form->ui.trayOnCloseCheckBox->setChecked(true);
            QVERIFY2(w.form->close(), "closing ends the program");
            QVERIFY(!w.form->isVisible());
            break;
        }
        QVERIFY(!w.form->trayController().isInTray());
        QVERIFY(!w.form->trayController().icon()->isVisible());
    }

    // A tray host that comes after the program (both started at login): the
    // button follows it.
    void theTrayButtonFollowsATrayThatComesLater() {
        FakeTrayAvailability* desktop = nullptr;
        MainWindow::setTrayAvailabilityFactory([&desktop] {
            auto fake = std::make_unique<FakeTrayAvailability>(false);
            desktop = fake.get();
            return fake;
        });
        WindowFixture w;
        QVERIFY(!w.form->ui.trayButton->isEnabled());
        desktop->available = true;
        QTRY_VERIFY_WITH_TIMEOUT(w.form->ui.trayButton->isEnabled(), 5000);
        QCOMPARE(w.form->ui.trayButton->toolTip(), MainWindow::trayButtonTip());
        MainWindow::setTrayAvailabilityFactory([] { return std::make_unique<SystemTrayAvailability>(); });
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
