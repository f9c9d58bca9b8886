// Monitoring on a V4L2 webcam emulated by umockdev while nothing changes: the
// window's CPU use and the ioctls it makes per second (VIDIOC_DQEVENT only
// for pending events) beside the floor, one G_EXT_CTRLS per control class
// each tick, then how soon a change that v4l2-ctl makes to the camera shows
// in its row.
//
//   bench_monitor_idle [seconds, default 5] [v4l2-ctl, default /usr/bin/v4l2-ctl]
//
// The window runs in this process on the offscreen platform with the real
// V4L2 stack; umockdev serves the camera's ioctls on a thread of this
// process, so the CPU figure includes that server.

#include "UmockdevWebcam.h"

#include "camera/CameraControl.h"
#include "ui/MainWindow.h"

#include "../WindowBench.h"
#include "UmockdevBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTimer>
#include <QToolButton>

#include <linux/videodev2.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace tavelo;
using namespace tavelo::test;

namespace {

long count(const UmockdevWebcam::Traffic& traffic, unsigned long request) {
    long n = 0;
    for (const auto& [node, requests] : traffic.ioctls)
        if (const auto it = requests.find(request); it != requests.end())
            n += it->second;
    return n;
}

} // namespace

int main(int argc, char** argv) {
    restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 5.0;
    const QString v4l2ctl = QString::fromLocal8Bit(argc > 2 ? argv[2] : "/usr/bin/v4l2-ctl");
    UmockdevWebcam webcam(true, true, 1);
    if (!webcam.error().empty()) {
        std::fprintf(stderr, "%s\n", webcam.error().c_str());
        return 1;
    }
    const fs::path home = bench::privateHome("monitor-idle");

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    CameraControl facade;
    bench::prepareWindowProcess(facade);
    int result = 0;
    {
        MainWindow form(facade);
        if (form.state().cameraCount < 1) {
            std::fprintf(stderr, "the emulated webcam is not listed\n");
            facade.freeDeviceLayer();
            return 1;
        }
        form.ui.monitorButton->click();
        // Let the first tick and the event watch settle.
        bench::runEventLoop(500);
        webcam.takeTraffic();
        const bench::IdleRun run = bench::runIdle(seconds);
        const double elapsed = run.elapsed;
        const double cpu = run.cpu;
        const auto idle = webcam.takeTraffic();

        std::printf("monitoring on, V4L2 webcam (umockdev), idle for %.1f s\n", elapsed);
        std::printf("  CPU                 %5.2f %% (%.3f s, the emulated camera's server included)\n",
                    100.0 * cpu / elapsed, cpu);
        // The floor: one G_EXT_CTRLS per control class each tick. The emulated
        // webcam's settings are of two classes, user and camera.
        const int controlClasses = 2;
        const double ticksPerSecond = 1000.0 / form.ui.monitorTimer->interval();
        const double floor = controlClasses * ticksPerSecond;
        const double reads = static_cast<double>(count(idle, VIDIOC_G_EXT_CTRLS)) / elapsed;
        const double ioctls = static_cast<double>(idle.ioctlCount()) / elapsed;
        std::printf("  ioctls              %5.1f per second (%ld); floor %.1f, %.2fx\n", ioctls, idle.ioctlCount(),
                    floor, ioctls / floor);
        std::printf("  G_EXT_CTRLS         %5.1f per second (batched reads of the ticks); floor %.1f (one per "
                    "control class: %d per %d ms tick), %.2fx\n",
                    reads, floor, controlClasses, form.ui.monitorTimer->interval(), reads / floor);
        std::printf("  DQEVENT             %ld (no event was pending)\n", count(idle, VIDIOC_DQEVENT));

        // Another program changes the brightness: how soon does the row show it?
        QProcess other;
        other.start(v4l2ctl,
                    {QStringLiteral("-d"), QStringLiteral("/dev/video0"), QStringLiteral("--set-ctrl=brightness=12")});
        if (!other.waitForStarted(5000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(v4l2ctl));
            result = 1;
        }
        QElapsedTimer shown;
        bool finished = false;
        while (!finished || form.ui.row(prop::Brightness).value->text() != QStringLiteral("12")) {
            if (!finished && other.state() == QProcess::NotRunning) {
                finished = true;
                shown.start();
            }
            if (finished && shown.elapsed() > 3000)
                break;
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            ::usleep(1000);
        }
        if (form.ui.row(prop::Brightness).value->text() == QStringLiteral("12")) {
            std::printf("  a change by v4l2-ctl shows in the row %lld ms after v4l2-ctl ended (tick 100 ms)\n",
                        static_cast<long long>(shown.elapsed()));
        } else {
            std::printf("  a change by v4l2-ctl did not show within 3 s (exit %d: %s)\n", other.exitCode(),
                        other.readAllStandardError().constData());
            result = 1;
        }
        form.ui.monitorButton->click();
    }
    // The cameras are let go while the emulation still answers.
    facade.freeDeviceLayer();
    std::fflush(stdout);
    std::error_code ec;
    fs::remove_all(home, ec);
    return result;
}
