#pragma once

#include "camera/HResult.h"

#include <stdexcept>
#include <string>

namespace tavelo {

class CameraStack;

// Base of every error the camera layer raises.
class CameraError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual std::string className() const = 0;
};

// The device layer's own errors: no device selected, device not found,
// interface missing.
class DeviceLayerError : public CameraError {
public:
    using CameraError::CameraError;
    std::string className() const override { return "EFCameraError"; }
};

// A failed driver call: carries the result code and its text.
class DriverCallError : public CameraError {
public:
    DriverCallError(HResult code, const std::string& message) : CameraError(message), m_code(code) {}
    HResult code() const { return m_code; }
    std::string className() const override { return "EOleSysError"; }

private:
    HResult m_code;
};

// The text for a code: the stack's own where it has one, otherwise the
// system's text for well-known codes, otherwise a text naming the code in hex.
std::string resultText(const CameraStack* stack, HResult code);

// Raises DriverCallError for a failed code; success codes (S_FALSE too) pass.
void checkDriverResult(const CameraStack* stack, HResult code);

// Whether an error says the camera itself is gone (unplugged, not found, no
// device selected) rather than that one call was refused.
bool meansCameraGone(const std::exception& error);

} // namespace tavelo
