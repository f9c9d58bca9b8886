// Resident memory of the program with four cameras whose undo histories are
// full: the main window is built on four simulated cameras, and for each
// camera in turn (selected through the camera combo box, as a user would)
// 4096 changes are recorded the way every change of a row records them.
//   bench_undo_memory <demo-cameras.json> [steps per camera]

#include "system/ProgramArgs.h"
#include "ui/Dialogs.h"
#include "ui/FacadeHooks.h"
#include "ui/MainWindow.h"

#include "BenchSupport.h"
#include "WindowBench.h"

#include <QApplication>
#include <QComboBox>
#include <QSlider>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// The demo file with a second full-featured camera on another port, so four
// cameras with settings are listed.
ordered_json fourCameras(const fs::path& demo) {
    std::ifstream in(demo);
    ordered_json doc = ordered_json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.contains("cameras") || doc["cameras"].empty())
        return ordered_json::object();
    ordered_json twin = doc["cameras"][0];
    std::string path = twin["path"];
    if (auto at = path.find("#8&"); at != std::string::npos)
        path.replace(at + 3, 1, "9");
    twin["path"] = path;
    doc["cameras"].insert(doc["cameras"].begin() + 1, twin);
    for (auto& camera : doc["cameras"])
        camera["latency_us"] = 0;
    return doc;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: bench_undo_memory <demo-cameras.json> [steps per camera]\n";
        return 2;
    }
    const int steps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 4096;
    const ordered_json cameras = fourCameras(argv[1]);
    if (cameras.empty()) {
        std::cerr << "bench_undo_memory: cannot read " << argv[1] << "\n";
        return 2;
    }
    const auto ws = tavelo::bench::prepareWorkspace("undo", cameras, false);

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    tavelo::CameraControl facade;
    tavelo::bench::prepareWindowProcess(facade);

    const long atStart = tavelo::bench::residentKiB();
    int code = 0;
    {
        tavelo::MainWindow form(facade);
        QApplication::processEvents();
        const long withWindow = tavelo::bench::residentKiB();
        const int count = form.ui.cameraCombo->count();
        const auto start = std::chrono::steady_clock::now();
        for (int cam = 0; cam < std::min(count, 4); ++cam) {
            form.ui.cameraCombo->setCurrentIndex(cam);
            // Each change of a setting records a step, as a person's changes do.
            QSlider* slider = form.ui.row(tavelo::prop::Brightness).slider;
            const int low = slider->minimum();
            const int first = slider->value() == low ? low + 1 : low; // each value differs from the one before
            const int second = first == low ? low + 1 : low;
            for (int i = 0; i < steps; ++i)
                slider->setValue(i % 2 == 0 ? first : second);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const long withHistories = tavelo::bench::residentKiB();

        std::printf("undo memory, %d cameras listed, %d recorded changes each (%.1f s):\n", count, steps, seconds);
        for (int cam = 0; cam < std::min(count, 4); ++cam) {
            std::printf("  camera %d: %d steps kept (CamUndoMax)\n", cam + 1,
                        form.state().cameras[static_cast<std::size_t>(cam)].history.lastStep());
        }
        std::printf("  resident memory: %ld KiB after start, %ld KiB with the window built, %ld KiB with the "
                    "histories full (+%ld KiB)\n",
                    atStart, withWindow, withHistories, withHistories - withWindow);
        std::printf("  one step holds %zu bytes; 4 cameras x %d steps = %zu KiB of snapshots\n",
                    sizeof(tavelo::CameraSnapshot), steps,
                    4 * static_cast<std::size_t>(steps) * sizeof(tavelo::CameraSnapshot) / 1024);
        if (count < 4) {
            std::cerr << "bench_undo_memory: only " << count << " cameras listed\n";
            code = 1;
        }
    }
    fs::remove_all(ws.folder);
    return code;
}
