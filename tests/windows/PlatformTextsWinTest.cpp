// A Windows build keeps the texts as they always were.

#include "profiles/PlatformTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace tavelo {
namespace {

using testing::HasSubstr;

TEST(PlatformTextsWin, KeepTheirWindowsWording) {
    const std::string hint = platformtext::driverHint();
    // The doubled spaces here and in the next check belong to the expected text; tidying them on
    // one side only breaks the match.
    EXPECT_THAT(hint, HasSubstr("such a  driver"));
    EXPECT_THAT(hint, HasSubstr("other  than"));
    EXPECT_THAT(hint, HasSubstr("the drivers that come with Windows."));
    // Compares characters, not pointers, and the whole heading, where the neighbouring checks
    // accept a substring.
    EXPECT_STREQ(platformtext::exitCodesHeading(), "Return codes (aka errorlevels):");
    EXPECT_THAT(platformtext::twinCamerasTip(), HasSubstr("you can use NameShift"));
    EXPECT_TRUE(platformtext::offersRenamingTool());
    EXPECT_THAT(platformtext::cameraGoneText(), HasSubstr("Klick the Refresh button above"));
}

} // namespace
} // namespace tavelo
