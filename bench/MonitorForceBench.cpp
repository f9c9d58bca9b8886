// Driver calls (and time, at 1 ms per call) of one monitoring tick and one
// force tick on the full-featured demo camera, beside the calls of the plain
// sequence: a full rebuild of the rows followed by a second reading pass for
// monitoring (three and two value reads per property, a range read for each
// of maximum, minimum and step, an AUTO read in each), and a two-pass profile
// load followed by that rebuild for force mode.
//
//   bench_monitor_force <demo-cameras.json>

#include "camera/CameraControl.h"
#include "profiles/ProfileEngine.h"
#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"
#include "ui/MainWindow.h"

#include "BenchSupport.h"
#include "WindowBench.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tavelo;

namespace {

const char* const kCamera = "Tavelo Demo PTZ Pro";

struct Counted {
    long get = 0, set = 0, range = 0, bind = 0;
    double ms = 0;
    long total() const { return get + set + range + bind; }
};

// Runs work and counts the driver calls it makes on the camera.
Counted count(const fs::path& stats, const std::function<void()>& work) {
    const auto kinds = [&] {
        return bench::readJson(stats).value("cameras", ordered_json::object()).value(kCamera, ordered_json::object());
    };
    const ordered_json before = kinds();
    const auto start = std::chrono::steady_clock::now();
    work();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const ordered_json after = kinds();
    const auto delta = [&](const char* kind) { return after.value(kind, 0L) - before.value(kind, 0L); };
    return {delta("get"), delta("set"), delta("range"), delta("bind"), ms};
}

void print(const char* what, const Counted& c) {
    std::printf("  %-34s %4ld calls (get %ld, set %ld, range %ld, bind %ld), %.1f ms\n", what, c.total(), c.get, c.set,
                c.range, c.bind, c.ms);
}

// The facade calls of a full rebuild of the rows, as the classic sequence
// makes them; a failing call ends the calls for its setting.
void plainRebuild(CameraControl& f, CamIndex cam, const CameraRecord& data) {
    if (data.supported(prop::LowLightCompensation))
        static_cast<void>(f.propertyValue(cam, prop::LowLightCompensation));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        if (!data.supported(no))
            continue;
        const bool answered = f.propertyValue(cam, no).ok() && // value
                              f.propertyValue(cam, no).ok() && // value label
                              f.propertyRange(cam, no).ok() && // maximum
                              f.propertyRange(cam, no).ok() && // minimum
                              f.propertyRange(cam, no).ok() && // step
                              f.propertyValue(cam, no).ok();   // trace of the value before
        if (answered && data.autoCapable(no))
            static_cast<void>(f.propertyAuto(cam, no));
    }
    if (data.supported(prop::Frequency))
        static_cast<void>(f.cameraFrequency(cam));
}

// The facade calls of the classic second reading pass.
void plainListen(CameraControl& f, CamIndex cam, const CameraRecord& data) {
    static_cast<void>(f.propertyValue(cam, prop::LowLightCompensation));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        if (!data.supported(no))
            continue;
        static_cast<void>(f.propertyValue(cam, no));
        static_cast<void>(f.propertyValue(cam, no));
        static_cast<void>(f.propertyRange(cam, no)); // maximum
        static_cast<void>(f.propertyRange(cam, no)); // minimum
        static_cast<void>(f.propertyRange(cam, no)); // step
        if (data.autoCapable(no))
            static_cast<void>(f.propertyAuto(cam, no));
    }
    if (f.isPropertySupported(cam, prop::Frequency).valueOr(false))
        static_cast<void>(f.cameraFrequency(cam));
}

// Driver calls of the classic two-pass profile load (see bench_profile_load).
long plainProfileLoadCalls(const CameraRecord& data) {
    long calls = 0;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        if (!data.supported(no))
            continue;
        const bool autoCapable = data.autoCapable(no);
        if (!isMotionProperty(no))
            calls += (autoCapable ? 2 : 0) + 2;
        calls += 1 + (autoCapable ? 2 : 0) + 2;
    }
    if (data.supported(prop::Frequency))
        calls += 2;
    return calls + 2;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: bench_monitor_force <demo-cameras.json>\n";
        return 2;
    }
    const auto ws = bench::prepareWorkspace("monitor", bench::withLatency(bench::readJson(argv[1]), 1000), true);
    const fs::path& stats = ws.stats;

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    CameraControl facade;
    bench::prepareWindowProcess(facade);

    MainWindow form(facade);
    if (!bench::showCamera(form, kCamera, argv[1]))
        return 1;
    const CameraRecord& data = form.activeCameraRecord();

    std::printf("%s, 1 ms per driver call\n", kCamera);
    // Monitoring: the first tick learns the ranges, later ticks ask none.
    form.ui.monitorButton->click();
    form.ui.monitorTimer->stop();
    print("first monitoring tick", count(stats, [&] { bench::fire(form.ui.monitorTimer); }));
    print("monitoring tick", count(stats, [&] { bench::fire(form.ui.monitorTimer); }));
    print("plain sequence (rebuild + re-read)", count(stats, [&] {
              plainRebuild(facade, form.state().activeCamera, data);
              plainListen(facade, form.state().activeCamera, data);
          }));
    form.ui.monitorButton->click();

    // Force mode on a profile of the camera's present settings.
    form.ui.newProfileName->setText(QStringLiteral("Bench"));
    form.ui.saveAsNewButton->click();
    form.ui.forceButton->click();
    form.ui.forceTimer->stop();
    form.ui.forceBlinkTimer->stop();
    print("force tick", count(stats, [&] { bench::fire(form.ui.forceTimer); }));
    const Counted rebuild = count(stats, [&] { plainRebuild(facade, form.state().activeCamera, data); });
    std::printf("  %-34s %4ld calls (profile load %ld, rebuild %ld)\n", "plain sequence (load + rebuild)",
                plainProfileLoadCalls(data) + rebuild.total(), plainProfileLoadCalls(data), rebuild.total());
    form.ui.forceButton->click();

    fs::remove_all(ws.folder);
    return 0;
}
