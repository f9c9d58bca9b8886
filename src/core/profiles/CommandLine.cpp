/*
 * Turns the first two program arguments into a request for the start-up pass and builds the help
 * texts from two shared tables. switchHelp() and exitCodeHelp() hold the wording; the log's help,
 * the F1 help and the usage text lay it out in their own forms, so a row added to a table shows up
 * in all three. readCommandLine() only fills a CommandLineRequest with flags, a file name and log
 * lines, and leaves acting on them to its caller. The tables and the log texts are built at first
 * use and kept for the rest of the run.
 */
#include "profiles/CommandLine.h"

#include "profiles/PlatformTexts.h"
#include "system/PlatformHelp.h"

#include <algorithm>

namespace tavelo {

namespace {
bool contains(const std::string& text, std::string_view word) {
    return text.find(word) != std::string::npos;
}

std::vector<std::string> firstTwo(const std::vector<std::string>& args) {
    return {args.begin(), args.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(args.size(), 2))};
}

// The major version, as "It is not compatible with Tavelo V7 automation" names it.
std::string majorVersion() {
    // Up to the first dot, so "7.2.1" gives "7"; without a dot find() returns npos and the whole
    // text is kept.
    const std::string version = TAVELO_VERSION;
    return version.substr(0, version.find('.'));
}

std::string exampleFileSwitch() {
    return "-file:\"" + platformHelpTexts().exampleProfile + "\"";
}

// "<code> - <text>" as the log's help lists the exit codes.
std::vector<std::string> exitCodeLines() {
    std::vector<std::string> lines;
    for (const auto& exit : exitCodeHelp())
        lines.push_back(std::to_string(exit.code) + " - " + exit.text);
    return lines;
}

// The switches as the log's help lists them: each form of the help's table,
// "-file:" with its example.
std::vector<std::string> switchLines() {
    std::vector<std::string> lines = {exampleFileSwitch()};
    for (const auto& option : switchHelp())
        lines.push_back(option.forms + " - " + option.text);
    return lines;
}

const std::vector<std::string>& helpLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all = {"-help command found as command line parameter", "Syntax"};
        for (auto& line : switchLines())
            all.push_back(std::move(line));
        all.emplace_back(" ");
        // The exit codes' heading of the F1 help, without its colon.
        std::string heading = platformtext::exitCodesHeading();
        if (!heading.empty() && heading.back() == ':')
            heading.pop_back();
        all.push_back(std::move(heading));
        for (auto& line : exitCodeLines())
            all.push_back(std::move(line));
        all.emplace_back(" ");
        return all;
    }();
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
        // A substring test, so "--help" matches too. The break keeps the help from being logged
        // twice when both arguments ask for it.
        if (contains(arg, "-help")) {
            branch.help = true;
            branch.applyFile = false;
            branch.logLines.insert(branch.logLines.end(), helpLines().begin(), helpLines().end());
            branch.showLog = true;
            break;
        }
    }
    // Runs after the help pass and can set applyFile again: "-help" together with "-file:desk.ccs"
    // yields both help and applyFile, with the help lines logged first.
    for (const auto& arg : args) {
        if (!contains(arg, "-file:"))
            continue;
        branch.logLines.emplace_back("-file command found as command line parameter");
        // An empty name still counts as a request: "-file:" alone sets applyFile with an empty
        // fileName, while "-file:desk.ccs" gives "desk.ccs". With two such arguments the name from
        // the second one stays.
        branch.applyFile = true;
        // Everything after the first six characters, wherever "-file:" stood.
        branch.fileName = arg.size() > 6 ? arg.substr(6) : std::string();
        branch.logLines.push_back("File=" + branch.fileName);
        branch.showLog = true;
    }
    for (const auto& arg : args) {
        // Unlike the two tests above, this one compares the whole argument; one that merely
        // contains "-silent" doesn't count.
        if (arg == "-silent") {
            branch.logLines.emplace_back("Silent mode detected");
            branch.silent = true;
            branch.showLog = true;
            break;
        }
    }
    return branch;
}

const std::vector<SwitchHelp>& switchHelp() {
    static const std::vector<SwitchHelp> table = [] {
        const PlatformHelpTexts& platform = platformHelpTexts();
        return std::vector<SwitchHelp>{
            {"-file:PROFILE, --file=PROFILE, --file PROFILE",
             "apply the profile file PROFILE to the camera it was saved for (a name without a folder is "
             "taken from the current folder)"},
            {"-silent, --silent",
             "show no window and end when the file is applied; the exit code tells the outcome, messages go "
             "to standard error, and no display is needed"},
            {"-help", "print this text and write it into the window's log; the window opens as usual"},
            {"--help", "print this text and end"},
            {"--version", "print the version and end"},
            {"-trace, --trace", "write trace lines to " + platform.traceOutput},
            {"-appdata", "keep profiles and settings in Tavelo6 under " + platform.appDataFolder +
                             " instead of under " + platform.documentsFolder},
        };
    }();
    return table;
}

