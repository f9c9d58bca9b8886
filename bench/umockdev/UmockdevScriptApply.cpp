// A script's settings file on emulated USB webcams, against the standard
// V4L2 tool doing the same: this program hosts one or two identical webcams
// on a umockdev testbed (the control model the tests use, served through the
// real open()/ioctl() path) and runs, turn about,
//   (a) tavelo -silent -file:<a profile setting every control the webcam has>
//   (b) v4l2-ctl -d /dev/video0 --set-ctrl=<the same controls and values>
// and, with --list, tavelo-list against v4l2-ctl --list-ctrls on every camera.
// It prints the medians side by side: wall time, peak memory (wait4), the
// ioctls and opens the emulated nodes served, and the ratio to the peer, and
// whether both left the camera in the same state. For tavelo-list it also
// prints the least a listing needs: per camera node one QUERYCAP, one walk of
// the controls and one batched read per control class, and per metadata node
// one QUERYCAP.
//
// It runs itself again under umockdev's preload library (the ioctls are
// served on umockdev's thread in this process); the programs it starts
// inherit it. bench/umockdev-script-apply finds the programs in a build tree.
//   bench_umockdev_script_apply --tavelo <tavelo> [--tavelo-list <tavelo-list>]
//       [--compare-tavelo <tavelo> --compare-tavelo-list <tavelo-list>]
//       [--runs 7] [--cameras 1|2] [--v4l2-ctl /usr/bin/v4l2-ctl] [--detail]
// The compared build runs turn about with this one; both must leave the
// camera alike and make the same writes in the same order. --detail adds the
// ioctls by request of the last run and the writes that reached the camera.

#include "UmockdevWebcam.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

using namespace tavelo::test;
namespace fs = std::filesystem;

