#pragma once

namespace tavelo {

// Connects the camera facade to Qt's event loop: its "let pending messages
// run" becomes QCoreApplication::processEvents, and its waits keep the window
// painting.
class CameraControl;

void installFacadeHooks(CameraControl& facade);

} // namespace tavelo
