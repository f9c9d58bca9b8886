// Start-up of the main window on the demo cameras, every camera answering
// each driver call after 1 ms (latency_us 1000): the time until the window
// is fully built, and the driver calls that start-up makes.
//   bench_window_startup <demo-cameras.json> [passes]

#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"
#include "ui/MainWindow.h"

#include "BenchSupport.h"
#include "WindowBench.h"

#include <QApplication>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// Per camera and kind: after - before.
ordered_json difference(const ordered_json& before, const ordered_json& after) {
    // The result has the same layout as the statistics file, so main can total it and print it as
    // it stands.
    ordered_json result = ordered_json::object();
    result["enumerate"] = after.value("enumerate", 0L) - before.value("enumerate", 0L);
    // Without cameras in the later reading, only the enumerations are returned.
    if (!after.contains("cameras"))
        return result;
    // Goes by the later reading, so a camera or kind that first appears there is measured from 0:
    // 5 before and 12 after give 7, while 12 with no earlier entry stays 12.
    for (const auto& [camera, counts] : after["cameras"].items()) {
        for (const auto& [kind, count] : counts.items()) {
            long earlier = 0;
            if (before.contains("cameras") && before["cameras"].contains(camera))
                earlier = before["cameras"][camera].value(kind, 0L);
            // Indexing creates the camera's object the first time one of its kinds is stored.
            result["cameras"][camera][kind] = count.get<long>() - earlier;
        }
    }
    return result;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: bench_window_startup <demo-cameras.json> [passes]\n";
        return 2;
    }
    // At least one pass, since the minimum and median below need a time to read.
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const auto ws = tavelo::bench::prepareWorkspace(
        "startup", tavelo::bench::withLatency(tavelo::bench::readJson(argv[1]), 1000), true);
    const fs::path& stats = ws.stats;

    int qtArgc = 1;
    // One application and one facade serve all passes; only the window is built anew each time.
    QApplication app(qtArgc, argv);
    tavelo::CameraControl facade;
    tavelo::bench::prepareWindowProcess(facade);

    std::vector<double> times;
    ordered_json calls;
    for (int pass = 0; pass < passes; ++pass) {
        const ordered_json before = tavelo::bench::readJson(stats);
        const auto start = std::chrono::steady_clock::now();
        // The window is neither shown nor given an event loop, so the time is that of its
        // constructor alone.
        auto form = std::make_unique<tavelo::MainWindow>(facade);
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (pass == 0)
            calls = difference(before, tavelo::bench::readJson(stats));
        // Destroys the window off the clock, before the next pass takes its first reading.
        form.reset();
    }
    std::sort(times.begin(), times.end());
    // After sorting, 5 passes give the third time as the median; with an even number, such as 4,
    // it is the higher of the middle two.
    std::printf("window start-up, 3 demo cameras, 1 ms per driver call: min %.1f ms, median %.1f ms (%d passes)\n",
                times.front(), times[times.size() / 2], passes);
    // Adds up every kind for every camera; enumerations belong to no camera and are printed beside
    // the total.
    long total = 0;
    const ordered_json perCamera = calls.value("cameras", ordered_json::object());
    for (const auto& [camera, counts] : perCamera.items())
        for (const auto& [kind, count] : counts.items())
            total += count.get<long>();
    std::printf("driver calls of one start-up: %ld, plus %ld enumerations\n%s\n", total, calls.value("enumerate", 0L),
                calls.dump(2).c_str());
    fs::remove_all(ws.folder);
    return 0;
}
