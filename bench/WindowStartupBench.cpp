// Start-up of the main window on the demo cameras, every camera answering
// each driver call after 1 ms (latency_us 1000): the time until the window
// is fully built, and the driver calls that start-up makes.
//   bench_window_startup <demo-cameras.json> [passes]

#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"
#include "ui/TForm1.h"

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

ordered_json readJson(const fs::path& path) {
    std::ifstream in(path);
    if (!in)
        return ordered_json::object();
    return ordered_json::parse(in, nullptr, false);
}

// Per camera and kind: after - before.
ordered_json difference(const ordered_json& before, const ordered_json& after) {
    ordered_json result = ordered_json::object();
    result["enumerate"] = after.value("enumerate", 0L) - before.value("enumerate", 0L);
    if (!after.contains("cameras"))
        return result;
    for (const auto& [camera, counts] : after["cameras"].items()) {
        for (const auto& [kind, count] : counts.items()) {
            long earlier = 0;
            if (before.contains("cameras") && before["cameras"].contains(camera))
                earlier = before["cameras"][camera].value(kind, 0L);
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
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const fs::path work = fs::temp_directory_path() / ("tavelo-bench-" + std::to_string(::getpid()));
    fs::create_directories(work / "home");
    ordered_json cameras = readJson(argv[1]);
    for (auto& camera : cameras["cameras"])
        camera["latency_us"] = 1000;
    std::ofstream(work / "cameras.json") << cameras.dump(2);
    const fs::path stats = work / "stats.json";
    ::setenv("TAVELO_SIM_CAMERAS", (work / "cameras.json").c_str(), 1);
    ::setenv("TAVELO_SIM_STATS", stats.c_str(), 1);
    ::setenv("HOME", (work / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (work / "home/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (work / "home/.config").c_str(), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    fs::create_directories(work / "runtime");
    fs::permissions(work / "runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (work / "runtime").c_str(), 0);

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    tavelo::setProgramArgs(std::vector<std::string>{});
    tavelo::installFacadeHooks();
    tavelo::Dialogs::setResponder([](tavelo::Dialogs::Kind, const QString&) { return true; });

    std::vector<double> times;
    ordered_json calls;
    for (int pass = 0; pass < passes; ++pass) {
        const ordered_json before = readJson(stats);
        const auto start = std::chrono::steady_clock::now();
        auto form = std::make_unique<tavelo::TForm1>();
        const auto end = std::chrono::steady_clock::now();
        times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        if (pass == 0)
            calls = difference(before, readJson(stats));
        form.reset();
    }
    std::sort(times.begin(), times.end());
    std::printf("window start-up, 3 demo cameras, 1 ms per driver call: min %.1f ms, median %.1f ms (%d passes)\n",
                times.front(), times[times.size() / 2], passes);
    long total = 0;
    const ordered_json perCamera = calls.value("cameras", ordered_json::object());
    for (const auto& [camera, counts] : perCamera.items())
        for (const auto& [kind, count] : counts.items())
            total += count.get<long>();
    std::printf("driver calls of one start-up: %ld, plus %ld enumerations\n%s\n", total,
                calls.value("enumerate", 0L), calls.dump(2).c_str());
    fs::remove_all(work);
    return 0;
}
