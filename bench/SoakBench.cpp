// Soak: the window runs for an hour on the simulated cameras as a user's
// long session would, with monitoring and force mode taking turns on the
// shown camera, another program changing that camera every second and a
// second camera unplugged and plugged in again every ten seconds (each
// flip refreshes the camera list). The resident memory is printed at the
// start (after a warm-up), every few minutes and at the end; it should stay
// flat (within 2 MB) however long the run.
//
//   bench_soak <demo-cameras.json> [seconds, default 3600] [seconds between plug-in flips, default 10]

#include "profiles/FileLock.h"
#include "ui/LogPanel.h"
#include "ui/MainWindow.h"

#include "BenchSupport.h"
#include "WindowBench.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace fs = std::filesystem;
using nlohmann::ordered_json;
using namespace tavelo;

namespace {

const char* const kShown = "Tavelo Demo PTZ Pro";
const char* const kFlipped = "Tavelo Demo Webcam";
constexpr int kWarmUpSeconds = 30;
constexpr int kPhaseSeconds = 60;   // monitoring, then force mode, in turns
constexpr int kFlipSeconds = 10;    // the second camera unplugged or plugged in (each flip logs 3 lines)
constexpr int kReportSeconds = 300; // a memory line

// Another program's edit of the cameras' file, under the lock the
// simulated cameras take for theirs.
void editCameras(const fs::path& file, const std::function<void(ordered_json&)>& edit) {
    const FileLock lock(file);
    ordered_json doc = bench::readJson(file);
    edit(doc);
    const fs::path temp = file.string() + ".soak";
    std::ofstream(temp) << doc.dump(2);
    fs::rename(temp, file);
}

ordered_json* cameraIn(ordered_json& doc, const char* name) {
    for (auto& camera : doc["cameras"])
        if (camera.value("name", "") == name)
            return &camera;
    return nullptr;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc < 2) {
        std::cerr << "usage: bench_soak <demo-cameras.json> [seconds]\n";
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 3600;
    const int flipSeconds = argc > 3 ? std::max(1, std::atoi(argv[3])) : kFlipSeconds;
    const auto ws = bench::prepareWorkspace("soak", bench::readJson(argv[1]), false);
    // Refresh on plug-in.
    fs::create_directories(ws.folder / "home" / "Documents" / "Tavelo6");
    std::ofstream(ws.folder / "home" / "Documents" / "Tavelo6" / "Tavelo.ini")
        << "[Tavelo-Settings]\r\nMonitorUSB=1\r\nInitialInfo=1\r\n";

    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    CameraControl facade;
    bench::prepareWindowProcess(facade);

    MainWindow form(facade);
    const auto showCamera = [&form] {
        const int index = form.ui.cameraCombo->findText(QString::fromLatin1(kShown));
        if (index >= 0 && form.ui.cameraCombo->currentIndex() != index)
            form.ui.cameraCombo->setCurrentIndex(index);
    };
    showCamera();
    form.ui.newProfileName->setText(QStringLiteral("Soak"));
    form.ui.saveAsNewButton->click();

    QElapsedTimer clock;
    clock.start();
    long startKiB = -1;
    int nextReport = 0;
    long flips = 0, edits = 0, phases = 0;
    const auto elapsed = [&clock] { return static_cast<int>(clock.elapsed() / 1000); };
    const auto report = [&](const char* what) {
        std::printf("%-8s %5d s  RSS %7.1f MB  (%ld plug-in flips, %ld outside edits, %ld mode turns, %d log lines; "
                    "now %s)\n",
                    what, elapsed(), bench::residentKiB() / 1024.0, flips, edits, phases,
                    form.ui.logPanel->memo()->blockCount(),
                    form.ui.forceTimer->isActive()     ? "force mode"
                    : form.ui.monitorTimer->isActive() ? "monitoring"
                                                       : "neither mode");
        std::fflush(stdout);
    };

    // Monitoring and force mode in turns, on the shown camera. A refresh
    // (each plug-in flip) may end a mode: it is switched on again, as a user
    // who wants it on would.
    QTimer phase;
    bool forcePhase = true;
    const auto keepMode = [&] {
        showCamera();
        QToolButton* off = forcePhase ? form.ui.monitorButton : form.ui.forceButton;
        QToolButton* on = forcePhase ? form.ui.forceButton : form.ui.monitorButton;
        if (off->isChecked())
            off->click();
        if (on->isChecked())
            return;
        const int profile = form.ui.profileCombo->findText(QStringLiteral("Soak"));
        if (profile >= 0 && form.ui.profileCombo->currentIndex() != profile)
            form.ui.profileCombo->setCurrentIndex(profile);
        on->click();
    };
    const auto nextPhase = [&] {
        forcePhase = !forcePhase;
        ++phases;
        keepMode();
    };
    QObject::connect(&phase, &QTimer::timeout, nextPhase);
    phase.start(kPhaseSeconds * 1000);
    nextPhase();

    // Another program: the shown camera's brightness every second, the
    // second camera's plug every ten seconds.
    QTimer outside;
    QObject::connect(&outside, &QTimer::timeout, [&] {
        const int now = elapsed();
        editCameras(ws.cameras, [&](ordered_json& doc) {
            if (auto* camera = cameraIn(doc, kShown))
                (*camera)["properties"]["Brightness"]["value"] = (now % 2) ? 10 : 20;
            if (now % flipSeconds == 0)
                if (auto* camera = cameraIn(doc, kFlipped)) {
                    (*camera)["present"] = !camera->value("present", true);
                    ++flips;
                }
        });
        ++edits;
        keepMode();
    });
    outside.start(1000);

    QTimer reports;
    QObject::connect(&reports, &QTimer::timeout, [&] {
        const int now = elapsed();
        if (startKiB < 0 && now >= kWarmUpSeconds) {
            startKiB = bench::residentKiB();
            nextReport = now + kReportSeconds;
            report("start");
        } else if (startKiB >= 0 && now >= nextReport) {
            nextReport += kReportSeconds;
            report("running");
        }
        if (now >= kWarmUpSeconds + seconds) {
            report("end");
            if (std::getenv("TAVELO_SOAK_LOG"))
                std::printf("%s\n", qPrintable(form.ui.logPanel->memo()->toPlainText()));
            const long endKiB = bench::residentKiB();
            std::printf("RSS change over %d s: %+.1f MB (flat is within 2 MB)\n", seconds,
                        (endKiB - startKiB) / 1024.0);
            std::fflush(stdout);
            QApplication::exit(0);
        }
    });
    reports.start(1000);
    std::printf("soak: %d s after a %d s warm-up; monitoring and force mode take turns every %d s\n", seconds,
                kWarmUpSeconds, kPhaseSeconds);
    const int result = QApplication::exec();
    fs::remove_all(ws.folder);
    return result;
}
