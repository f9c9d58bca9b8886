/*
 * Supplies the Windows wording for help texts and reports the display as always reachable.
 */
#include "system/PlatformHelp.h"

namespace tavelo {

const PlatformHelpTexts& platformHelpTexts() {
    // Filled by position: the order must match the members of PlatformHelpTexts.
    static const PlatformHelpTexts texts{
        R"(c:\users\dauser\dadocuments\myprofile.ccs)",
        "the Documents folder",
        "the roaming application-data folder (%APPDATA%)",
        "the debug output",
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
