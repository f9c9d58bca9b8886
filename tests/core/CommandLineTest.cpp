#include "profiles/CommandLine.h"
#include "profiles/PlatformTexts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavelo;
using testing::Contains;
using testing::Not;

namespace {

struct Case {
    std::vector<std::string> args;
    bool doit;
    std::string file;
    bool silent;
    bool help;
};

class CommandLineTable : public testing::TestWithParam<Case> {};

TEST_P(CommandLineTable, RecognisesSwitchesInTheFirstTwoArgumentsOnly) {
    const auto& c = GetParam();
    const auto branch = readCommandLine(c.args);
    EXPECT_EQ(branch.applyFile, c.doit);
    EXPECT_EQ(branch.fileName, c.file);
    EXPECT_EQ(branch.silent, c.silent);
    EXPECT_EQ(branch.help, c.help);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTable,
    testing::Values(Case{{"-silent", "-file:/p/desk.ccs"}, true, "/p/desk.ccs", true, false},
                    Case{{"-file:/p/desk.ccs", "-silent"}, true, "/p/desk.ccs", true, false},
                    Case{{"-silent"}, false, "", true, false},
                    Case{{"-Silent", "-file:/p/desk.ccs"}, true, "/p/desk.ccs", false, false},
                    Case{{"-help", "-file:/p/desk.ccs"}, true, "/p/desk.ccs", false, true},
                    Case{{"-appdata", "-trace", "-silent"}, false, "", false, false},
                    Case{{"-file:"}, true, "", false, false},
                    Case{{"x-file:/p/a.ccs"}, true, ":/p/a.ccs", false, false}, // from the seventh character on
                    Case{{"-file:/a.ccs", "-file:/b.ccs"}, true, "/b.ccs", false, false},
                    Case{{"-file:/my profiles/desk.ccs"}, true, "/my profiles/desk.ccs", false, false},
                    Case{{"--help-me"}, false, "", false, true}, Case{{"-silent2"}, false, "", false, false},
                    Case{{}, false, "", false, false}));

TEST(CommandLine, LogsHelpThenFileThenSilentInOrder) {
    const auto branch = readCommandLine({"-help", "-file:/x.ccs"});
    ASSERT_GE(branch.logLines.size(), 14u);
    EXPECT_EQ(branch.logLines.front(), "-help command found as command line parameter");
    EXPECT_EQ(branch.logLines[2], R"(-file:"c:\users\dauser\dadocuments\myprofile.ccs")");
    EXPECT_EQ(branch.logLines[11], " ");
    EXPECT_EQ(branch.logLines[12], "-file command found as command line parameter");
    EXPECT_EQ(branch.logLines[13], "File=/x.ccs");
    EXPECT_TRUE(branch.showLog);

    const auto silent = readCommandLine({"-file:/x.ccs", "-silent"});
    EXPECT_EQ(silent.logLines.back(), "Silent mode detected");
    EXPECT_THAT(silent.logLines, Not(Contains("Syntax")));
    EXPECT_FALSE(readCommandLine({"-trace"}).showLog);
}

TEST(CommandLine, HelpMemoHasItsEighteenLines) {
    const auto& lines = helpMemoLines();
    ASSERT_EQ(lines.size(), 18u);
    EXPECT_EQ(lines[2], std::string(22, '='));
    EXPECT_EQ(lines[9], std::string(19, '='));
    EXPECT_EQ(lines[4], platformtext::exampleFileArgument());
    EXPECT_EQ(lines[8], platformtext::exitCodesHeading());
    EXPECT_EQ(lines[17], platformtext::driverHint());
}

} // namespace
