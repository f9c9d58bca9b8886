// The picture window's cost: CPU and memory while it shows a 640×480 camera
// at 15 frames a second, from MJPEG and from YUYV frames through the V4L2
// device seam (a fake kernel fills the buffers), beside the floor of decoding
// the same frames alone; and the event loop's wake-ups per second with the
// window closed (and, for comparison, open).
//
//   bench_picture [demo-cameras.json] [seconds per run, default 10]

#include "FakeV4l2.h"

#include "camera/CameraControl.h"
#include "camera/sim/SimPicture.h"
#include "camera/v4l2/V4l2CameraStack.h"
#include "ui/MainWindow.h"
#include "ui/PictureDecoder.h"

#include "BenchSupport.h"
#include "WindowBench.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>
#include <QTimer>
#include <QToolButton>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace tavelo;
using namespace tavelo::test;

namespace {

// Must stay even: yuyvOf packs pixels in pairs and reads pixel x + 1 without a bounds check.
constexpr std::uint32_t kWidth = 640;
constexpr std::uint32_t kHeight = 480;
// The feeder interval 1000 / kFps is whole milliseconds, 66 ms, so about 15.2 frames are delivered
// a second.
constexpr int kFps = 15;

// User plus system time of the whole process, all threads together, so decoding on a worker thread
// counts too, and so does the fake camera's work.
double cpuMs() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The simulated test picture at 640×480, with its pan moved along frame by
// frame so no two frames are the same.
std::vector<QImage> pictures(int count) {
    std::vector<QImage> out;
    for (int i = 0; i < count; ++i) {
        TestPictureSettings settings;
        settings.pan = {true, false, static_cast<double>(i), -50, 50, 0};
        std::vector<std::uint8_t> rgb;
        drawTestPicture(settings, kWidth, kHeight, rgb);
        // The QImage only wraps rgb, which dies at the end of this pass; copy() gives the stored
        // picture pixels of its own.
        out.push_back(QImage(rgb.data(), kWidth, kHeight, kWidth * 3, QImage::Format_RGB888).copy());
    }
    return out;
}

// Encodes in memory at quality 85. The braces in the return pick the vector's iterator-range
// constructor, since pointers cannot become byte elements.
std::vector<std::uint8_t> jpegOf(const QImage& image) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(85);
    writer.write(image);
    return {buffer.data().begin(), buffer.data().end()};
}

// Packs each two neighbouring pixels into four bytes, Y0 U Y1 V, so a 640×480 picture takes 614400
// bytes. Both pixels share the colour of the left one; only the brightness is kept for each.
std::vector<std::uint8_t> yuyvOf(const QImage& image) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kWidth * kHeight * 2);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); x += 2) {
            const QRgb a = image.pixel(x, y);
            const QRgb b = image.pixel(x + 1, y);
            // Integer form of the limited-range conversion: black gives 16, and white gives (220 *
            // 255 + 128) >> 8 = 219, plus 16 = 235. U and V stay within 16 to 240, so the casts to
            // a byte lose nothing.
            const auto luma = [](QRgb c) { return ((66 * qRed(c) + 129 * qGreen(c) + 25 * qBlue(c) + 128) >> 8) + 16; };
            const int u = ((-38 * qRed(a) - 74 * qGreen(a) + 112 * qBlue(a) + 128) >> 8) + 128;
            const int v = ((112 * qRed(a) - 94 * qGreen(a) - 18 * qBlue(a) + 128) >> 8) + 128;
            for (int value : {luma(a), u, luma(b), v})
                bytes.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return bytes;
}

// One encoded form of the source pictures, one entry of bytes for each. It serves both as the fake
// camera's supply and as the input of the floor measurement, so both decode the same data.
struct Frames {
    std::uint32_t pixelFormat;
    const char* name;
    std::vector<std::vector<std::uint8_t>> bytes;
};