namespace {

struct Options {
    std::string tavelo;
    std::string tavelolist;
    std::string otherTavelo; // a build to compare with (e.g. of an older commit)
    std::string otherList;
    std::string v4l2ctl = "/usr/bin/v4l2-ctl";
    int runs = 7;
    int cameras = 1;
    bool detail = false;
};

struct Run {
    double seconds = 0;
    long peakKiB = 0;
    long ioctls = 0;
    long opens = 0;
    int exitCode = -1;
    std::map<std::string, long> byRequest;       // request name -> count
    std::map<std::uint32_t, std::int64_t> state; // camera 0's controls afterwards
};

// Every setting the webcam supports, each different from the factory value,
// and v4l2-ctl's names and values for what it comes to on the camera.
const char* const kProfileSettings = "BacklightCompensation=2\n"
                                     "Brightness=-30\n"
                                     "Contrast=40\n"
                                     "ExposureAUTO=0\n"
                                     "Exposure=300\n"
                                     "FocusAUTO=0\n"
                                     "Focus=100\n"
                                     "Gain=50\n"
                                     "Saturation=70\n"
                                     "Sharpness=5\n"
                                     "WhiteBalanceAUTO=0\n"
                                     "WhiteBalance=5000\n"
                                     "Frequency=50\n"
                                     "LowLightCompensation=1\n";
// Masters come first: v4l2-ctl writes a class's controls in one batch, in
// name order, and a value control is refused while its auto master is on.
const std::vector<std::string> kV4l2CtlSets{
    "--set-ctrl=auto_exposure=1,focus_automatic_continuous=0,white_balance_automatic=0",
    "--set-ctrl=backlight_compensation=2,brightness=-30,contrast=40,exposure_time_absolute=300,focus_absolute=100,"
    "gain=50,saturation=70,sharpness=5,white_balance_temperature=5000,power_line_frequency=1,"
    "exposure_dynamic_framerate=1"};

std::string requestName(unsigned long request) {
    switch (request) {
    case VIDIOC_QUERYCAP:
        return "QUERYCAP";
    case VIDIOC_QUERY_EXT_CTRL:
        return "QUERY_EXT_CTRL";
    case VIDIOC_QUERYCTRL:
        return "QUERYCTRL";
    case VIDIOC_QUERYMENU:
        return "QUERYMENU";
    case VIDIOC_G_CTRL:
        return "G_CTRL";
    case VIDIOC_S_CTRL:
        return "S_CTRL";
    case VIDIOC_G_EXT_CTRLS:
        return "G_EXT_CTRLS";
    case VIDIOC_S_EXT_CTRLS:
        return "S_EXT_CTRLS";
    case VIDIOC_SUBSCRIBE_EVENT:
        return "SUBSCRIBE_EVENT";
    case VIDIOC_UNSUBSCRIBE_EVENT:
        return "UNSUBSCRIBE_EVENT";
    case VIDIOC_DQEVENT:
        return "DQEVENT";
    default: {
        char text[32];
        std::snprintf(text, sizeof text, "0x%08lx", request);
        return text;
    }
    }
}

// Runs a program with this environment plus `env`, standard output to `out`
// (or nowhere); waits for it.
Run runProgram(UmockdevWebcam& webcam, const std::vector<std::string>& argv,
               const std::vector<std::pair<std::string, std::string>>& env, const fs::path& out = {}) {
    webcam.takeTraffic();
    Run run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) {
            if (value.empty())
                ::unsetenv(name.c_str());
            else
                ::setenv(name.c_str(), value.c_str(), 1);
        }
        const int sink = ::open(out.empty() ? "/dev/null" : out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(sink, 1);
        ::dup2(quiet, 2);
        std::vector<char*> args;
        for (const auto& arg : argv)
            args.push_back(const_cast<char*>(arg.c_str()));
        args.push_back(nullptr);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.peakKiB = usage.ru_maxrss;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    const UmockdevWebcam::Traffic traffic = webcam.takeTraffic();
    run.ioctls = traffic.ioctlCount();
    run.opens = traffic.openCount();
    for (const auto& [devnode, requests] : traffic.ioctls)
        for (const auto& [request, count] : requests)
            run.byRequest[requestName(request)] += count;
    return run;
}

Run sum(const std::vector<Run>& parts) {
    Run total = parts.front();
    for (std::size_t i = 1; i < parts.size(); ++i) {
        total.seconds += parts[i].seconds;
        total.peakKiB = std::max(total.peakKiB, parts[i].peakKiB);
        total.ioctls += parts[i].ioctls;
        total.opens += parts[i].opens;
        total.exitCode = std::max(total.exitCode, parts[i].exitCode);
        for (const auto& [name, count] : parts[i].byRequest)
            total.byRequest[name] += count;
    }
    return total;
}

template <typename T, typename F> double median(const std::vector<T>& runs, F field) {
    std::vector<double> values;
    for (const auto& run : runs)
        values.push_back(static_cast<double>(field(run)));
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string exitCodes(const std::vector<Run>& runs) {
    std::vector<int> codes;
    for (const auto& run : runs)
        if (std::find(codes.begin(), codes.end(), run.exitCode) == codes.end())
            codes.push_back(run.exitCode);
    std::string text;
    for (int code : codes)
        text += (text.empty() ? "" : ",") + std::to_string(code);
    return text;
}

void printTable(const std::string& title, const std::vector<std::pair<std::string, std::vector<Run>>>& rows,
                bool detail) {
    std::printf("%-34s %8s %8s %7s %6s %9s %5s\n", title.c_str(), "time s", "peak MB", "ioctls", "opens", "x peer",
                "exit");
    const double peer = median(rows.back().second, [](const Run& r) { return r.ioctls; });
    for (const auto& [label, runs] : rows) {
        const double ioctls = median(runs, [](const Run& r) { return r.ioctls; });
        std::printf("%-34s %8.3f %8.1f %7.0f %6.0f %9.1f %5s\n", label.c_str(),
                    median(runs, [](const Run& r) { return r.seconds; }),
                    median(runs, [](const Run& r) { return r.peakKiB; }) / 1024.0, ioctls,
                    median(runs, [](const Run& r) { return r.opens; }), peer > 0 ? ioctls / peer : 0.0,
                    exitCodes(runs).c_str());
        if (detail) {
            std::string line;
            for (const auto& [name, count] : runs.back().byRequest)
                line += " " + name + "=" + std::to_string(count);
            std::printf("    last run:%s\n", line.c_str());
        }
    }
}

std::map<std::uint32_t, std::int64_t> cameraState(UmockdevWebcam& webcam) {
    std::map<std::uint32_t, std::int64_t> state;
    for (std::uint32_t id :
         {V4L2_CID_BRIGHTNESS, V4L2_CID_CONTRAST, V4L2_CID_SATURATION, V4L2_CID_SHARPNESS, V4L2_CID_GAIN,
          V4L2_CID_AUTO_WHITE_BALANCE, V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_BACKLIGHT_COMPENSATION,
          V4L2_CID_POWER_LINE_FREQUENCY, V4L2_CID_EXPOSURE_AUTO, V4L2_CID_EXPOSURE_ABSOLUTE,
          V4L2_CID_EXPOSURE_AUTO_PRIORITY, V4L2_CID_FOCUS_AUTO, V4L2_CID_FOCUS_ABSOLUTE})
        state[id] = webcam.value(id);
    return state;
}

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
        if (arg == "--tavelo")
            options.tavelo = next();
        else if (arg == "--tavelo-list")
            options.tavelolist = next();
        else if (arg == "--compare-tavelo")
            options.otherTavelo = next();
        else if (arg == "--compare-tavelo-list")
            options.otherList = next();
        else if (arg == "--v4l2-ctl")
            options.v4l2ctl = next();
        else if (arg == "--runs")
            options.runs = std::max(1, std::atoi(next().c_str()));
        else if (arg == "--cameras")
            options.cameras = std::clamp(std::atoi(next().c_str()), 1, 2);
        else if (arg == "--detail")
            options.detail = true;
        else
            return false;
    }
    return !options.tavelo.empty();
}

} // namespace

