// The picture window on the simulated cameras, used as a person uses it:
// the tool bar button and Ctrl+P open and close it, its state is kept in the
// settings, and what it shows follows the sliders of the main window.

#include "FakeCameraStack.h"
#include "PersonInput.h"
#include "PictureTesting.h"
#include "WindowFixture.h"

#include "profiles/SettingsFile.h"

#include <QComboBox>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Waits until the window shows a picture on screen; the picture as shown.
QImage shownPicture(PictureView* view) {
    if (!QTest::qWaitFor([&] { return !view->picture().isNull() && view->isVisible(); }, 5000))
        return {};
    QTest::qWait(150); // a frame or two more
    return pictureOnScreen(view);
}

bool isGreen(QRgb c) {
    return qGreen(c) > qRed(c) + 60 && qGreen(c) > qBlue(c) + 60;
}

// The main window shown on that camera, and the picture window opened by its button.
PictureView* openPictureOn(WindowFixture& w, const char* camera) {
    showActive(*w.form);
    w.selectCamera(QString::fromLatin1(camera));
    click(w.form->ui.pictureWindowButton);
    return pictureViewOf(*w.form);
}

} // namespace

class PictureWindowTest : public QObject {
    Q_OBJECT

private slots:
    void theButtonAndCtrlPOpenAndCloseIt() {
        WindowFixture w;
        MainWindow& form = *w.form;
        showActive(form);
        QToolButton* button = form.ui.pictureWindowButton;
        QVERIFY(button->isVisible());
        PictureView* view = pictureViewOf(form);
        QVERIFY(view);
        QVERIFY(!view->isVisible());

        click(button);
        QVERIFY(view->isVisible());
        QVERIFY(button->isChecked());
        QVERIFY(readPictureWindowOpen());
        QVERIFY(view->windowTitle().startsWith(QStringLiteral("Picture - ")));
        const QImage picture = shownPicture(view);
        QVERIFY(!picture.isNull());
        QVERIFY(colourCount(picture) > 20); // the test picture, not a blank panel
        QVERIFY(view->picture().width() <= 640 && view->picture().height() <= 480);

        // Ctrl+P in the picture window closes it, in the main window opens it.
        showActive(*view);
        pressIn(*view, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(!view->isVisible());
        QVERIFY(!button->isChecked());
        QVERIFY(!readPictureWindowOpen());
        showActive(form);
        pressIn(form, Qt::Key_P, Qt::ControlModifier);
        QTRY_VERIFY(view->isVisible());
        QVERIFY(button->isChecked());

        // Its own title bar closes it for good.
        view->close();
        QVERIFY(!view->isVisible());
        QVERIFY(!button->isChecked());
        QVERIFY(!readPictureWindowOpen());
        click(button);
        QVERIFY(view->isVisible());
    }

    void itOpensAgainAsItWasLeft() {
        WindowFixture w;
        showActive(*w.form);
        click(w.form->ui.pictureWindowButton);
        QVERIFY(pictureViewOf(*w.form)->isVisible());
        w.form->close();
        w.start(); // the next start of the program
        w.form->show();
        PictureView* view = pictureViewOf(*w.form);
        QTRY_VERIFY(view->isVisible());
        QVERIFY(w.form->ui.pictureWindowButton->isChecked());
        QVERIFY(!shownPicture(view).isNull());
    }

    // Raising Brightness on the main window's slider raises the picture's
    // mean luminance; Zoom crops the middle (the middle colour bar fills more).
    void theSlidersShowInThePicture() {
        WindowFixture w;
        MainWindow& form = *w.form;
        PictureView* view = openPictureOn(w, PtzCamera);
        QVERIFY(view->windowTitle().endsWith(QString::fromLatin1(PtzCamera)));
        const QImage before = shownPicture(view);
        QVERIFY(!before.isNull());
        const double neutral = meanLuma(before);
        const double green = shareOf(before, isGreen);
        QVERIFY2(green > 0.08 && green < 0.2, qPrintable(QString::number(green)));

        showActive(form);
        QSlider* brightness = w.slider("Brightness");
        brightness->setFocus();
        pressIn(form, Qt::Key_End);
        QCOMPARE(w.cameraValue(PtzCamera, "Brightness"), 64L);
        QTRY_VERIFY2(meanLuma(pictureOnScreen(view)) > neutral + 40,
                     qPrintable(QString::number(meanLuma(pictureOnScreen(view))) + " vs " + QString::number(neutral)));

        QSlider* zoom = w.slider("Zoom");
        zoom->setFocus();
        pressIn(form, Qt::Key_End);
        QCOMPARE(w.cameraValue(PtzCamera, "Zoom"), 500L);
        QTRY_VERIFY(shareOf(pictureOnScreen(view), isGreen) > 0.4);

        brightness->setFocus();
        pressIn(form, Qt::Key_Home);
        QTRY_VERIFY(meanLuma(pictureOnScreen(view)) < neutral - 40);
    }

    void itFollowsTheCameraShown() {
        WindowFixture w;
        MainWindow& form = *w.form;
        PictureView* view = openPictureOn(w, PtzCamera);
        QVERIFY(!shownPicture(view).isNull());
        QComboBox* cameras = form.ui.cameraCombo;
        cameras->setFocus();
        const int webcam = cameras->findText(QString::fromLatin1(Webcam));
        while (cameras->currentIndex() != webcam)
            pressIn(form, cameras->currentIndex() < webcam ? Qt::Key_Down : Qt::Key_Up);
        QTRY_VERIFY(view->windowTitle().endsWith(QString::fromLatin1(Webcam)));
        QVERIFY(!shownPicture(view).isNull());
    }

    // Another program streams: the window says so and tries again on a click.
    void aBusyCameraIsTriedAgainOnAClick() {
        WindowFixture w([](SimFile& sim) { sim.camera(PtzCamera)["picture_busy"] = true; });
        PictureView* view = openPictureOn(w, PtzCamera);
        QTRY_COMPARE(view->text(), PictureWindow::kBusyText);
        QVERIFY(view->picture().isNull());
        QVERIFY(colourCount(painted(view)) > 1); // the text is on screen

        w.sim.camera(PtzCamera)["picture_busy"] = false;
        w.sim.save();
        click(view);
        QVERIFY(!shownPicture(view).isNull());
    }

    // A camera unplugged while it streams: the window says so; plugged in
    // again, the refresh shows it again.
    void anUnpluggedCameraIsSaidAndComesBack() {
        WindowFixture w;
        MainWindow& form = *w.form;
        PictureView* view = openPictureOn(w, Webcam);
        QVERIFY(!shownPicture(view).isNull());
        w.sim.camera(Webcam)["present"] = false;
        w.sim.save();
        QTRY_COMPARE(view->text(), PictureWindow::kGoneText);
        w.sim.camera(Webcam)["present"] = true;
        w.sim.save();
        click(form.ui.refreshButton);
        QVERIFY(!shownPicture(view).isNull());
    }

    // A stack that cannot stream (DirectShow, as yet) has no picture button.
    void noButtonWhereTheStackCannotStream() {
        PrivateHome home;
        ScopedEnv env;
        home.setIn(env);
        env.unset("TAVELO_SIM_CAMERAS");
        Dialogs::setResponder([](Dialogs::Kind, const QString&) { return true; });
        FakeDevice device;
        device.bag = {{"FriendlyName", "Plain Camera"}, {"DevicePath", "usb#vid_1234"}};
        CameraControl facade([device] { return std::make_unique<FakeCameraStack>(std::vector<FakeDevice>{device}); });
        MainWindow form(facade);
        showActive(form);
        QVERIFY(!form.ui.pictureWindowButton->isVisible());
        QVERIFY(form.ui.trayButton->isVisible());
        pressIn(form, Qt::Key_P, Qt::ControlModifier);
        QTest::qWait(50);
        QVERIFY(!pictureViewOf(form)->isVisible());
        Dialogs::setResponder({});
    }
};

QTEST_MAIN(PictureWindowTest)
#include "PictureWindowTest.moc"
