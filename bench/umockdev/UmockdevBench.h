#pragma once

// What the window benchmarks on emulated webcams share: the process's CPU
// time, an idle run of the event loop and a private home (XDG folders, runtime folder, offscreen platform,
// no simulated cameras).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>
#include <sys/time.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace tavelo::bench {

inline double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the event loop for ms milliseconds.
inline void runEventLoop(int ms) {
    QTimer::singleShot(ms, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
}

// The event loop left to itself for some seconds: the wall time it took and
// the process's CPU time meanwhile, in seconds.
struct IdleRun {
    double elapsed = 0;
    double cpu = 0;
};
inline IdleRun runIdle(double seconds) {
    const double cpuBefore = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    runEventLoop(static_cast<int>(seconds * 1000));
    return {static_cast<double>(wall.elapsed()) / 1000.0, cpuSeconds() - cpuBefore};
}

// A fresh home below /tmp named after the benchmark, set in this process's environment.
inline std::filesystem::path privateHome(const std::string& name) {
    namespace fs = std::filesystem;
    std::string pattern = "/tmp/tavelo-" + name + "-XXXXXX";
    const fs::path home = ::mkdtemp(pattern.data());
    for (const char* dir : {"config", "data", "cache", "state", "runtime"})
        fs::create_directories(home / dir);
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    ::setenv("XDG_STATE_HOME", (home / "state").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (home / "runtime").c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::unsetenv("TAVELO_SIM_CAMERAS");
    return home;
}

} // namespace tavelo::bench
