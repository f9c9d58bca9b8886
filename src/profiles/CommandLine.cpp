#include "profiles/CommandLine.h"

#include "profiles/PlatformTexts.h"

namespace tavelo {

namespace {
bool contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

// The minimum keeps the end iterator inside the list when fewer than two arguments were given. A
// third argument has no effect: after "-silent" and "-file:a.ccs", a "-help" is not seen.
std::vector<std::string> firstTwo(const std::vector<std::string>& args) {
    return {args.begin(), args.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(args.size(), 2))};
}

const std::vector<std::string>& helpLines() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // The log text and the memo text in helpMemoLines() are separate lists, and a change to the
    // options or return codes has to be made in both.
    static const std::vector<std::string> lines = {
        "-help command found as command line parameter",
        "Syntax",
        R"(-file:"c:\users\dauser\dadocuments\myprofile.ccs")",
        "-silent",
        "-help",
        " ",
        "Return codes (aka errorlevels)",
        "0 - File processed successfully",
        "4 - No camera found that matches file data (name or id)",
        "8 - This profile has no cam name or ID stored. It is not compatible with Tavelo V7 automation - save new "
        "settings first",
        "16 - File specified as command line parameter could not be found",
        " ",
    };
    return lines;
}
} // namespace

const std::vector<std::string>& commandLineHelpLines() {
    return helpLines();
}

CommandLineRequest readCommandLine(const std::vector<std::string>& allArgs) {
    const auto args = firstTwo(allArgs);
    CommandLineRequest branch;

    for (const auto& arg : args) {
        // The word may stand anywhere in the argument, so "--help" counts too. The loop stops at
        // the first match, which keeps the help text from being logged twice.
        if (contains(arg, "-help")) {
            branch.help = true;
            branch.applyFile = false;
            branch.logLines.insert(branch.logLines.end(), helpLines().begin(), helpLines().end());
            branch.showLog = true;
            break;
        }
    }
    // There is no break here: with two "-file:" arguments both are logged and the second one's
    // name is kept.
    for (const auto& arg : args) {
        if (!contains(arg, "-file:"))
            continue;
        branch.logLines.emplace_back("-file command found as command line parameter");
        branch.applyFile = true;
        // Everything after the first six characters, wherever "-file:" stood.
        branch.fileName = arg.size() > 6 ? arg.substr(6) : std::string();
        branch.logLines.push_back("File=" + branch.fileName);
        branch.showLog = true;
    }
    for (const auto& arg : args) {
        // Unlike the other two, this option must match the whole argument: "-silent1" is ignored.
        if (arg == "-silent") {
            branch.logLines.emplace_back("Silent mode detected");
            branch.silent = true;
            branch.showLog = true;
            break;
        }
    }
    return branch;
}

const std::vector<std::string>& helpMemoLines() {
    static const std::vector<std::string> lines = {
        "",
        "Supported command line parameters:",
        "======================",
        "",
        platformtext::exampleFileArgument(),
        "-silent",
        "-help",
        "",
        platformtext::exitCodesHeading(),
        "===================",
        "",
        "0 - File processed successfully",
        "4 - No camera found that matches file data (name or id)",
        "8 - This profile has no cam name or ID stored. It is not compatible with Tavelo V5 automation - save new "
        "settings first",
        "16 - File specified as command line parameter could not be found",
        "",
        "",
        platformtext::driverHint(),
    };
    return lines;
}

} // namespace tavelo
