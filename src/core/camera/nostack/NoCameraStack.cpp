// Platforms without a camera stack of their own yet: no devices.
#include "camera/CameraStack.h"

namespace tavelo {

namespace {
class NoCameraStack final : public CameraStack {
public:
    std::string name() const override { return "none"; }
    HResult enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) override {
        devices.clear();
        return hr::Ok;
    }
};
} // namespace

std::unique_ptr<CameraStack> createPlatformCameraStack() {
    return std::make_unique<NoCameraStack>();
}

bool platformCameraStackChangesThreads() {
    return true;
}

} // namespace tavelo
