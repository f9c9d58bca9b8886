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

// The 18 lines that F1 appends to the log, unchanged and without time stamps.
const std::vector<std::string>& helpMemoLines();

} // namespace tavelo