const std::vector<ExitCodeHelp>& exitCodeHelp() {
    // The codes come from the exitcode constants, so the help can't drift from the values. The
    // rows stand in ascending order, and the help texts keep that order.
    static const std::vector<ExitCodeHelp> table = {
        {exitcode::Applied, "File processed successfully"},
        {exitcode::AppliedWithErrors,
         "File processed, but the camera refused some settings (each one is named on standard error)"},
        {exitcode::NoMatchingCamera, "No camera found that matches file data (name or id)"},
        {exitcode::NoIdentityKeys, "This profile has no cam name or ID stored. It is not compatible with Tavelo V" +
                                       majorVersion() + " automation - save new settings first"},
        {exitcode::FileNotFound, "File specified as command line parameter could not be found"},
        {exitcode::NoDisplay, "No display could be reached for the window (a -silent -file: run needs none)"},
    };
    return table;
}

namespace {
// text broken into lines of at most width characters after indent spaces.
std::string wrapped(const std::string& text, std::size_t indent, std::size_t width = 79) {
    std::string out;
    // Counts the indent too, so width is the whole line: with an indent of 24, a line holds up to
    // 55 characters of text. 0 means that no line is open yet.
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        // The last word has no space after it and ends with the text; start then becomes
        // text.size() + 1, which ends the loop.
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        // The 1 stands for the space before the word: a line at 70 takes a word of 8 (70 + 1 + 8 =
        // 79) but not one of 9. A word longer than the room isn't split and stands alone on its
        // line.
        if (lineLength > 0 && lineLength + 1 + word.size() > width) {
            out += '\n';
            lineLength = 0;
        }
        if (lineLength == 0) {
            out += std::string(indent, ' ');
            lineLength = indent;
        } else {
            out += ' ';
            ++lineLength;
        }
        out += word;
        lineLength += word.size();
        start = end + 1;
    }
    return out + '\n';
}

// One entry of a help list: the tag at two spaces, its text at column,
// beside a tag that leaves room and under a longer one.
std::string helpEntry(const std::string& tag, const std::string& description, std::size_t column = 24) {
    // Wrapped with the full indent first; a tag that fits then takes the place of as many leading
    // spaces, which keeps the text of the first line at column.
    const std::string text = wrapped(description, column);
    const std::string indentedTag = "  " + tag;
    // At least two spaces stay between tag and text: "  -silent, --silent" has 19 characters, and
    // 19 + 2 fits into 24, so the text starts beside it. The long "-file:" forms get a line of
    // their own.
    if (indentedTag.size() + 2 <= column)
        return indentedTag + text.substr(indentedTag.size());
    return indentedTag + "\n" + text;
}
} // namespace

std::string commandLineUsage() {
    const PlatformHelpTexts& platform = platformHelpTexts();
    const std::string folder = platform.dataFolder + platform.separator;
    std::string text = "Usage: tavelo [SWITCH]...\n"
                       "Shows and changes the settings of the cameras, keeps them as profiles and applies\n"
                       "them: at start-up, when a camera is plugged in, by hotkey and from scripts.\n"
                       "\n"
                       "Only the first two arguments are looked at, and letter case matters.\n"
                       "\n"
                       "Options:\n";
    for (const auto& option : switchHelp())
        text += helpEntry(option.forms, option.text);
    text += "\nExit status:\n";
    // Column 6 is just enough for codes of two digits: "  16" has 4 characters, and 4 + 2 = 6.
    for (const auto& exit : exitCodeHelp())
        text += helpEntry(std::to_string(exit.code), exit.text, 6);
    text += wrapped("Codes 1, 4, 8 and 16 come with -silent only; without it the program ends with 0 when it is "
                    "closed.",
                    2);
    text += "\nFiles:\n";
    text += helpEntry(folder + "Tavelo.ini",
                      "the settings: options, window, autoload profiles, hotkeys (a -silent run only reads it)");
    text += helpEntry(folder + "CAMERA" + platform.separator + "PROFILE.ccs",
                      "the profiles of each camera, CAMERA being the camera's name with letters, digits and _ only");
    text += helpEntry(folder + "command.cmf", "the command file of the keypad exchange (tavelo-remote)");
    text += helpEntry(folder + "queryresult.qrs", "the answer of the keypad exchange to a list command");
    text += helpEntry(platform.autostartEntry, "written when the options say to start at login");
    text += wrapped("With -appdata the data folder is Tavelo6 under " + platform.appDataFolder + ".", 2);
    text += "\nExamples:\n";
    text += helpEntry("tavelo -silent " + exampleFileSwitch(),
                      "apply a profile from a script and read the outcome from the exit code");
    text += helpEntry("tavelo --silent --file desk.ccs", "the same for desk.ccs in the current folder");
    text += helpEntry("tavelo -appdata", "open the window with the data folder under " + platform.appDataFolder);
    return text;
}

std::string versionLine(std::string_view program) {
    // The space and TAVELO_VERSION are joined as adjacent literals, so the macro has to be a
    // string literal.
    return std::string(program) + " " TAVELO_VERSION;
}

const std::vector<std::string>& helpMemoLines() {
    // The same switch and exit code lines as in the log's help, in another frame: underlined
    // headings and blank lines, with the driver hint at the end. The exit codes' heading is used
    // as it comes, without trimming a colon.
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> all = {"", "Supported command line parameters:", std::string(22, '='), ""};
        for (auto& line : switchLines())
            all.push_back(std::move(line));
        all.insert(all.end(), {"", platformtext::exitCodesHeading(), std::string(19, '='), ""});
        for (auto& line : exitCodeLines())
            all.push_back(std::move(line));
        all.insert(all.end(), {"", "", platformtext::driverHint()});
        return all;
    }();
    return lines;
}

} // namespace tavelo