// Decoding alone: the floor.
double decodeMsPerFrame(const Frames& frames, int count) {
    const double start = cpuMs();
    for (int i = 0; i < count; ++i) {
        // Wraps around the prepared pictures: with 30 of them, 150 frames go through the set five
        // times.
        const auto& bytes = frames.bytes[static_cast<std::size_t>(i) % frames.bytes.size()];
        PictureFrame frame;
        frame.encoding =
            frames.pixelFormat == V4L2_PIX_FMT_MJPEG ? PictureFrame::Encoding::Mjpeg : PictureFrame::Encoding::Yuyv;
        frame.width = kWidth;
        frame.height = kHeight;
        // MJPEG has no fixed line length, hence 0; YUYV takes two bytes per pixel, 1280 a line.
        frame.bytesPerLine = frames.pixelFormat == V4L2_PIX_FMT_MJPEG ? 0 : kWidth * 2;
        // The frame only points into frames.bytes, which outlives the decoding.
        frame.data = bytes.data();
        frame.size = bytes.size();
        if (decodePicture(frame).isNull())
            std::fprintf(stderr, "a %s frame did not decode\n", frames.name);
    }
    return (cpuMs() - start) / count;
}

// The wake-ups a run makes of itself (its end), measured with no window at all.
long gRunOwnWakeups = 0;

// Event-loop wake-ups of the main thread while events run for ms.
struct Run {
    // Of one core, so several busy threads can push it above 100.
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
    double trayChecksPerSecond = 0; // the main window's own 2-second tray check among the wake-ups
    long wakeups = 0;               // all of them, the run's own end among them
    // How far the caller's counter moved during the run, not its total.
    long shown = 0;
    long residentKiB = 0;
};

