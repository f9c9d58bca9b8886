// The start-up probe lists and probes the cameras on a worker thread: the
// caller gets the same support, the same trace lines in the same order and
// the same driver calls as listing and probing in turn, and its start-up
// pass goes on with the answers the probe read.

#include "profiles/StartupProbe.h"
#include "SimFile.h"
#include "camera/CameraControl.h"
#include "profiles/StartupSteps.h"
#include "system/ProgramArgs.h"
#include "system/Trace.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using tavelo::test::SimFile;
using namespace tavelo;

namespace {

// Trace lines and supported properties as the caller meets them, in one list.
struct Heard {
    Heard() {
        setProgramArgs(std::vector<std::string>{"-trace"});
        setTraceSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~Heard() {
        setTraceSink({});
        setProgramArgs(std::vector<std::string>{});
    }
    Heard(const Heard&) = delete;
    Heard& operator=(const Heard&) = delete;
    void supported(PropNo p) { lines.push_back("supported " + std::to_string(p)); }

    std::vector<std::string> lines;
};

// The listed demo cameras, in list order.
const char* const Cameras[] = {"Tavelo Demo PTZ Pro", "Tavelo Demo Webcam", "Tavelo Demo Capture Stick"};

// Supported and AUTO-capable, property by property.
std::vector<std::pair<bool, bool>> flagsOf(const std::vector<CameraSupport>& supports) {
    std::vector<std::pair<bool, bool>> flags;
    for (const CameraSupport& support : supports)
        for (const PropertySupport& property : support)
            flags.emplace_back(property.supported, property.autoCapable);
    return flags;
}

struct Calls {
    long binds, gets, ranges;
    bool operator==(const Calls&) const = default;
};

std::vector<Calls> callsOf(const SimFile& file) {
    std::vector<Calls> calls;
    for (const char* camera : Cameras)
        calls.push_back({file.count(camera, "bind"), file.count(camera, "get"), file.count(camera, "range")});
    return calls;
}

// What one start-up's listing and probe left: the caller's view of it.
struct Start {
    std::vector<std::string> heard;
    std::vector<CameraSupport> supports;
    std::vector<Calls> calls;
    long getsAfter = 0; // gets of the caller's pass reading every setting of the first camera again
};

void readAgainInPass(CameraControl& facade) {
    for (PropNo p = FirstProperty; p <= LowLightProperty; ++p)
        (void)facade.propertyValue(0, p);
}

Start inTurn() {
    SimFile file;
    file.activate();
    CameraControl facade;
    Heard heard;
    Start start;
    const CameraControl::ReadingPass pass(facade);
    facade.initCameraList();
    for (CamIndex cam = 0; cam < facade.cameraCount(); ++cam)
        start.supports.push_back(probeCameraSupport(
            facade, cam, [&](PropNo p) { heard.supported(p); }, AutoCapability::Later));
    start.calls = callsOf(file);
    readAgainInPass(facade);
    start.getsAfter = file.count(Cameras[0], "get") - start.calls[0].gets;
    start.heard = heard.lines;
    return start;
}

Start onWorker() {
    SimFile file;
    file.activate();
    CameraControl facade;
    Heard heard;
    Start start;
    auto probe = std::make_unique<StartupProbe>(facade, MaxCameras);
    probe->join();
    // Nothing is said before the caller asks: the worker kept its lines.
    EXPECT_TRUE(heard.lines.empty());
    const CameraControl::ReadingPass pass(facade);
    probe->writeListingTrace();
    for (CamIndex cam = 0; cam < facade.cameraCount(); ++cam) {
        EXPECT_TRUE(probe->probed(cam));
        start.supports.push_back(probe->takeSupport(cam, [&](PropNo p) { heard.supported(p); }));
    }
    EXPECT_FALSE(probe->probed(facade.cameraCount()));
    probe.reset(); // inside the caller's pass: the answers stay
    start.calls = callsOf(file);
    readAgainInPass(facade);
    start.getsAfter = file.count(Cameras[0], "get") - start.calls[0].gets;
    start.heard = heard.lines;
    return start;
}

TEST(StartupProbeTest, TheWorkerListsAndProbesAsTheCallerWouldInTurn) {
    const Start expected = inTurn();
    const Start got = onWorker();
    ASSERT_EQ(expected.supports.size(), 3u);
    EXPECT_EQ(flagsOf(got.supports), flagsOf(expected.supports));
    EXPECT_EQ(got.heard, expected.heard);
    EXPECT_EQ(got.calls, expected.calls);
    // One bind per camera and each setting asked once; the caller's pass reads nothing again.
    for (const Calls& calls : got.calls)
        EXPECT_EQ(calls.binds, 1);
    EXPECT_EQ(expected.getsAfter, 0);
    EXPECT_EQ(got.getsAfter, 0);
    // The listing's lines come first, each camera's after them.
    ASSERT_FALSE(got.heard.empty());
    EXPECT_NE(got.heard.front().find("Entered GetDevices"), std::string::npos);
}

TEST(StartupProbeTest, AProbeDroppedUnjoinedWaitsForItsWorkerAndEndsItsPass) {
    SimFile file;
    file.activate();
    CameraControl facade;
    { StartupProbe probe(facade, MaxCameras); }
    // The facade is the caller's, out of any reading pass: a read asks the camera.
    const long gets = file.count(Cameras[0], "get");
    ASSERT_GT(facade.cameraCount(), 0);
    (void)facade.propertyValue(0, FirstProperty);
    (void)facade.propertyValue(0, FirstProperty);
    EXPECT_EQ(file.count(Cameras[0], "get") - gets, 2);
}

} // namespace
