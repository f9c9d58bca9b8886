#pragma once

// The Linux camera stack: V4L2 capture nodes that offer camera controls.

#include "camera/CameraStack.h"
#include "camera/v4l2/V4l2NodeSource.h"

#include <memory>

namespace tavelo {

class V4l2CameraStack final : public CameraStack {
public:
    explicit V4l2CameraStack(std::shared_ptr<V4l2NodeSource> source);

    std::string name() const override { return "V4L2"; }
    HResult enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) override;
    // USB and integrated cameras; virtual ones (loopback relays) stay out.
    bool acceptsDevicePath(std::string_view path) const override;
    std::optional<std::string> errorText(HResult code) const override;
    ExposureUnit exposureUnit() const override { return ExposureUnit::HundredMicroseconds; }
    // The live picture, on a handle of its own per stream.
    bool streamsPictures() const override { return true; }

    // Device paths of virtual nodes begin with this.
    static constexpr std::string_view VirtualPrefix = "virtual-";

private:
    std::shared_ptr<V4l2NodeSource> m_source;
};

} // namespace tavelo
