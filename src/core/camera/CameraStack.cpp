/*
 * Holds the behaviour a stack or filter gets when it overrides nothing, the one property page host
 * of the process, and the choice between simulated and platform stack.
 */
#include "camera/CameraStack.h"

#include "camera/sim/SimCameraStack.h"

#include <cstdlib>

namespace tavelo {

std::string_view interfaceName(PropertyInterface which) {
    return which == PropertyInterface::VideoProcAmp ? "IAMVideoProcAmp" : "IAMCameraControl";
}

namespace {
// The static is built on first use, so setter and getter share one host whichever runs first; it
// starts out empty.
PropertyPageHost& hostStorage() {
    static PropertyPageHost host;
    return host;
}
} // namespace

void setPropertyPageHost(PropertyPageHost host) {
    hostStorage() = std::move(host);
}

const PropertyPageHost& propertyPageHost() {
    return hostStorage();
}

HResult CaptureFilter::showPropertyPages(const std::string& caption) {
    const auto& host = propertyPageHost();
    return host ? host(*this, caption) : hr::NotImpl;
}

HResult CaptureFilter::listControls(std::vector<DeviceControl>& controls) {
    controls.clear();
    return hr::NotImpl;
}

HResult CaptureFilter::setControl(std::uint32_t, std::int64_t) {
    return hr::NotImpl;
}

// Searches a fresh listing, so a filter that keeps the default listControls answers NotImpl here
// too. On failure value stays untouched, and an id not in the list gives PropIdUnsupported.
HResult CaptureFilter::getControl(std::uint32_t id, std::int64_t& value) {
    std::vector<DeviceControl> controls;
    if (const HResult result = listControls(controls); hr::failed(result))
        return result;
    for (const DeviceControl& control : controls)
        if (control.id == id) {
            value = control.value;
            return hr::Ok;
        }
    return hr::PropIdUnsupported;
}

bool CameraStack::acceptsDevicePath(std::string_view path) const {
    return path.find("usb") != std::string_view::npos || path.find("display#int") != std::string_view::npos;
}

std::optional<std::string> CameraStack::errorText(HResult) const {
    return std::nullopt;
}

std::unique_ptr<CameraStack> createCameraStack() {
    // A variable that is set but empty counts as unset and leads to the platform stack.
    if (const char* file = std::getenv("TAVELO_SIM_CAMERAS"); file && *file)
        return std::make_unique<SimCameraStack>(file);
    return createPlatformCameraStack();
}

} // namespace tavelo
