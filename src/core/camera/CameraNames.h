#pragma once

// The names a camera goes by. Its name (the device's friendly name) is what
// profiles, hotkeys, autoload and the keypad exchange use; the camera list
// shows a label that tells cameras of one model apart.

#include "camera/DeviceLayer.h"

#include <string>
#include <vector>

namespace tavelo {

// The name shown for a camera and kept for it when the device reports none:
// its description, else "Unnamed camera".
std::string nameForNamelessCamera(const CaptureDeviceInfo& device);

// The camera list's label of each camera: its name, and for the second and
// later cameras of one name "<name> (2)", "<name> (3)" ... in list order.
std::vector<std::string> cameraListLabels(const std::vector<std::string>& names);

} // namespace tavelo
