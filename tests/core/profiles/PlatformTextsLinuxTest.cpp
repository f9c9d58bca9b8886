// The texts of a Linux build say what applies on Linux: no Windows, no
// Windows-only tool, the device permissions a camera needs.

#include "profiles/PlatformTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tavelo {
namespace {

using testing::HasSubstr;
using testing::Not;

// Checks the user-visible texts by searching them for fragments: a list of words none of the five
// general texts may hold, then phrases the driver hint and the twin camera tip must hold. The
// functions take no arguments and keep no state between the tests, so the tests can run in any
// order.
TEST(PlatformTextsLinux, SpeakOfLinuxNotOfWindows) {
    for (const std::string text :
         {platformtext::driverHint(), platformtext::exitCodesHeading(), platformtext::twinCamerasTip(),
          platformtext::cameraGoneText(), platformtext::startInTrayHint()}) {
        EXPECT_THAT(text, Not(HasSubstr("Windows"))) << text;
        EXPECT_THAT(text, Not(HasSubstr("NameShift"))) << text;
        EXPECT_THAT(text, Not(HasSubstr("c:\\"))) << text;
        EXPECT_THAT(text, Not(HasSubstr("Klick"))) << text;
        EXPECT_THAT(text, Not(HasSubstr("errorlevel"))) << text;
    }
    EXPECT_FALSE(platformtext::offersRenamingTool());
}

TEST(PlatformTextsLinux, TheDriverHintTellsHowToOpenACamera) {
    const std::string hint = platformtext::driverHint();
    // Only the parts a user acts on are fixed: the group, the rule and the device path. The
    // wording around them is free to change.
    EXPECT_THAT(hint, HasSubstr("'video' group"));
    EXPECT_THAT(hint, HasSubstr("udev rule"));
    EXPECT_THAT(hint, HasSubstr("/dev/video"));
}

TEST(PlatformTextsLinux, TheTipTellsHowTwinCamerasAreToldApart) {
    const std::string tip = platformtext::twinCamerasTip();
    EXPECT_THAT(tip, HasSubstr("Did you know?"));
    EXPECT_THAT(tip, HasSubstr("USB port"));
    // The quotes belong to the searched text, so the label must appear quoted in the tip.
    EXPECT_THAT(tip, HasSubstr("\"Relabel\""));
}

} // namespace
} // namespace tavelo
