#pragma once

// The V4L2 stack over fake cameras, reached through the facade as the rest
// of the program reaches it.

#include "FakeV4l2.h"

#include "camera/CameraControl.h"
#include "camera/v4l2/V4l2CameraStack.h"

#include <memory>

namespace tavelo::test {

struct V4l2Rig {
    std::shared_ptr<FakeNodeSource> source = std::make_shared<FakeNodeSource>();
    CameraControl facade{[this] { return std::make_unique<V4l2CameraStack>(source); }};

    V4l2Rig() {
        facade.setSleepHook([](std::chrono::milliseconds) {});
    }

    std::shared_ptr<FakeCamera> add(std::shared_ptr<FakeCamera> camera) {
        source->cameras.push_back(camera);
        return camera;
    }
    // Lists the cameras; the number of them.
    int init() {
        facade.initCameraList();
        return facade.cameraCount();
    }
};

} // namespace tavelo::test
