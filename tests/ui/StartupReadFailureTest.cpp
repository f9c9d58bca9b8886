// A camera that fails to read a setting while the program starts: start-up
// goes on without a message box, the setting's row says it could not be read,
// the other rows are filled, and the log names the camera, the setting and
// the error. Choosing the camera later by hand still shows the driver message.

#include "WindowFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

class StartupReadFailureTest : public QObject {
    Q_OBJECT

private slots:
    void aFailedReadAtStartShowsInTheRowAndTheLogWithoutABox() {
        WindowFixture w([](SimFile& sim) { sim.property(PtzCamera, "Brightness")["get_error"] = "0x80004005"; });
        QVERIFY2(w.messages.isEmpty(), qPrintable(w.messages.join('\n')));
        QVERIFY(w.form->ui.mainPanel->isVisible());
        QCOMPARE(w.form->ui.cameraCombo->currentText(), QString::fromLatin1(PtzCamera));

        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("Error"));
        QVERIFY(w.valueLabel("Brightness")->toolTip().startsWith(QStringLiteral("Brightness could not be read: ")));
        QVERIFY(!w.slider("Brightness")->isVisible());
        // The rows after it are filled all the same.
        QCOMPARE(w.valueLabel("Contrast")->text(), QStringLiteral("50"));
        QVERIFY(w.slider("Contrast")->isVisible());
        QVERIFY(w.slider("Roll")->isVisible());
        // Named once, however often start-up built the camera's rows.
        QCOMPARE(w.log().count(QStringLiteral("Tavelo Demo PTZ Pro: Brightness could not be read (")), 1);

        // Chosen again by hand, with the keyboard on the camera list: the
        // driver message, once, and the row still says what failed.
        QComboBox* cameras = w.form->ui.cameraCombo;
        cameras->setFocus();
        QTest::keyClick(cameras, Qt::Key_Down);
        QCOMPARE(cameras->currentText(), QString::fromLatin1(Webcam));
        QVERIFY(w.messages.isEmpty());
        QTest::keyClick(cameras, Qt::Key_Up);
        QCOMPARE(cameras->currentText(), QString::fromLatin1(PtzCamera));
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].startsWith(QStringLiteral(
            "Tavelo has encountered an issue with Tavelo Demo PTZ Pro's driver. It reports \"Brightness\"")));
        QCOMPARE(w.valueLabel("Brightness")->text(), QStringLiteral("Error"));
    }
};

QTEST_MAIN(StartupReadFailureTest)
#include "StartupReadFailureTest.moc"
