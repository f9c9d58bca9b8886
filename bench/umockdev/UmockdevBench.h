#pragma once

// What the window benchmarks on emulated webcams share: the process's CPU
// time and a private home (XDG folders, runtime folder, offscreen platform,
// no simulated cameras).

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
