#pragma once

// The command-line switches that a start-up pass acts on. Only the first two
// arguments count; every test is case-sensitive.

#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// Exit codes of silent mode.
namespace exitcode {
inline constexpr int Applied = 0;
inline constexpr int AppliedWithErrors = 1; // a driver refused some setting
inline constexpr int NoMatchingCamera = 4;
inline constexpr int NoIdentityKeys = 8;
inline constexpr int FileNotFound = 16;
// Not a script's outcome: the window was asked for and no display can be
// reached (the value of EX_UNAVAILABLE).
inline constexpr int NoDisplay = 69;
} // namespace exitcode

struct CommandLineRequest {
    bool help = false;      // some argument contains "-help"
    bool applyFile = false; // a profile file is to be applied
    std::string fileName;   // text after "-file:"
    bool silent = false;    // some argument equals "-silent"
    // What the branch writes into the log, in order.
    std::vector<std::string> logLines;
    // Whether the branch shows the log panel.
    bool showLog = false;
};

// Reads the switches from the program arguments (program name excluded).
CommandLineRequest readCommandLine(const std::vector<std::string>& args);

// The help of "-help" as the log shows it, its first line naming the switch.
const std::vector<std::string>& commandLineHelpLines();

// One switch of the program as its help shows it.
struct SwitchHelp {
    std::string forms; // every way to write it, e.g. "-silent, --silent"
    std::string text;  // what it does
};
// One exit code and its meaning.
struct ExitCodeHelp {
    int code;
    std::string text;
};
// Every switch and every exit code, in the order the help lists them. The
// help on standard output, the log's help, F1's help and the manual page
// are made from these.
const std::vector<SwitchHelp>& switchHelp();
const std::vector<ExitCodeHelp>& exitCodeHelp();

// What "--help" and "-help" print on standard output.
std::string commandLineUsage();
// What "--version" prints: "tavelo <version>".
std::string versionLine(std::string_view program);

// The 18 lines that F1 appends to the log, unchanged and without time stamps.
const std::vector<std::string>& helpMemoLines();

} // namespace tavelo
