// The texts of a Linux desktop: V4L2 drivers from the kernel, device nodes
// with permissions, cameras told apart by their USB port.

#include "profiles/PlatformTexts.h"

namespace tavelo::platformtext {

// Returns a string literal, so the pointer stays valid for the whole run and must not be freed.
// The adjacent pieces are joined without a separator, so each one has to carry its own space at
// the join.
const char* driverHint() {
    return "Hint: Some camera drivers set values automatically although you have set all AUTO off, or report a "
           "setting as auto-capable and then refuse to switch its AUTO on or off. Tavelo handles such errors but "
           "there is not much more it can do about it. On Linux every program reaches the camera through the "
           "kernel's driver (uvcvideo for USB webcams), so close other camera software that keeps changing the "
           "settings. A camera that cannot be opened needs read and write access to its /dev/video node: add your "
           "user to the 'video' group (sudo usermod -aG video $USER, then log out and in again) or let a udev rule "
           "grant it (desktop sessions do so for the logged-in user with udev's uaccess tag); see \"Cameras on "
           "Linux\" in Tavelo's documentation.";
}

const char* exitCodesHeading() {
    return "Return codes (exit status, $? in the shell):";
}

// Points to "Relabel" rather than to a separate renaming tool, in keeping with
// offersRenamingTool() answering false here.
const char* twinCamerasTip() {
    return "Did you know? Tavelo tells 2 cameras of the same type and making apart by the USB port they are "
           "plugged into: plug each into the same port every time. And you can give any setting your own name: "
           "right-click its label and choose \"Relabel\".";
}

// twinCamerasTip() names no such tool on this platform; the two have to change together.
bool offersRenamingTool() {
    return false;
}

// Refers to the Refresh button by its label and its place above the message, so the wording
// depends on the window's layout.
const char* cameraGoneText() {
    return "The camera you're trying to reach is no longer available. Click the Refresh button above to continue.";
}

// Names no screen corner, since desktops put their panels in different places.
const char* startInTrayHint() {
    return "At next start Tavelo will go directly to the system tray (the notification area of your desktop's "
           "panel)";
}

} // namespace tavelo::platformtext