// Runs a nested event loop for ms and measures what happens meanwhile. It needs the QApplication,
// whose dispatcher reports each wake-up. Rates divide by the time really elapsed: 150 ms of CPU
// over 10000 ms is 1.5 %.
Run runFor(int ms, const std::function<long()>& shownSoFar, QTimer* trayCheck = nullptr) {
    long wakeups = 0;
    long trayChecks = 0;
    QMetaObject::Connection trayConnection;
    if (trayCheck)
        trayConnection = QObject::connect(trayCheck, &QTimer::timeout, [&] { ++trayChecks; });
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const auto connection = QObject::connect(dispatcher, &QAbstractEventDispatcher::awake, [&] { ++wakeups; });
    const long shownBefore = shownSoFar();
    const double cpuBefore = cpuMs();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = static_cast<double>(wall.elapsed());
    // Both lambdas refer to local counters while the dispatcher and the tray timer live on, so
    // they must be cut off before returning. Without a tray check the second connection is empty
    // and disconnecting it does nothing.
    QObject::disconnect(connection);
    QObject::disconnect(trayConnection);
    Run run;
    run.trayChecksPerSecond = static_cast<double>(trayChecks) / (elapsed / 1000);
    run.cpuPercent = (cpuMs() - cpuBefore) / elapsed * 100;
    run.wakeups = wakeups;
    run.wakeupsPerSecond = static_cast<double>(wakeups - gRunOwnWakeups) / (elapsed / 1000);
    run.shown = shownSoFar() - shownBefore;
    run.residentKiB = bench::residentKiB();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    const char* demo = argc > 1 ? argv[1] : "data/demo-cameras.json";
    // At least 1, also for text that is no number, because the frame count and the frames per
    // second are divided by values derived from it.
    const int seconds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    // Comes before the QApplication, which reads the platform choice from the environment when it
    // is constructed.
    bench::prepareWorkspace("picture", bench::readJson(demo), false);
    QApplication app(argc, argv);

    // Taken before any window exists, while the correction is still 0; the later runs subtract
    // this raw count.
    gRunOwnWakeups = runFor(1000, [] { return 0L; }).wakeups;
    const std::vector<QImage> source = pictures(30);
    // The order matters: the loop below fills index 0 with JPEG and index 1 with YUYV bytes.
    std::vector<Frames> kinds = {{V4L2_PIX_FMT_MJPEG, "MJPEG", {}}, {V4L2_PIX_FMT_YUYV, "YUYV", {}}};
    for (const QImage& picture : source) {
        kinds[0].bytes.push_back(jpegOf(picture));
        kinds[1].bytes.push_back(yuyvOf(picture));
    }
    std::printf("picture window at %ux%u, %d frames a second, %d s per run (%s platform)\n", kWidth, kHeight, kFps,
                seconds, qPrintable(QGuiApplication::platformName()));
    std::printf("  MJPEG frames %zu KiB, YUYV frames %zu KiB\n", kinds[0].bytes[0].size() / 1024,
                kinds[1].bytes[0].size() / 1024);

    // Each encoding gets its own camera, facade and window, and the camera offers just that one
    // format and size, so the window cannot settle on the other.
    for (const Frames& frames : kinds) {
        auto camera = uvcWebcam(0, "pci-0000:00:14.0-usb-0:1:1.0-video-index0");
        FakeStreamFormat format;
        format.pixelFormat = frames.pixelFormat;
        format.sizes = {{kWidth, kHeight}};
        camera->streaming.formats = {format};
        auto nodes = std::make_shared<FakeNodeSource>();
        nodes->cameras.push_back(camera);
        // The factory holds its own share of nodes; the camera in it is the one the feeder
        // delivers to.
        CameraControl facade([nodes] { return std::make_unique<V4l2CameraStack>(nodes); });
        bench::prepareWindowProcess(facade);
        MainWindow form(facade);
        form.show();
        app.processEvents();

        // The camera delivers frames whether anyone takes them or not.
        std::size_t next = 0;
        QTimer feeder;
        feeder.setTimerType(Qt::PreciseTimer);
        // Fires on the main thread, so frames arrive only while runFor runs the loop, and the
        // feeder's wake-ups and CPU time count in the closed and open runs.
        QObject::connect(&feeder, &QTimer::timeout,
                         [&] { camera->deliverFrame(frames.bytes[next++ % frames.bytes.size()]); });
        const auto taken = [&] { return camera->streaming.framesTaken; };

        runFor(1000, taken);       // the start-up's own events run out
        feeder.start(1000 / kFps); // the camera's frames reach nobody: nothing streams
        const Run closed = runFor(seconds * 1000, taken);
        feeder.stop();
        // Beside the floor: the picture window closed, without even the fake camera's timer.
        auto* trayCheck = form.findChild<QTimer*>(QStringLiteral("trayAvailabilityTimer"));
        // If no timer of that name is found, the pointer is null, no tray checks are counted and
        // the printout attributes all wake-ups to the picture.
        const Run idle = runFor(seconds * 1000, taken, trayCheck);
        feeder.start(1000 / kFps);
        form.ui.pictureWindowButton->click();
        runFor(1000, taken); // settle
        // Read after the settling run, so the first difference printed shows growth while
        // streaming; the cost of opening appears in the difference to the closed run.
        const long before = bench::residentKiB();
        const Run open = runFor(seconds * 1000, taken);
        form.ui.pictureWindowButton->click();
        feeder.stop();
        // As many frames as the run nominally shows, 150 for 10 seconds, decoded after the window
        // has closed and the feeder stopped.
        const double floorMs = decodeMsPerFrame(frames, seconds * kFps);

        std::printf("\n%s through the seam:\n", frames.name);
        // The difference is held at 0 because one wake-up can serve several events, and the run's
        // own are already subtracted.
        std::printf("  window closed:  %.2f wake-ups/s (%.2f of them the main window's tray check; the picture: "
                    "%.2f), %.2f %% CPU\n",
                    idle.wakeupsPerSecond, idle.trayChecksPerSecond,
                    std::max(0.0, idle.wakeupsPerSecond - idle.trayChecksPerSecond), idle.cpuPercent);
        std::printf("  window closed, the camera sending frames: %ld frames taken, %.2f %% CPU (the stand-in "
                    "camera's own timer among it)\n",
                    closed.shown, closed.cpuPercent);
        std::printf("  window open:    %.1f %% CPU, %.1f wake-ups/s, %.1f frames/s taken, resident %ld KiB "
                    "(%+ld KiB since the window opened, %+ld KiB beside the window closed)\n",
                    open.cpuPercent, open.wakeupsPerSecond, static_cast<double>(open.shown) / seconds, open.residentKiB,
                    open.residentKiB - before, open.residentKiB - closed.residentKiB);
        // Milliseconds per second divided by 10 are percent: 2 ms a frame at 15 frames is 30 ms a
        // second, or 3 %.
        std::printf("  decode alone:   %.2f ms CPU per frame = %.1f %% CPU at %d frames/s (the floor)\n", floorMs,
                    floorMs * kFps / 10, kFps);
    }
    return 0;
}
