#pragma once

// What the help texts and the display check say and do on this platform (one
// implementation per platform, chosen by the build).

#include <string>

namespace tavelo {

// The texts the help of the programs shows where the platform differs.
struct PlatformHelpTexts {
    std::string exampleProfile;  // a profile file as a user would name it
    std::string documentsFolder; // where the data folder is by default
    std::string appDataFolder;   // where "-appdata" puts it
    std::string traceOutput;     // where "-trace" lines go
    std::string dataFolder;      // the data folder as a user finds it, without a trailing separator
    char separator;              // between the folders of a path
    std::string autostartEntry;  // what "start at login" writes
    std::string cameraDevices;   // what the camera list is read from
};
const PlatformHelpTexts& platformHelpTexts();

// Whether the window can reach a display. Answers true where the platform
// always has one, and where the UI toolkit was told to use a platform that
// needs none (QT_QPA_PLATFORM other than xcb or wayland).
bool displayReachable();

// What is missing when displayReachable() is false, for the one line the
// program prints then.
std::string missingDisplayText();

} // namespace tavelo
