#pragma once

// The cameras listed and probed for a window's first start-up pass on a
// worker thread, while the window builds its widgets: the driver calls mostly
// wait (a USB control transfer each), and the window has work of its own
// until it needs their answers.
//
// Hand-over, not sharing: from the constructor until join() returns, the
// facade belongs to the worker. The caller touches nothing of it meanwhile
// (no call, not even a const one, and no hook installed); the facade's hooks
// are never called by the worker (listing and probing use none). The
// worker's trace lines are kept, not written, and join() and takeSupport()
// write them on the caller's thread in the order they would have had: the
// listing's at the join, each camera's with the lines of its probe's
// onSupported.
//
// The worker lists and probes inside a reading pass of the facade, so the
// answers serve the caller's start-up pass: the caller opens its own pass
// after join() and drops the probe inside it (which ends the worker's pass,
// on the caller's thread).

#include "camera/Catalogue.h"
#include "profiles/UndoHistory.h"

#include <functional>
#include <future>
#include <optional>
#include <string>
#include <vector>

namespace tavelo {

class CameraControl;

class StartupProbe {
public:
    // Starts listing (initCameraList) and probing the first maxCameras
    // cameras as probeCameraSupport does with AutoCapability::Later.
    StartupProbe(CameraControl& facade, CamIndex maxCameras);
    // Waits for the worker if join() was not called; ends its reading pass.
    ~StartupProbe();
    StartupProbe(const StartupProbe&) = delete;
    StartupProbe& operator=(const StartupProbe&) = delete;

    // Waits for the worker; passes on what the listing threw. The facade is
    // the caller's again.
    void join();
    // After join(): the listing's trace lines, where the caller's pass lists
    // the cameras.
    void writeListingTrace() const;

    // After join(): whether camera cam was probed.
    bool probed(CamIndex cam) const;
    // After join(), once per camera: what camera cam supports, writing its
    // trace lines and calling onSupported in the order the probe met them.
    CameraSupport takeSupport(CamIndex cam, const std::function<void(PropNo)>& onSupported);

private:
    // One step of a probe as it happened: a trace line, or a supported property.
    struct Step {
        std::string traceLine;
        std::optional<PropNo> supported;
    };
    struct ProbedCamera {
        CameraSupport support{};
        std::vector<Step> steps;
    };
    struct Findings {
        std::vector<std::string> listingTrace;
        std::vector<ProbedCamera> cameras;
    };

    static Findings run(CameraControl& facade, CamIndex maxCameras);
    void endWorkerPass();

    CameraControl& m_facade;
    std::future<Findings> m_worker;
    std::optional<Findings> m_findings;
    bool m_workerPassOpen = true;
};

} // namespace tavelo
