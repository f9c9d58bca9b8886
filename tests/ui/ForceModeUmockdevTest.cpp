// Force mode on a V4L2 webcam emulated by umockdev: the window runs in this
// process on the real V4L2 stack; this test is the other program, writing
// the brightness through a handle of its own. The change comes back as a
// control event and is put back at once; while nothing changes the force
// ticks ask nothing of the camera. umockdev cannot signal priority data on
// its nodes: the priority-poll shim stands in for it (this process restarts
// itself with umockdev's preload library and the shim).

#include "PrivateHome.h"
#include "ScopedEnv.h"
#include "UmockdevWebcam.h"
#include "camera/CameraControl.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Another program's write of a control, through a handle of its own.
bool writeFromOutside(std::uint32_t id, std::int32_t value) {
    const int fd = ::open("/dev/video0", O_RDWR);
    if (fd < 0)
        return false;
    v4l2_ext_control control{};
    control.id = id;
    control.value = value;
    v4l2_ext_controls controls{};
    controls.which = V4L2_CTRL_WHICH_CUR_VAL;
    controls.count = 1;
    controls.controls = &control;
    const bool written = ::ioctl(fd, VIDIOC_S_EXT_CTRLS, &controls) == 0;
    ::close(fd);
    return written;
}

} // namespace

class ForceModeUmockdevTest : public QObject {
    Q_OBJECT

private slots:
    void forceModePutsBackAnotherProgramsChangeAsSoonAsItsEventComes() {
        if (!umockdevPreloadActive())
            QSKIP("umockdev's preload library is not active: the camera cannot be emulated here");
        UmockdevWebcam webcam;
        QCOMPARE(QString::fromStdString(webcam.error()), QString());
        PrivateHome home;
        ScopedEnv env;
        home.setIn(env);
        env.unset("TAVELO_SIM_CAMERAS");
        setProgramArgs(std::vector<std::string>{});
        Dialogs::setResponder([](Dialogs::Kind, const QString&) { return true; });
        CameraControl facade;
        {
            MainWindow form(facade);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            QCOMPARE(form.ui.cameraCombo->count(), 1);
            form.ui.row(prop::Brightness).slider->setValue(20);
            form.ui.newProfileName->setText(QStringLiteral("Desk"));
            QTest::mouseClick(form.ui.saveAsNewButton, Qt::LeftButton);
            QCOMPARE(form.ui.profileCombo->currentText(), QStringLiteral("Desk"));
            QTRY_COMPARE(webcam.value(V4L2_CID_BRIGHTNESS), 20);

            QTest::mouseClick(form.ui.forceButton, Qt::LeftButton);
            QVERIFY(form.ui.forceButton->isChecked());
            QSignalSpy ticks(form.ui.forceTimer, &QTimer::timeout);
            QVERIFY(ticks.wait(5000)); // the first tick puts the profile back and subscribes
            QVERIFY(ticks.wait(5000));
            webcam.takeTraffic();
            for (int tick = 0; tick < 3; ++tick)
                QVERIFY(ticks.wait(5000));
            QCOMPARE(webcam.takeTraffic().ioctlCount(), 0L);

            const auto writes = webcam.writes().size();
            QVERIFY(writeFromOutside(V4L2_CID_BRIGHTNESS, 50));
            const int ticksBefore = static_cast<int>(ticks.count());
            QTRY_COMPARE_WITH_TIMEOUT(webcam.value(V4L2_CID_BRIGHTNESS), 20, 300);
            QCOMPARE(static_cast<int>(ticks.count()), ticksBefore); // no tick was needed
            QCOMPARE(webcam.writes().size(), writes + 2);           // the outside write and the one putting it back
            QTRY_COMPARE(form.ui.row(prop::Brightness).value->text(), QStringLiteral("20"));
            QTest::mouseClick(form.ui.forceButton, Qt::LeftButton);
            QVERIFY(!form.ui.forceButton->isChecked());
        }
        facade.freeDeviceLayer();
        Dialogs::setResponder({});
    }
};

int main(int argc, char** argv) {
    if (!std::getenv("TAVELO_UMOCKDEV_RESTARTED"))
        ::setenv("LD_PRELOAD", TAVELO_PRIORITY_POLL_SHIM, 1);
    restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    QApplication app(argc, argv);
    ForceModeUmockdevTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ForceModeUmockdevTest.moc"
