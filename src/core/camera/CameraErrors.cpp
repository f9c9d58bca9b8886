/*
 * Turns driver result codes into message text and exceptions, and sorts caught errors into camera
 * gone or not. checkDriverResult throws with the text resultText finds, and meansCameraGone later
 * reads the code back from that exception.
 */
#include "camera/CameraErrors.h"

#include "camera/CameraStack.h"

#include <cstdio>

namespace tavelo {

namespace {
// Null for an unlisted code sends resultText on to its hex text.
const char* systemText(HResult code) {
    switch (code) {
    case hr::NotImpl:
        return "Not implemented";
    case hr::NoInterface:
        return "No such interface supported";
    case hr::Fail:
        return "Unspecified error";
    case hr::AccessDenied:
        return "Access is denied.";
    case hr::GenFailure:
        return "A device attached to the system is not functioning.";
    case hr::InvalidArg:
        return "The parameter is incorrect.";
    case hr::Busy:
        return "The requested resource is in use.";
    case hr::DeviceNotConnected:
        return "The device is not connected.";
    case hr::PropIdUnsupported:
        return "Element not found.";
    case hr::PropSetUnsupported:
        return "The property set specified does not exist on the object.";
    default:
        return nullptr;
    }
}
} // namespace

std::string resultText(const CameraStack* stack, HResult code) {
    if (stack) {
        // An empty text from the stack counts as none, so the lookup goes on.
        if (auto text = stack->errorText(code); text && !text->empty())
            return *text;
    }
    if (const char* text = systemText(code))
        return text;
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "Error 0x%08X", static_cast<unsigned>(code));
    return buffer;
}

void checkDriverResult(const CameraStack* stack, HResult code) {
    if (hr::failed(code))
        throw DriverCallError(code, resultText(stack, code));
}

bool meansCameraGone(const std::exception& error) {
    // A driver error means gone only with DeviceNotConnected; AccessDenied or Busy gives false, as
    // does an exception from outside the camera layer.
    if (const auto* driver = dynamic_cast<const DriverCallError*>(&error))
        return driver->code() == hr::DeviceNotConnected;
    return dynamic_cast<const DeviceLayerError*>(&error) != nullptr;
}

} // namespace tavelo
