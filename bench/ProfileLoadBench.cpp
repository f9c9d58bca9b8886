// One profile load of the full-featured demo camera with 1 ms per driver
// call: the driver calls made and the wall time, beside the calls of the
// plain two-pass sequence; and the memory of four cameras' full undo
// histories.
//
//   bench_profile_load <demo-cameras.json>

#include "camera/CameraControl.h"
#include "camera/sim/SimCameraStack.h"
#include "profiles/ProfileEngine.h"
#include "profiles/ProfileFile.h"
#include "profiles/UndoHistory.h"

#include "BenchSupport.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace tavelo;
namespace fs = std::filesystem;

namespace {

using bench::readJson;
using bench::residentKiB;

CameraSupport probe(CameraControl& facade, CamIndex cam) {
    CameraSupport support{};
    for (PropNo no = 1; no <= LastProperty; ++no)
        support[no] = {no <= 17 && facade.isPropertyAutoCapable(cam, no).valueOr(false),
                       facade.isPropertySupported(cam, no).valueOr(false)};
    return support;
}

// Driver calls of the plain sequence: every value write and AUTO switch is a
// Get and a Set, and the second pass asks the range for auto capability.
long plainSequenceCalls(const CameraSupport& support) {
    long calls = 0;
    for (PropNo no = 1; no <= 17; ++no) {
        const auto& s = support[no];
        if (!s.supported)
            continue;
        if (!isMotionProperty(no))
            calls += (s.autoCapable ? 2 : 0) + 2;
        calls += 1 + (s.autoCapable ? 2 : 0) + 2;
    }
    if (support[prop::Frequency].supported)
        calls += 2;
    return calls + 2; // low light
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <demo-cameras.json>\n", argv[0]);
        return 2;
    }
    const fs::path work = fs::temp_directory_path() / ("tavelo-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    auto doc = readJson(argv[1]);
    for (auto& camera : doc["cameras"])
        camera["latency_us"] = 1000;
    const fs::path cameras = work / "cameras.json";
    std::ofstream(cameras) << doc.dump(2);
    ::setenv("TAVELO_SIM_CAMERAS", cameras.c_str(), 1);

    CameraControl facade([&] { return std::make_unique<SimCameraStack>(cameras.string()); });
    facade.initCameraList();
    const CamIndex cam = 0; // the full-featured camera
    const auto support = probe(facade, cam);
    const fs::path profileFile = work / "bench.ccs";
    if (!saveProfileTo(facade, profileFile, cam,
                       [&](PropNo no) { return double(facade.propertyValue(cam, no).valueOr(-1)); })) {
        std::fprintf(stderr, "cannot write %s\n", profileFile.c_str());
        return 1;
    }

    ProfileApplyHost host;
    const fs::path stats = work / "stats-load.json";
    ::setenv("TAVELO_SIM_STATS", stats.c_str(), 1);
    const auto start = std::chrono::steady_clock::now();
    (void)applyProfile(facade, cam, support, ProfileReader(profileFile), {}, host);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ::unsetenv("TAVELO_SIM_STATS");

    const auto counts = readJson(stats)["cameras"][facade.cameraIdentity(cam, CameraIdentity::FriendlyName)];
    long made = 0;
    for (const char* kind : {"bind", "get", "set", "range"})
        made += counts.value(kind, 0L);
    std::printf("profile load, %s, 1 ms per driver call\n",
                facade.cameraIdentity(cam, CameraIdentity::FriendlyName).c_str());
    std::printf("  driver calls made:        %ld (get %ld, set %ld, range %ld)\n", made, counts.value("get", 0L),
                counts.value("set", 0L), counts.value("range", 0L));
    std::printf("  plain two-pass sequence:  %ld\n", plainSequenceCalls(support));
    std::printf("  wall time:                %.1f ms\n", ms);

    // Memory: four cameras, 4096 recorded changes each.
    for (auto& camera : doc["cameras"])
        camera["latency_us"] = 0;
    std::ofstream(cameras) << doc.dump(2);
    const long before = residentKiB();
    std::vector<UndoHistory> histories(4);
    for (auto& history : histories)
        for (int step = 0; step < UndoHistory::Capacity; ++step)
            static_cast<void>(
                recordSnapshot(facade, cam, support, history.newStep())); // the memory counts, not the readings
    const long after = residentKiB();
    std::printf("undo history, 4 cameras x %d steps\n", UndoHistory::Capacity);
    std::printf("  resident memory:          %ld KiB before, %ld KiB after (+%ld KiB)\n", before, after,
                after - before);
    fs::remove_all(work);
    return 0;
}
