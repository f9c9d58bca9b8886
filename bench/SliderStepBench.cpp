// Driver calls (and time, at 1 ms per call) of 100 slider steps made by real
// arrow-key events on the full-featured demo camera, beside the floor: one
// write and one read back per step.
//
//   bench_slider_steps <demo-cameras.json>

#include "camera/CameraControl.h"
#include "ui/MainWindow.h"

#include "BenchSupport.h"
#include "WindowBench.h"

#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QTest>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tavelo;

namespace {

// Sends arrow keys to the Brightness slider of a real window and compares the driver calls this
// causes with a floor of two per step. The counts come from the workspace's statistics file, read
// just before and just after the steps, so the calls made while building the window drop out. The
// camera must be selected, the window exposed and the slider enabled before the first key is sent,
// or the run ends with an error.
const char* const kCamera = "Tavelo Demo PTZ Pro";
constexpr int kSteps = 100;

struct Calls {
    long get = 0, set = 0, range = 0, bind = 0;
    long total() const { return get + set + range + bind; }
};

// A camera or kind not yet in the file counts as 0. The values are listed in the order of the
// fields of Calls.
Calls callsSoFar(const fs::path& stats) {
    const ordered_json kinds =
        bench::readJson(stats).value("cameras", ordered_json::object()).value(kCamera, ordered_json::object());
    return {kinds.value("get", 0L), kinds.value("set", 0L), kinds.value("range", 0L), kinds.value("bind", 0L)};
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: bench_slider_steps <demo-cameras.json>\n";
        return 2;
    }
    // The latency is in microseconds, so 1000 is the 1 ms that the printed floor assumes.
    const auto ws = bench::prepareWorkspace("slider", bench::withLatency(bench::readJson(argv[1]), 1000), true);

    // Qt sees only the program's name. QApplication keeps a reference to this count, so it has to
    // outlive app.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    CameraControl facade;
    bench::prepareWindowProcess(facade);

    MainWindow form(facade);
    if (!bench::showCamera(form, kCamera, argv[1]))
        return 1;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::cerr << "the window was not shown\n";
        return 1;
    }
    auto* slider = form.findChild<QSlider*>(QStringLiteral("BrightnessSlider"));
    if (!slider || !slider->isEnabled()) {
        std::cerr << "no Brightness slider to move\n";
        return 1;
    }
    slider->setFocus();

    // Read before the clock starts, as the second reading is taken after it stops, so that reading
    // the file adds nothing to the time.
    const Calls before = callsSoFar(ws.stats);
    const auto start = std::chrono::steady_clock::now();
    // Right and left by turns: every step changes the value, none hits an end.
    for (int step = 0; step < kSteps; ++step)
        QTest::keyClick(slider, step % 2 == 0 ? Qt::Key_Right : Qt::Key_Left);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const Calls after = callsSoFar(ws.stats);
    const Calls made{after.get - before.get, after.set - before.set, after.range - before.range,
                     after.bind - before.bind};

    std::printf("%s, 1 ms per driver call, %d slider steps by arrow keys\n", kCamera, kSteps);
    std::printf("  %-26s %5ld calls (get %ld, set %ld, range %ld, bind %ld), %.2f per step, %.0f ms\n", "Tavelo",
                made.total(), made.get, made.set, made.range, made.bind, static_cast<double>(made.total()) / kSteps,
                ms);
    // 100 steps make 200 calls and, at 1 ms each, 200 ms, so the same product serves for both
    // figures.
    std::printf("  %-26s %5d calls (1 write + 1 read back per step), %d ms at 1 ms per call\n", "floor", 2 * kSteps,
                2 * kSteps);
    // 300 calls made against the floor of 200 would print as 1.50x.
    std::printf("  %-26s %.2fx\n", "ratio", static_cast<double>(made.total()) / (2.0 * kSteps));
    form.close();
    fs::remove_all(ws.folder);
    return 0;
}
