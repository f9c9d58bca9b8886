// The tray icon on a real X server with a tray host (run through
// with-tray-host.sh); skips where no tray host is there.

#include "desktop/SystemTrayAvailability.h"
#include "desktop/TrayController.h"

#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

namespace tavelo::test {

class TrayHostTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        if (QGuiApplication::platformName() != QStringLiteral("xcb"))
            QSKIP("needs an X server with a tray host (with-tray-host.sh)");
        // The tray host may still be starting.
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), 10000);
    }

    void theDesktopSaysItShowsTrayIcons() {
        SystemTrayAvailability availability;
        QVERIFY(availability.isAvailable());
    }

    void theIconAppearsInTheTrayAndGoesAgain() {
        QPixmap pixmap(22, 22);
        pixmap.fill(Qt::darkGreen);
        QApplication::setWindowIcon(QIcon(pixmap));
        SystemTrayAvailability availability;
        TrayController controller(availability);
        QVERIFY(controller.showInTray());
        QTRY_VERIFY_WITH_TIMEOUT(!controller.icon()->geometry().isEmpty(), 10000);
        QVERIFY(controller.restoreAction()->isEnabled());
        QVERIFY(!controller.hideAction()->isEnabled());
        controller.leaveTray();
        QVERIFY(!controller.icon()->isVisible());
        QVERIFY(controller.showInTray()); // and again, after a restore
        QTRY_VERIFY_WITH_TIMEOUT(!controller.icon()->geometry().isEmpty(), 10000);
    }
};

} // namespace tavelo::test

QTEST_MAIN(tavelo::test::TrayHostTest)
#include "TrayHostTest.moc"
