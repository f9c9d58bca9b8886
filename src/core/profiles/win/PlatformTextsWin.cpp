// The texts of a Windows desktop.

#include "profiles/PlatformTexts.h"

namespace tavelo::platformtext {

// Returns a string literal, valid for the whole run and not to be freed. The pieces are joined as
// they stand, so the space at each join belongs to the text.
const char* driverHint() {
    return "Hint: Some driver implementations are a disgrace to our guild. Written rather carelessly some of them "
           "would still set camera values automatically although you have set all AUTO off. Also, sometimes when "
           "such a  driver is queried as to whether a certain function is auto-capable it shall confirm, only to "
           "produce an error when then commanding the driver to actually turn AUTO on or off. Tavelo handles such "
           "errors but other  than that there is not much it can do about it. My general experience is that it "
           "helps to get rid of any extra camera software and only work with the drivers that come with Windows.";
}

// "errorlevel" is the Windows command prompt's name for the exit code of the last program.
const char* exitCodesHeading() {
    return "Return codes (aka errorlevels):";
}

// Sends the user to the renaming tool, which fits only while offersRenamingTool() answers true.
const char* twinCamerasTip() {
    return "Did you know? If you have 2 cameras of the same type and making, you can use NameShift to give them "
           "different names - and of course you can rename any other to your liking";
}

// Goes with twinCamerasTip(), which names the tool.
bool offersRenamingTool() {
    return true;
}

// Describes the Refresh button by its label and position, so it depends on the window's layout.
const char* cameraGoneText() {
    return "The camera you're trying to reach is no longer available. Klick the Refresh button above to continue.";
}

const char* startInTrayHint() {
    return "At next start Tavelo will go directly to the system tray (aka task notification area on the lower "
           "right of your screen)";
}

} // namespace tavelo::platformtext
