// Driver calls of the main window's start-up beside the fewest it could make,
// for 1, 4 and 16 simulated cameras (copies of the listed demo cameras, each
// with its own name and device path), and the time to a fully built window
// with every driver call taking 1 ms beside the fewest calls at 1 ms.
//
// The fewest calls, counted from each camera's entry in the cameras' file:
// one bind per listed camera, one read per supported setting (a setting the
// entry has, on an interface the camera offers) and one range per supported
// slider setting (all but power-line frequency and low light, which have no
// slider). Asking a setting the camera does not have is not counted in the
// minimum, though the window must ask it once to know: the column "+missing"
// adds one such ask per setting of an offered interface that the camera lacks.
//
//   bench_startup_calls <demo-cameras.json> [passes]

#include "camera/Catalogue.h"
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
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tavelo;

namespace {

// The cameras the window lists: their device path passes the list's filter.
bool listed(const ordered_json& camera) {
    const std::string path = camera.value("path", std::string());
    return camera.value("present", true) &&
           (path.find("usb") != std::string::npos || path.find("display#int") != std::string::npos);
}

// count cameras, the listed demo cameras in turn, each named and placed apart.
ordered_json camerasOf(const ordered_json& demo, int count) {
    std::vector<ordered_json> pool;
    for (const auto& camera : demo["cameras"])
        if (listed(camera))
            pool.push_back(camera);
    ordered_json out;
    out["cameras"] = ordered_json::array();
    for (int i = 0; i < count && !pool.empty(); ++i) {
        ordered_json camera = pool[static_cast<std::size_t>(i) % pool.size()];
        camera["name"] = camera.value("name", std::string("Camera")) + " " + std::to_string(i + 1);
        camera["path"] = camera.value("path", std::string()) + "#copy" + std::to_string(i + 1);
        camera["latency_us"] = 1000;
        out["cameras"].push_back(camera);
    }
    return out;
}

bool offers(const ordered_json& camera, PropertyInterface which) {
    if (!camera.contains("interfaces"))
        return true;
    for (const auto& name : camera["interfaces"])
        if (name.get<std::string>() == interfaceName(which))
            return true;
    return false;
}

struct Minimum {
    long binds = 0, reads = 0, ranges = 0, missing = 0;
    long total() const { return binds + reads + ranges; }
};

Minimum minimumOf(const ordered_json& cameras) {
    Minimum m;
    for (const auto& camera : cameras["cameras"]) {
        ++m.binds;
        const ordered_json properties = camera.value("properties", ordered_json::object());
        for (const auto& entry : catalogue()) {
            if (!offers(camera, entry.interface))
                continue;
            if (!properties.contains(std::string(entry.name))) {
                ++m.missing;
                continue;
            }
            ++m.reads;
            if (isOrdinaryProperty(entry.number))
                ++m.ranges;
        }
    }
    return m;
}

struct Calls {
    long get = 0, set = 0, range = 0, bind = 0, enumerate = 0;
    long total() const { return get + set + range + bind; }
};

Calls callsOf(const ordered_json& stats) {
    Calls c;
    c.enumerate = stats.value("enumerate", 0L);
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
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    std::unique_ptr<QApplication> app;
    CameraControl facade;
    int qtArgc = 1;

    std::printf("window start-up, every driver call taking 1 ms; calls of the first start-up, time over %d passes\n",
                passes);
    std::printf("%7s | %6s %5s %5s %4s %5s | %5s %7s %7s | %9s %8s | %9s %9s %7s\n", "cameras", "calls", "get", "range",
                "set", "binds", "enums", "minimum", "ratio", "+missing", "ratio", "time ms", "min x 1ms", "ratio");
    for (const int count : {1, 4, 16}) {
        const ordered_json cameras = camerasOf(demo, count);
        const auto ws = bench::prepareWorkspace("startup-calls-" + std::to_string(count), cameras, true);
        if (!app) {
            app = std::make_unique<QApplication>(qtArgc, argv);
            bench::prepareWindowProcess(facade);
        }
        Calls first;
        std::vector<double> times;
        for (int pass = 0; pass < passes; ++pass) {
            const Calls before = callsOf(bench::readJson(ws.stats));
            const auto start = std::chrono::steady_clock::now();
            auto form = std::make_unique<MainWindow>(facade);
            const auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
            if (pass == 0) {
                const Calls after = callsOf(bench::readJson(ws.stats));
                first = {after.get - before.get, after.set - before.set, after.range - before.range,
                         after.bind - before.bind, after.enumerate - before.enumerate};
            }
            form.reset();
        }
        std::sort(times.begin(), times.end());
        const Minimum minimum = minimumOf(cameras);
        const double fewestMs = static_cast<double>(minimum.total());
        const long withMissing = minimum.total() + minimum.missing;
        std::printf("%7d | %6ld %5ld %5ld %4ld %5ld | %5ld %7ld %6.2fx | %9ld %7.2fx | %9.1f %9.1f %6.2fx\n", count,
                    first.total(), first.get, first.range, first.set, first.bind, first.enumerate, minimum.total(),
                    static_cast<double>(first.total()) / static_cast<double>(minimum.total()), withMissing,
                    static_cast<double>(first.total()) / static_cast<double>(withMissing), times.front(), fewestMs,
                    times.front() / fewestMs);
        fs::remove_all(ws.folder);
    }
    std::printf("minimum: one bind per camera, one read per supported setting, one range per supported slider\n"
                "setting; time: fastest pass, window construction included\n");
    return 0;
}
