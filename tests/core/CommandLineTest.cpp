/*
 * Checks how program arguments become a decision about what to apply, log and show, and that the
 * help texts agree with each other. Long switches are first rewritten to the short ones by
 * switchesInShortForm, and readCommandLine then understands only the short forms. The help exists
 * in three layouts, for the log, the help window and standard output, and all are held against the
 * same list of exit codes.
 */
#include "profiles/CommandLine.h"
#include "profiles/PlatformTexts.h"
#include "system/PlatformHelp.h"
#include "system/ProgramArgs.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace tavelo;
using testing::Contains;
using testing::HasSubstr;
using testing::Not;

namespace {

// Arguments without the program's name, followed by what readCommandLine should make of them.
struct Case {
    std::vector<std::string> args;
    bool doit;
    std::string file;
    bool silent;
    bool help;
};

class CommandLineTable : public testing::TestWithParam<Case> {};

// A third argument is ignored: in "-appdata -trace -silent" the program does not become silent.
TEST_P(CommandLineTable, RecognisesSwitchesInTheFirstTwoArgumentsOnly) {
    const auto& c = GetParam();
    const auto branch = readCommandLine(c.args);
    EXPECT_EQ(branch.applyFile, c.doit);
    EXPECT_EQ(branch.fileName, c.file);
    EXPECT_EQ(branch.silent, c.silent);
    EXPECT_EQ(branch.help, c.help);
}

// "-silent" must match as a whole and in lower case, whereas "-help" and "-file:" are found inside
// an argument as well. The file name is cut at a fixed place, behind the six characters of
// "-file:"; "x-file:/p/a.ccs" therefore keeps its colon and gives ":/p/a.ccs". Of two files the
// last one wins, and an empty name still counts as a request to apply.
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
    const auto& help = commandLineHelpLines();
    // The checks below index into the log, so a shorter one has to end the test here.
    ASSERT_GE(branch.logLines.size(), help.size() + 2);
    EXPECT_EQ(branch.logLines.front(), "-help command found as command line parameter");
    EXPECT_EQ(branch.logLines[1], "Syntax");
    // The help fills the first help.size() entries, the "command found" line included, so the
    // lines about the file start at exactly that index.
    EXPECT_EQ(branch.logLines[help.size() - 1], " ");
    EXPECT_EQ(branch.logLines[help.size()], "-file command found as command line parameter");
    EXPECT_EQ(branch.logLines[help.size() + 1], "File=/x.ccs");
    EXPECT_TRUE(branch.showLog);

    const auto silent = readCommandLine({"-file:/x.ccs", "-silent"});
    EXPECT_EQ(silent.logLines.back(), "Silent mode detected");
    EXPECT_THAT(silent.logLines, Not(Contains("Syntax")));
    // Asking for help shows the log; -trace alone does not.
    EXPECT_FALSE(readCommandLine({"-trace"}).showLog);
}

