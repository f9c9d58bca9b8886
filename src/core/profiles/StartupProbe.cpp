/*
 * Runs the camera listing and the support probe on a std::async thread and replays their trace on
 * the caller's thread. run() fills a Findings value of its own; the future carries that value, or
 * an exception, to join(), which stores it in m_findings for the later methods. Supported
 * properties and trace lines share one step list per camera, so their order survives the
 * hand-over. The reading pass that run() opens is ended by the destructor.
 */
#include "profiles/StartupProbe.h"

#include "camera/CameraControl.h"
#include "profiles/StartupSteps.h"
#include "system/Trace.h"

#include <algorithm>
#include <utility>

namespace tavelo {

StartupProbe::StartupProbe(CameraControl& facade, CamIndex maxCameras)
    : m_facade(facade),
      m_worker(std::async(std::launch::async, [&facade, maxCameras] { return run(facade, maxCameras); })) {}

StartupProbe::~StartupProbe() {
    // get() in join() leaves the future invalid, so a wait is due only when join() was not called.
    // It must come before endWorkerPass(), which calls the facade the worker may still be using.
    if (m_worker.valid())
        m_worker.wait();
    endWorkerPass();
}

StartupProbe::Findings StartupProbe::run(CameraControl& facade, CamIndex maxCameras) {
    Findings findings;
    std::vector<Step>* steps = nullptr; // where the worker's trace lines go; the listing's before the first probe
    const ThreadTraceCapture capture([&](std::string_view line) {
        if (steps)
            steps->push_back({std::string(line), std::nullopt});
        else
            findings.listingTrace.emplace_back(line);
    });
    facade.beginReadingPass();
    facade.initCameraList();
    const CamIndex count = std::min(facade.cameraCount(), maxCameras);
    // Sized once before the loop, because steps and the probe's callback refer to elements that a
    // later growth would move. A negative count gives an empty list.
    findings.cameras.resize(static_cast<std::size_t>(std::max<CamIndex>(count, 0)));
    for (CamIndex cam = 0; cam < count; ++cam) {
        ProbedCamera& probed = findings.cameras[static_cast<std::size_t>(cam)];
        steps = &probed.steps;
        probed.support = probeCameraSupport(
            facade, cam,
            [&probed](PropNo p) {
                probed.steps.push_back({std::string(), p});
            },
            AutoCapability::Later);
    }
    return findings;
}

void StartupProbe::join() {
    if (m_worker.valid())
        m_findings = m_worker.get();
}

void StartupProbe::writeListingTrace() const {
    if (m_findings)
        for (const std::string& line : m_findings->listingTrace)
            traceLine(line);
}

bool StartupProbe::probed(CamIndex cam) const {
    return m_findings && cam >= 0 && cam < static_cast<CamIndex>(m_findings->cameras.size());
}

CameraSupport StartupProbe::takeSupport(CamIndex cam, const std::function<void(PropNo)>& onSupported) {
    ProbedCamera& probed = m_findings->cameras[static_cast<std::size_t>(cam)];
    for (const Step& step : probed.steps) {
        if (!step.supported)
            traceLine(step.traceLine);
        else if (onSupported)
            onSupported(*step.supported);
    }
    // The steps are used up here: a second call for the same camera returns the support but
    // replays nothing.
    probed.steps.clear();
    return probed.support;
}

void StartupProbe::endWorkerPass() {
    if (std::exchange(m_workerPassOpen, false))
        m_facade.endReadingPass();
}

} // namespace tavelo