int main(int argc, char** argv) {
    restartUnderUmockdevPreload(argv, TAVELO_UMOCKDEV_PRELOAD);
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: %s --tavelo <tavelo> [--tavelo-list <tavelo-list>] [--compare-tavelo <tavelo>] "
                     "[--compare-tavelo-list <tavelo-list>] [--runs 7] [--cameras 1|2] "
                     "[--v4l2-ctl /usr/bin/v4l2-ctl] [--detail]\n",
                     argv[0]);
        return 2;
    }
    UmockdevWebcam webcam(true, true, options.cameras);
    if (!webcam.error().empty()) {
        std::fprintf(stderr, "%s\n", webcam.error().c_str());
        return 1;
    }

    char pattern[] = "/tmp/tavelo-umockdev-bench-XXXXXX";
    const fs::path work = ::mkdtemp(pattern);
    const fs::path home = work / "home";
    for (const char* dir : {"config", "data", "cache", "state", "runtime"})
        fs::create_directories(home / dir);
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    const fs::path profile = work / "desk.ccs";
    std::ofstream(profile) << "[Camera Settings]\nCamera Name=Tavelo_Test_Webcam\nCamera Path="
                           << UmockdevWebcam::devicePath(0) << "\n"
                           << kProfileSettings;
    std::string asan = "detect_leaks=0";
    if (const char* old = std::getenv("ASAN_OPTIONS"); old && *old)
        asan = std::string(old) + ":" + asan;
    const std::vector<std::pair<std::string, std::string>> tenv{{"HOME", home.string()},
                                                                {"XDG_CONFIG_HOME", (home / "config").string()},
                                                                {"XDG_DATA_HOME", (home / "data").string()},
                                                                {"XDG_CACHE_HOME", (home / "cache").string()},
                                                                {"XDG_STATE_HOME", (home / "state").string()},
                                                                {"XDG_RUNTIME_DIR", (home / "runtime").string()},
                                                                {"ASAN_OPTIONS", asan},
                                                                {"TAVELO_SIM_CAMERAS", ""},
                                                                {"DISPLAY", ""},
                                                                {"WAYLAND_DISPLAY", ""},
                                                                {"QT_QPA_PLATFORM", ""}};

    std::vector<Run> tavelo, otherTavelo, peer, lists, otherLists, peerLists;
    bool sameState = true;
    std::vector<FakeCamera::Write> writes, otherWrites;
    for (int i = 0; i < options.runs; ++i) {
        webcam.resetControls();
        Run a = runProgram(webcam, {options.tavelo, "-silent", "-file:" + profile.string()}, tenv);
        a.state = cameraState(webcam);
        tavelo.push_back(a);
        writes = webcam.writes();
        if (!options.otherTavelo.empty()) {
            webcam.resetControls();
            Run o = runProgram(webcam, {options.otherTavelo, "-silent", "-file:" + profile.string()}, tenv);
            o.state = cameraState(webcam);
            otherTavelo.push_back(o);
            otherWrites = webcam.writes();
            sameState = sameState && o.state == a.state;
        }

        webcam.resetControls();
        std::vector<Run> parts;
        for (const std::string& set : kV4l2CtlSets)
            parts.push_back(runProgram(webcam, {options.v4l2ctl, "-d", "/dev/video0", set}, tenv));
        Run b = sum(parts);
        b.state = cameraState(webcam);
        peer.push_back(b);
        sameState = sameState && a.state == b.state;

        if (!options.tavelolist.empty()) {
            webcam.resetControls();
            lists.push_back(runProgram(webcam, {options.tavelolist}, tenv, work / "list.json"));
            if (!options.otherList.empty())
                otherLists.push_back(runProgram(webcam, {options.otherList}, tenv, work / "other-list.json"));
            std::vector<Run> listParts;
            for (int camera = 0; camera < options.cameras; ++camera)
                listParts.push_back(runProgram(
                    webcam, {options.v4l2ctl, "-d", "/dev/video" + std::to_string(2 * camera), "--list-ctrls"}, tenv));
            peerLists.push_back(sum(listParts));
        }
    }

    std::printf("umockdev webcam%s (uvcvideo-like, 14 controls), medians of %d interleaved runs\n",
                options.cameras > 1 ? "s x2" : "", options.runs);
    std::vector<std::pair<std::string, std::vector<Run>>> rows{{"tavelo -silent -file:", tavelo}};
    if (!otherTavelo.empty())
        rows.push_back({"  compared build", otherTavelo});
    rows.push_back({"v4l2-ctl --set-ctrl (2 calls)", peer});
    printTable("silent file apply", rows, options.detail);
    std::printf("same end state on the camera: %s\n", sameState ? "yes" : "NO");
    if (!otherTavelo.empty())
        std::printf("same writes, in the same order, as the compared build: %s\n",
                    writes == otherWrites ? "yes" : "NO");
    if (options.detail) {
        std::printf("writes of tavelo's last run:");
        for (const auto& write : writes)
            std::printf(" %x=%lld%s", write.id, static_cast<long long>(write.value), write.result ? "!" : "");
        std::printf("\n");
    }
    if (!options.tavelolist.empty()) {
        std::printf("\n");
        std::vector<std::pair<std::string, std::vector<Run>>> listRows{{"tavelo-list", lists}};
        if (!otherLists.empty())
            listRows.push_back({"  compared build", otherLists});
        listRows.push_back({"v4l2-ctl --list-ctrls" + std::string(options.cameras > 1 ? " (each)" : ""), peerLists});
        printTable("camera listing", listRows, options.detail);
        // One walk: every control and class entry, and the answer that ends it.
        const long walk = 14 + 2 + 1;
        const long least = options.cameras * (1 + walk + 2) + options.cameras * 1;
        std::printf("least a listing needs: %ld ioctls (per camera QUERYCAP + walk of %ld + 2 batched reads; "
                    "QUERYCAP of each metadata node)\n",
                    least, walk);
    }
    std::error_code ignored;
    fs::remove_all(work, ignored);
    return 0;
}