// The log's help, F1's help and the help on standard output list every switch
// and every exit code of one table, with this platform's example path and one
// version.
TEST(CommandLine, EveryHelpListsEverySwitchAndExitCode) {
    const std::string usage = commandLineUsage();
    std::string logHelp, memo;
    for (const auto& line : commandLineHelpLines())
        logHelp += line + '\n';
    for (const auto& line : helpMemoLines())
        memo += line + '\n';
    // Pointers rather than copies, so that the loop can tell by address which text it holds:
    // standard output has a layout of its own.
    for (const std::string* text : std::vector<const std::string*>{&usage, &logHelp, &memo}) {
        EXPECT_THAT(*text, HasSubstr("-file:\"" + platformHelpTexts().exampleProfile + "\""));
        for (const char* form :
             {"-silent", "--silent", "-help", "--help", "--version", "-trace", "-appdata", "--file=PROFILE"})
            EXPECT_THAT(*text, HasSubstr(form)) << *text;
        // The help on standard output breaks long lines.
        for (const auto& exit : exitCodeHelp()) {
            std::string code = std::to_string(exit.code);
            // Standard output pads the code to four characters, so 16 becomes "16  ". Only the
            // first 20 characters of the explanation are compared there, since the rest may be on
            // the next line.
            code.resize(4, ' ');
            EXPECT_THAT(*text, HasSubstr(text == &usage ? "\n  " + code + exit.text.substr(0, 20)
                                                        : "\n" + std::to_string(exit.code) + " - " + exit.text));
        }
        // A line break followed by an indent becomes one space, so a sentence is found even where
        // the help wraps it: "with", a line break, four spaces and "Tavelo" turn into "with
        // Tavelo".
        std::string flat; // the line breaks and indents of the help as single spaces
        for (const char c : *text)
            if (c == '\n' || c != ' ' || flat.empty() || flat.back() != ' ')
                flat.push_back(c == '\n' ? ' ' : c);
        EXPECT_THAT(flat, HasSubstr("It is not compatible with Tavelo V7 automation"));
        EXPECT_THAT(*text, Not(HasSubstr("V5")));
    }
    std::vector<int> codes;
    for (const auto& exit : exitCodeHelp())
        codes.push_back(exit.code);
    // The order is compared as well as the codes, so a new exit code has to be added here too.
    EXPECT_THAT(codes, testing::ElementsAre(0, 1, 4, 8, 16, exitcode::NoDisplay));
    EXPECT_EQ(versionLine("tavelo"), "tavelo " TAVELO_VERSION);
}

TEST(CommandLine, HelpMemoKeepsItsLayout) {
    const auto& lines = helpMemoLines();
    ASSERT_GE(lines.size(), 18u);
    EXPECT_EQ(lines[1], "Supported command line parameters:");
    EXPECT_EQ(lines[2], std::string(22, '='));
    // The heading is searched for instead of being expected at a fixed line, so switches can be
    // added above it without breaking the test.
    const auto codes = std::find(lines.begin(), lines.end(), platformtext::exitCodesHeading());
    ASSERT_NE(codes, lines.end());
    EXPECT_EQ(*(codes + 1), std::string(19, '='));
    EXPECT_EQ(lines.back(), platformtext::driverHint());
}

// "--silent", "--trace", "--file=P" and "--file P" mean what "-silent",
// "-trace" and "-file:P" mean.
TEST(CommandLine, LongSwitchFormsAreTheShortOnes) {
    using Args = std::vector<std::string>;
    // Each pair holds what is typed and what it means. "--file P" shrinks from two arguments to
    // one, which matters because only the first two are read: "--silent --file P" would otherwise
    // lose its path. A lone "--file" becomes "-file:" with an empty name, and "--Silent" stays as
    // it is because case counts.
    const std::vector<std::pair<Args, Args>> cases = {
        {{"--silent", "--file=/p/desk.ccs"}, {"-silent", "-file:/p/desk.ccs"}},
        {{"--silent", "--file", "/p/my desk.ccs"}, {"-silent", "-file:/p/my desk.ccs"}},
        {{"--file", "/p/desk.ccs", "--silent"}, {"-file:/p/desk.ccs", "-silent"}},
        {{"--trace", "--file="}, {"-trace", "-file:"}},
        {{"--file"}, {"-file:"}},
        {{"-silent", "-file:/p/a.ccs"}, {"-silent", "-file:/p/a.ccs"}},
        {{"--Silent", "--appdata", "--help"}, {"--Silent", "--appdata", "--help"}},
    };
    for (const auto& [given, meant] : cases) {
        EXPECT_EQ(switchesInShortForm(given), meant);
        // Both forms are also read to the end, so the rewritten switches are known to have the
        // same effect and not just the same spelling.
        const auto branch = readCommandLine(switchesInShortForm(given));
        const auto expected = readCommandLine(meant);
        EXPECT_EQ(branch.silent, expected.silent);
        EXPECT_EQ(branch.fileName, expected.fileName);
    }
}

} // namespace
