#pragma once

// What the benchmarks share: reading JSON files, the process's resident
// memory, and a private workspace (simulated cameras, HOME and XDG folders,
// no display needed) set up in this process's environment.

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace tavelo::bench {

// The file's JSON; an empty object when it is missing or unreadable.
inline nlohmann::ordered_json readJson(const std::filesystem::path& path) {
    std::ifstream in(path);
    if (!in)
        return nlohmann::ordered_json::object();
    auto doc = nlohmann::ordered_json::parse(in, nullptr, false);
    return doc.is_discarded() ? nlohmann::ordered_json::object() : doc;
}

// VmRSS of this process in KiB, from /proc/self/status; -1 when unknown.
inline long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The demo cameras with every driver call taking latencyUs.
inline nlohmann::ordered_json withLatency(nlohmann::ordered_json cameras, long latencyUs) {
    for (auto& camera : cameras["cameras"])
        camera["latency_us"] = latencyUs;
    return cameras;
}

struct Workspace {
    std::filesystem::path folder;
    std::filesystem::path cameras; // the simulated cameras' file
    std::filesystem::path stats;   // driver-call counts (when counted)
};

// A fresh folder under the temporary folder holding the cameras' file, a
// HOME with its XDG folders and a runtime folder, all set in this process's
// environment; without a display the offscreen platform is chosen.
inline Workspace prepareWorkspace(const std::string& tag, const nlohmann::ordered_json& cameras, bool countCalls) {
    namespace fs = std::filesystem;
    Workspace ws;
    ws.folder = fs::temp_directory_path() / ("tavelo-bench-" + tag + "-" + std::to_string(::getpid()));
    ws.cameras = ws.folder / "cameras.json";
    ws.stats = ws.folder / "stats.json";
    const fs::path home = ws.folder / "home";
    fs::create_directories(home);
    std::ofstream(ws.cameras) << cameras.dump(2);
    ::setenv("TAVELO_SIM_CAMERAS", ws.cameras.c_str(), 1);
    if (countCalls)
        ::setenv("TAVELO_SIM_STATS", ws.stats.c_str(), 1);
    else
        ::unsetenv("TAVELO_SIM_STATS");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    fs::create_directories(ws.folder / "runtime");
    fs::permissions(ws.folder / "runtime", fs::perms::owner_all);
    ::setenv("XDG_RUNTIME_DIR", (ws.folder / "runtime").c_str(), 0);
    return ws;
}

} // namespace tavelo::bench
