// Keep at profile on three V4L2 webcams emulated by umockdev while nothing
// changes: the window's CPU use and the ioctls it makes per second, beside 0
// (the cameras' control events stand in for reading them), then how soon a
// change that v4l2-ctl makes to a kept camera is put back.
//
//   bench_keep_idle [seconds, default 10] [v4l2-ctl, default /usr/bin/v4l2-ctl]
//
// The window runs in this process on the offscreen platform with the real
// V4L2 stack; umockdev serves the cameras' ioctls on a thread of this
// process, so the CPU figure includes that server. umockdev's nodes cannot
// signal priority data: the priority-poll shim of the tests stands in for it.

#include "UmockdevWebcam.h"

#include "camera/CameraControl.h"
#include "ui/MainWindow.h"

#include "../WindowBench.h"
#include "UmockdevBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTimer>

#include <linux/videodev2.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using namespace tavelo;
using namespace tavelo::test;

namespace {

void write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("TAVELO_UMOCKDEV_RESTARTED"))
        ::setenv("LD_PRELOAD", TAVELO_PRIORITY_POLL_SHIM, 1);
    restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    const QString v4l2ctl = QString::fromLocal8Bit(argc > 2 ? argv[2] : "/usr/bin/v4l2-ctl");
    const int cameras = 3;
    UmockdevWebcam webcam(true, true, cameras);
    if (!webcam.error().empty()) {
        std::fprintf(stderr, "%s\n", webcam.error().c_str());
        return 1;
    }
    const fs::path home = bench::privateHome("keep-idle");
    ::setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
    // The three webcams share one name, so one autoload profile and one option.
    const fs::path data = home / "Documents" / "Tavelo6";
    write(data / "Tavelo.ini",
          std::string("[") + UmockdevWebcam::kCard + "]\r\nAutoLoadProfile=day\r\nKeepAtProfile=1\r\n");
    write(data / "Tavelo_Test_Webcam" / "day.ccs", "[Camera Settings]\nBrightness=12\nContrast=40\n");

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    CameraControl facade;
    bench::prepareWindowProcess(facade);
    int result = 0;
    {
        MainWindow form(facade);
        if (form.state().cameraCount < cameras) {
            std::fprintf(stderr, "the emulated webcams are not listed (%d)\n", form.state().cameraCount);
            facade.freeDeviceLayer();
            return 1;
        }
        // Let the start and the first events settle.
        bench::runEventLoop(1000);
        webcam.takeTraffic();
        const bench::IdleRun run = bench::runIdle(seconds);
        const double elapsed = run.elapsed;
        const double cpu = run.cpu;
        const auto idle = webcam.takeTraffic();

        std::printf("keep at profile on, %d V4L2 webcams (umockdev), nothing changing for %.1f s\n", cameras, elapsed);
        std::printf("  CPU      %5.2f %% (%.3f s, the emulated cameras' server included); floor 0\n",
                    100.0 * cpu / elapsed, cpu);
        std::printf("  ioctls   %5.1f per second (%ld); floor 0\n", static_cast<double>(idle.ioctlCount()) / elapsed,
                    idle.ioctlCount());

        // Another program changes a kept camera's brightness: how soon is it back?
        QProcess other;
        QElapsedTimer sinceStart;
        sinceStart.start();
        other.start(v4l2ctl,
                    {QStringLiteral("-d"), QStringLiteral("/dev/video2"), QStringLiteral("--set-ctrl=brightness=50")});
        if (!other.waitForStarted(5000)) {
            std::fprintf(stderr, "cannot start %s\n", qPrintable(v4l2ctl));
            result = 1;
        }
        QElapsedTimer back;
        bool finished = false;
        bool changed = false;
        bool restored = false;
        for (;;) {
            const std::int64_t value = webcam.value(V4L2_CID_BRIGHTNESS, 1);
            changed = changed || value == 50;
            restored = changed && value == 12;
            if (!finished && other.state() == QProcess::NotRunning) {
                finished = true;
                back.start();
            }
            if (restored || (finished && back.elapsed() > 3000))
                break;
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        }
        const qint64 took = sinceStart.elapsed();
        other.waitForFinished(5000);
        if (restored)
            std::printf("  a change by v4l2-ctl to the second camera is put back %lld ms after v4l2-ctl was started "
                        "(its own run included)\n",
                        static_cast<long long>(took));
        else
            std::printf("  a change by v4l2-ctl was not put back within 3 s\n");
    }
    facade.freeDeviceLayer();
    std::fflush(stdout);
    std::error_code ec;
    fs::remove_all(home, ec);
    return result;
}
