/*
 * Supplies the Windows paths and phrases for the help texts, and fixed answers about the display.
 */
#include "system/PlatformHelp.h"

namespace tavelo {

const PlatformHelpTexts& platformHelpTexts() {
    // The values are matched by position, so their order must follow PlatformHelpTexts; one
    // inserted in the middle shifts those after it.
    static const PlatformHelpTexts texts{
        R"(c:\users\dauser\dadocuments\myprofile.ccs)",
        "the Documents folder",
        "the roaming application-data folder (%APPDATA%)",
        "the debug output",
        R"(%USERPROFILE%\Documents\Tavelo6)",
        '\\',
        R"(the value "Tavelo" of HKCU\Software\Microsoft\Windows\CurrentVersion\Run)",
        "the video capture devices",
    };
    return texts;
}

// A desktop session always has its display.
bool displayReachable() {
    return true;
}

std::string missingDisplayText() {
    return "no display";
}

} // namespace tavelo
