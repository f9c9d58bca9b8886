#pragma once

// The simulated camera stack: cameras described by one JSON file that tests,
// demos and benchmarks share with the program (see docs/sim-cameras.md).

#include "camera/CameraStack.h"

#include <memory>
#include <string>

namespace tavelo {

class SimCameraStack : public CameraStack {
public:
    explicit SimCameraStack(std::string file);
    ~SimCameraStack() override;

    std::string name() const override { return "simulated"; }
    HResult enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) override;
    // The test picture (SimPicture.h), drawn from each camera's values.
    bool streamsPictures() const override { return true; }

    struct State; // shared with the monikers and bound devices it hands out

private:
    std::shared_ptr<State> m_state;
};

} // namespace tavelo
