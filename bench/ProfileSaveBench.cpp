// Saving a profile of the full-featured demo camera ("Tavelo Demo PTZ Pro"):
// the file is written once per save (renames counted), and the time of that
// beside a routine that rewrites the file for every key, as INI routines that
// write through to disk do.
//
//   bench_profile_save <demo-cameras.json> [benchmark flags]

#include "camera/CameraControl.h"
#include "profiles/AtomicFile.h"
#include "profiles/DataFolder.h"
#include "profiles/IniFile.h"
#include "profiles/ProfileFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace tavelo;
namespace fs = std::filesystem;

namespace {

// Times two ways of saving one camera's profile and counts the file renames each needs. The set-up
// in main copies the cameras' file into a work folder, points the environment there, finds the
// camera and installs a hook that counts renames. The benchmarks then share that facade, camera
// index and counter, so none of them can run before main has filled these in. One pair saves to a
// path cleared before each pass, through writeProfile or savePerKey; the third saves again without
// clearing it.
const char* const kCamera = "Tavelo Demo PTZ Pro";
// Stays at -1 until main finds the camera; main gives up before running a benchmark if it is still
// negative.
CamIndex g_cam = -1;
CameraControl* g_facade = nullptr; // the benchmark's facade, set up in main
// Only ever grows, so each benchmark takes its value at the start and reports the difference.
long g_renames = 0;

// Passed to writeProfile as the source of values; a failed read becomes -1.
double slider(PropNo no) {
    return g_facade->propertyValue(g_cam, no).valueOr(-1);
}

fs::path profileFile() {
    return profileFolder(*g_facade, g_cam) / "bench.ccs";
}

// The same keys in the same order as writeProfile, each one written to disk
// on its own.
void savePerKey(const fs::path& file) {
    // Opens the file anew, sets one key and commits, so a setting with an automatic mode costs two
    // commits, one for its AUTO key and one for its value.
    auto write = [&](const std::string& key, const std::string& value) {
        IniFile ini(file);
        ini.writeString(kProfileSection, key, value);
        if (!ini.commit())
            std::abort();
    };
    write(std::string(kCameraNameKey), cleanName(g_facade->cameraIdentity(g_cam, CameraIdentity::FriendlyName)));
    write(std::string(kCameraPathKey), g_facade->cameraIdentity(g_cam, CameraIdentity::DevicePath));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        // A failed query counts as unsupported, so the setting gets no key.
        if (!g_facade->isPropertySupported(g_cam, no).valueOr(false))
            continue;
        const std::string name(catalogueEntry(no)->name);
        // The cast drops any fraction, so 12.9 would be written as 12.
        const auto v = static_cast<std::int32_t>(slider(no));
        if (g_facade->isPropertyAutoCapable(g_cam, no).valueOr(false))
            write(name + "AUTO", g_facade->propertyAuto(g_cam, no).valueOr(false) ? "1" : "0");
        write(name, std::to_string(v));
    }
    if (g_facade->isPropertySupported(g_cam, prop::Frequency).valueOr(false))
        write("Frequency", std::to_string(g_facade->cameraFrequency(g_cam).valueOr(-1)));
    // Written whether or not the camera supports it: only a value of exactly 1 gives 1, and a
    // failed read gives 0.
    write("LowLightCompensation",
          std::to_string(g_facade->propertyValue(g_cam, prop::LowLightCompensation).valueOr(0) == 1 ? 1 : 0));
}

void removeProfile(benchmark::State& state) {
    // The deletion is kept off the clock. A missing file is no error for fs::remove, so the first
    // pass works too.
    state.PauseTiming();
    fs::remove(profileFile());
    state.ResumeTiming();
}

void report(benchmark::State& state, long renames) {
    // kAvgIterations divides by the number of passes: 50 renames in 50 passes are shown as 1.
    state.counters["renames_per_save"] =
        benchmark::Counter(static_cast<double>(renames), benchmark::Counter::kAvgIterations);
}

void BM_SaveprofileNewFile(benchmark::State& state) {
    const long before = g_renames;
    for (auto _ : state) {
        removeProfile(state);
        if (!writeProfile(*g_facade, g_cam, "bench", slider))
            std::abort();
    }
    report(state, g_renames - before);
}
BENCHMARK(BM_SaveprofileNewFile)->Unit(benchmark::kMillisecond);

void BM_PerKeyRewriteNewFile(benchmark::State& state) {
    // Done once, outside the timed loop, because savePerKey does not make the folder itself.
    ensureFolder(profileFolder(*g_facade, g_cam));
    const long before = g_renames;
    for (auto _ : state) {
        removeProfile(state);
        savePerKey(profileFile());
    }
    report(state, g_renames - before);
}
BENCHMARK(BM_PerKeyRewriteNewFile)->Unit(benchmark::kMillisecond);

// Saving over an existing profile with one value changed.
void BM_SaveprofileOverExisting(benchmark::State& state) {
    long flip = 0;
    const long before = g_renames;
    for (auto _ : state) {
        // Counted up before the save, so Brightness goes 1, 0, 1, 0 and differs from the pass
        // before.
        ++flip;
        const auto changed = [&](PropNo no) {
            return no == prop::Brightness ? static_cast<double>(flip % 2) : slider(no);
        };
        if (!writeProfile(*g_facade, g_cam, "bench", changed))
            std::abort();
    }
    report(state, g_renames - before);
}
BENCHMARK(BM_SaveprofileOverExisting)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <demo-cameras.json> [benchmark flags]\n", argv[0]);
        return 2;
    }
    // The process number in the name keeps two runs at the same time apart.
    const fs::path work = fs::temp_directory_path() / ("tavelo-bench-save-" + std::to_string(::getpid()));
    fs::create_directories(work);
    fs::copy_file(argv[1], work / "cameras.json", fs::copy_options::overwrite_existing);
    ::setenv("TAVELO_SIM_CAMERAS", (work / "cameras.json").c_str(), 1);
    ::unsetenv("TAVELO_SIM_STATS");
    ::setenv("HOME", work.c_str(), 1);
    ::unsetenv("XDG_DOCUMENTS_DIR");
    ::unsetenv("XDG_CONFIG_HOME");

    // Built after the environment is set, so that anything it looks up there leads to the work
    // folder.
    CameraControl facade;
    g_facade = &facade;
    facade.initCameraList();
    for (CamIndex i = 0; i < facade.cameraCount(); ++i)
        if (facade.cameraIdentity(i, CameraIdentity::FriendlyName) == kCamera)
            g_cam = i;
    if (g_cam < 0) {
        std::fprintf(stderr, "%s: no camera \"%s\" in %s\n", argv[0], kCamera, argv[1]);
        return 2;
    }
    setBeforeRenameHook([](const fs::path&, const fs::path&) {
        ++g_renames;
        return true;
    });

    // Drops the cameras' file from the arguments: program, file, flag becomes program, flag with a
    // count of 2, which is the form Initialize expects.
    argv[1] = argv[0];
    int rest = argc - 1;
    benchmark::Initialize(&rest, argv + 1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The device layer is let go before the folder with its cameras' file is deleted.
    facade.freeDeviceLayer();
    fs::remove_all(work);
    return 0;
}
