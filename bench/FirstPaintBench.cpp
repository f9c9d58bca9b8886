// Exec to first paint: the time from starting a process until its window
// paints for the first time, for the main window on 1, 4 and 16 simulated
// cameras (every driver call taking 1 ms) beside an empty Qt Widgets window
// built with the same Qt. Each figure is a fresh process (this program run
// again in a child mode), so loading the libraries and starting the toolkit
// count; the passes of all rows are interleaved and their medians printed.
// The floor of a row: the empty window plus the fewest driver calls (see
// StartupCallsBench.cpp) at 1 ms each.
//
//   bench_first_paint <demo-cameras.json> [passes] [other bench_first_paint ...]
//
// Further programs (e.g. this benchmark built from an earlier commit) are
// measured in the same run, interleaved, in their own columns.

#include "camera/CameraControl.h"
#include "ui/DesktopIntegration.h"
#include "ui/Icons.h"
#include "ui/MainWindow.h"

#include "BenchSupport.h"
#include "StartupCameras.h"
#include "WindowBench.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <nlohmann/json.hpp>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tavelo;

namespace {

long long nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Prints the clock at the first paint of any widget of window, then ends the process.
class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(QWidget* window) : m_window(window) {
        qApp->installEventFilter(this);
        // A window that never paints is reported as a failed run.
        QTimer::singleShot(20000, [] { std::_Exit(1); });
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == m_window) {
            m_seen = true;
            std::printf("%lld\n", nowNs());
            std::fflush(stdout);
            // Ends without tearing the window down: only the first paint is measured.
            QTimer::singleShot(0, [] { std::_Exit(0); });
        }
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

int runEmptyWindow(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(439, 568);
    FirstPaintWatch watch(&window);
    window.show();
    return QApplication::exec();
}

int runMainWindow(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The application's name and icons as the window program sets them.
    QApplication::setApplicationName(QStringLiteral("Tavelo"));
    chooseIconThemes();
    QApplication::setWindowIcon(applicationIcon());
    CameraControl facade;
    bench::prepareWindowProcess(facade);
    MainWindow form(facade);
    FirstPaintWatch watch(&form);
    form.desktop().showAtStart();
    return QApplication::exec();
}

// Runs program in mode; the milliseconds from the spawn to the first paint it reports, or -1.
double timeOnce(const std::string& program, const char* mode) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeEnds[0]);
    std::vector<char*> args{const_cast<char*>(program.c_str()), const_cast<char*>(mode), nullptr};
    pid_t child = 0;
    const long long start = nowNs();
    const int failed = posix_spawn(&child, program.c_str(), &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    std::string out;
    char buffer[64];
    for (ssize_t n; !failed && (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    if (!failed)
        ::waitpid(child, &status, 0);
    if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || out.empty())
        return -1;
    return static_cast<double>(std::atoll(out.c_str()) - start) / 1e6;
}

// The median of the runs that painted; -1 when none did.
double median(std::vector<double> values) {
    values.erase(std::remove(values.begin(), values.end(), -1.0), values.end());
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc >= 2 && std::strcmp(argv[1], "--empty-window") == 0)
        return runEmptyWindow(1, argv);
    if (argc >= 2 && std::strcmp(argv[1], "--main-window") == 0)
        return runMainWindow(1, argv);
    if (argc < 2) {
        std::cerr << "usage: bench_first_paint <demo-cameras.json> [passes] [other bench_first_paint ...]\n";
        return 2;
    }
    const ordered_json demo = bench::readJson(argv[1]);
    const int passes = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
    std::vector<std::string> programs{fs::canonical("/proc/self/exe").string()};
    for (int i = 3; i < argc; ++i)
        programs.push_back(fs::absolute(argv[i]).string());

    const std::vector<int> counts{1, 4, 16};
    std::vector<bench::Workspace> spaces;
    std::vector<long> fewest;
    for (const int count : counts) {
        const ordered_json cameras = bench::startupCameras(demo, count);
        spaces.push_back(bench::prepareWorkspace("first-paint-" + std::to_string(count), cameras, false));
        fewest.push_back(bench::fewestStartupCalls(cameras));
    }
    // times[program][0] the empty window, [1 + i] the main window on counts[i] cameras.
    std::vector<std::vector<std::vector<double>>> times(programs.size(),
                                                        std::vector<std::vector<double>>(counts.size() + 1));
    // One unmeasured start of each first: the window manager settles, files are cached.
    for (const auto& program : programs)
        timeOnce(program, "--empty-window");
    for (int pass = 0; pass < passes; ++pass) {
        for (std::size_t p = 0; p < programs.size(); ++p) {
            times[p][0].push_back(timeOnce(programs[p], "--empty-window"));
            for (std::size_t i = 0; i < counts.size(); ++i) {
                // Each row in its own cameras, settings and data folders.
                ::setenv("TAVELO_SIM_CAMERAS", spaces[i].cameras.c_str(), 1);
                const fs::path home = spaces[i].folder / "home";
                ::setenv("HOME", home.c_str(), 1);
                ::setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
                ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
                ::setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
                times[p][1 + i].push_back(timeOnce(programs[p], "--main-window"));
            }
        }
    }
    const double empty = median(times[0][0]);
    std::printf("exec to first paint, every driver call taking 1 ms; medians of %d interleaved passes\n", passes);
    std::printf("empty Qt Widgets window: %.1f ms", empty);
    for (std::size_t p = 1; p < programs.size(); ++p)
        std::printf(" (program %zu: %.1f ms)", p + 1, median(times[p][0]));
    std::printf("\n%7s | %9s %9s | %8s %6s", "cameras", "fewest", "floor ms", "ms", "ratio");
    for (std::size_t p = 1; p < programs.size(); ++p)
        std::printf(" | %6s %zu %6s", "ms", p + 1, "ratio");
    std::printf("\n");
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const double floor = empty + static_cast<double>(fewest[i]);
        std::printf("%7d | %9ld %9.1f", counts[i], fewest[i], floor);
        for (std::size_t p = 0; p < programs.size(); ++p) {
            const double ms = median(times[p][1 + i]);
            std::printf(p == 0 ? " | %8.1f %5.2fx" : " | %8.1f %6.2fx", ms, ms / floor);
        }
        std::printf("\n");
    }
    std::printf("program 1: %s\n", programs[0].c_str());
    for (std::size_t p = 1; p < programs.size(); ++p)
        std::printf("program %zu: %s\n", p + 1, programs[p].c_str());
    std::printf("floor: the empty window plus the fewest start-up driver calls at 1 ms each\n");
    for (const auto& ws : spaces)
        fs::remove_all(ws.folder);
    return 0;
}
