// Driver calls of the main window's start-up beside the fewest it could make,
// for 1, 4 and 16 simulated cameras (copies of the listed demo cameras, each
// with its own name and device path), and the time to a fully built window
// with every driver call taking 1 ms beside the fewest calls at 1 ms.
//
// The fewest calls are counted as StartupCameras.h says; the column "+missing"
// adds one ask per setting of an offered interface that the camera lacks.
//
//   bench_startup_calls <demo-cameras.json> [passes]

#include "camera/Catalogue.h"
#include "ui/MainWindow.h"

#include "BenchSupport.h"
#include "StartupCameras.h"
#include "WindowBench.h"

#include <QApplication>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tavelo;

namespace {

// Builds the main window several times for each number of cameras and prints one table row per
// number, setting the calls and time against a computed minimum. Calls are the difference between
// two readings of the statistics file around the first build, summed over the cameras by callsOf;
// the minimum is worked out from the same camera list that the workspace was given. Enumerations
// are held here too but left out of total, because the minimum does not count them either.
struct Calls {
    long get = 0, set = 0, range = 0, bind = 0, enumerate = 0;
    long total() const { return get + set + range + bind; }
};

Calls callsOf(const ordered_json& stats) {
    Calls c;
    c.enumerate = stats.value("enumerate", 0L);
    // Kept in a named variable because items() only refers to the object, and a temporary would be
    // gone before the loop ran.
    const ordered_json cameras = stats.value("cameras", ordered_json::object());
    for (const auto& [camera, kinds] : cameras.items()) {
        c.get += kinds.value("get", 0L);
        c.set += kinds.value("set", 0L);
        c.range += kinds.value("range", 0L);
        c.bind += kinds.value("bind", 0L);
    }
    return c;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: bench_startup_calls <demo-cameras.json> [passes]\n";
        return 2;
    }
    const ordered_json demo = bench::readJson(argv[1]);
    // Text that is not a number reads as 0 and is raised to 1, so there is at least one time to
    // take the fastest from.
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::unique_ptr<QApplication> app;
    CameraControl facade;
    int qtArgc = 1;

    std::printf("window start-up, every driver call taking 1 ms; calls of the first start-up, time over %d passes\n",
                passes);
    std::printf("%7s | %6s %5s %5s %4s %5s | %5s %7s %7s | %9s %8s | %9s %9s %7s\n", "cameras", "calls", "get", "range",
                "set", "binds", "enums", "minimum", "ratio", "+missing", "ratio", "time ms", "min x 1ms", "ratio");
    for (const int count : {1, 4, 16}) {
        const ordered_json cameras = bench::startupCameras(demo, count);
        const auto ws = bench::prepareWorkspace("startup-calls-" + std::to_string(count), cameras, true);
        // Only in the first round: a process can have just one QApplication at a time, and the
        // facade is shared by all rounds.
        if (!app) {
            app = std::make_unique<QApplication>(qtArgc, argv);
            bench::prepareWindowProcess(facade);
        }
        Calls first;
        std::vector<double> times;
        for (int pass = 0; pass < passes; ++pass) {
            // Both readings of the statistics lie outside the timed span, which covers the
            // window's constructor alone.
            const Calls before = callsOf(bench::readJson(ws.stats));
            const auto start = std::chrono::steady_clock::now();
            auto form = std::make_unique<MainWindow>(facade);
            const auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            // Later passes count towards the time only; they reuse a facade that has already
            // served a window, so their calls need not match a first start-up.
            if (pass == 0) {
                const Calls after = callsOf(bench::readJson(ws.stats));
                first = {after.get - before.get, after.set - before.set, after.range - before.range,
                         after.bind - before.bind, after.enumerate - before.enumerate};
            }
            // Destroyed after the clock has stopped and before the next pass, so closing is not
            // timed and two windows never exist together.
            form.reset();
        }
        std::sort(times.begin(), times.end());
        const bench::FewestCalls minimum = bench::fewestCallsOf(cameras);
        // At 1 ms per call the number of calls is also the time in milliseconds: 40 calls take at
        // least 40 ms.
        const double fewestMs = static_cast<double>(minimum.total());
        const long withMissing = minimum.total() + minimum.missing;
        // With 60 calls, a minimum of 40 and 10 missing settings, the two call ratios are 1.50x
        // and 1.20x. The time ratio uses the fastest pass, first after the sort.
        std::printf("%7d | %6ld %5ld %5ld %4ld %5ld | %5ld %7ld %6.2fx | %9ld %7.2fx | %9.1f %9.1f %6.2fx\n", count,
                    first.total(), first.get, first.range, first.set, first.bind, first.enumerate, minimum.total(),
                    static_cast<double>(first.total()) / static_cast<double>(minimum.total()), withMissing,
                    static_cast<double>(first.total()) / static_cast<double>(withMissing), times.front(), fewestMs,
                    times.front() / fewestMs);
        // Each camera count has its own workspace, removed before the next one is prepared.
        fs::remove_all(ws.folder);
    }
    std::printf("minimum: one bind per camera, one read per supported setting, one range per supported slider\n"
                "setting; time: fastest pass, window construction included\n");
    return 0;
}
