// tavelo-remote: asks a running Tavelo, through the keypad file exchange in
// its data folder, for the list of profiles or to apply one. For scripts,
// desktop shortcuts and keypad software.

#include "profiles/AtomicFile.h"
#include "profiles/CommandLine.h"
#include "profiles/DataFolder.h"
#include "remote/ExchangeFile.h"
#include "remote/KeypadExchange.h"
#include "system/PlatformHelp.h"
#include "system/ProgramArgs.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// These values are the process exit status, and helpText() lists the same numbers for scripts, so
// a change here must be made there too.
enum ExitCode {
    kDone = 0,
    kFailed = 1,   // the command or the result could not be written or read
    kUsage = 2,    // wrong arguments
    kNoAnswer = 3, // no Tavelo picked the command up in time
};

// The help text spells this default out as 5; the two must be changed together.
constexpr double kDefaultTimeoutSeconds = 5.0;

// The text is built at run time because the folder names and the path separator differ by
// platform. The raw strings are printed exactly as laid out, indentation included.
std::string helpText() {
    const tavelo::PlatformHelpTexts& platform = tavelo::platformHelpTexts();
    return R"(Usage: tavelo-remote [options] list
  or:  tavelo-remote [options] apply "<camera> - <profile>"

Talks to a running Tavelo through the command file in its data folder.

Commands:
  list       print every profile of every camera, one "<camera> - <profile>"
             per line, cameras in the order of Tavelo's camera list
  apply      make Tavelo apply a profile to its camera (as a hotkey would)

Options:
  -appdata, --appdata   use the data folder Tavelo6 under )" +
           platform.appDataFolder + R"(,
                        for a Tavelo started with -appdata; otherwise the data
                        folder is Tavelo6 in )" +
           platform.documentsFolder + R"(
  --timeout SECONDS     how long to wait for Tavelo to answer (default 5)
  -h, --help            show this text
  --version             print the version and end

Exit codes:
  0  Tavelo carried the command out (for apply: it received it; a camera or
     profile that does not exist is not reported)
  1  the command could not be written, or the list could not be read
  2  wrong arguments
  3  no Tavelo answered within the timeout (is it running, with the same data folder?)

Files:
  )" + platform.dataFolder +
           platform.separator + R"(command.cmf
                        the command written for Tavelo to carry out
  )" + platform.dataFolder +
           platform.separator + R"(queryresult.qrs
                        the list Tavelo answers "list" with

Examples:
  tavelo-remote list    every "<camera> - <profile>" a running Tavelo knows
  tavelo-remote apply "Tavelo Demo PTZ Pro - Evening"
                        apply the profile Evening to that camera
)";
}

// What parseArguments() settled. The command is "list", "apply" or "--version" once parsing
// succeeds without a help request; entry is filled for apply and stays empty otherwise.
struct Options {
    bool appData = false;
    double timeoutSeconds = kDefaultTimeoutSeconds;
    std::string command;
    std::string entry;
};

// Accepts 0 to 3600 seconds, fractions included; nullopt for anything else, which the caller
// reports.
std::optional<double> parseSeconds(const std::string& text) {
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        // stod stops at the first character it cannot use, so "5s" gives 5 with used 1 of 2 and is
        // refused here. Writing !(value >= 0) instead of value < 0 also refuses "nan", for which
        // every comparison is false.
        if (used != text.size() || !(value >= 0) || value > 3600)
            return std::nullopt;
        return value;
    } catch (const std::exception&) {
        // stod throws when the text does not start with a number, as for an empty value, and when
        // the number does not fit a double, such as 1e999.
        return std::nullopt;
    }
}

// nullopt after printing the reason to stderr.
std::optional<Options> parseArguments(const std::vector<std::string>& args, bool& help) {
    Options options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help" || arg == "-help") {
            // Ends parsing at once, so later arguments go unchecked, while an error before this
            // one has already been reported. The returned options have an empty command; main()
            // must look at help first.
            help = true;
            return options;
        }
        if (arg == "--version") {
            // Carried as a command so that main() can answer it before run(), which knows nothing
            // of it.
            options.command = "--version";
            return options;
        }
        if (arg == "-appdata" || arg == "--appdata" || arg == "-zell") {
            options.appData = true;
        } else if (arg == "--timeout" || arg.starts_with("--timeout=")) {
            std::string value;
            if (arg == "--timeout") {
                if (i + 1 >= args.size()) {
                    std::cerr << "tavelo-remote: --timeout needs a number of seconds\n";
                    return std::nullopt;
                }
                // Steps over the value, so that the loop does not take it for a command or an
                // option.
                value = args[++i];
            } else {
                value = arg.substr(std::string("--timeout=").size());
            }
            const auto seconds = parseSeconds(value);
            if (!seconds) {
                std::cerr << "tavelo-remote: --timeout needs a number of seconds from 0 to 3600, not \"" << value
                          << "\"\n";
                return std::nullopt;
            }
            options.timeoutSeconds = *seconds;
        } else if (arg.size() > 1 && arg.front() == '-' && positional.empty()) {
            // Only reached before the first positional argument. After "apply", an unrecognised
            // argument with a leading dash counts as positional, so a camera name may start with
            // one. A lone "-" is positional as well.
            std::cerr << "tavelo-remote: unknown option \"" << arg << "\"\n";
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty()) {
        std::cerr << "tavelo-remote: a command is missing (list or apply); see tavelo-remote --help\n";
        return std::nullopt;
    }
    options.command = positional[0];
    if (options.command == "list" && positional.size() == 1)
        return options;
    if (options.command == "apply" && positional.size() == 2) {
        options.entry = positional[1];
        // Only the separator is looked for. Whether the camera and profile exist is not checked
        // here.
        if (options.entry.find(std::string(tavelo::kEntrySeparator)) == std::string::npos) {
            std::cerr << "tavelo-remote: apply needs \"<camera> - <profile>\" as one argument, not \"" << options.entry
                      << "\"\n";
            return std::nullopt;
        }
        return options;
    }
    if (options.command == "list" || options.command == "apply")
        std::cerr << "tavelo-remote: wrong number of arguments for " << options.command
                  << "; see tavelo-remote --help\n";
    else
        std::cerr << "tavelo-remote: unknown command \"" << options.command << "\"; see tavelo-remote --help\n";
    return std::nullopt;
}

// Waits until the entry at path is no longer the one given (deleted, or
// replaced); false when the deadline passed first.
bool waitUntilGone(const fs::path& path, const tavelo::FileIdentity& identity,
                   std::chrono::steady_clock::time_point deadline) {
    // The identity is compared, not mere existence: another client may put its own command at the
    // same path as soon as this one is gone. Looking before checking the clock gives even a
    // timeout of 0 one look.
    for (;;) {
        if (tavelo::entryIdentity(path) != identity)
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
}

void printNoAnswer(const fs::path& folder, double seconds, bool appData) {
    std::cerr << "tavelo-remote: no Tavelo answered within " << seconds << " s.\n"
              << "Is Tavelo running, and does it use the data folder " << folder.string() << "?"
              << (appData ? "" : " (A Tavelo started with -appdata needs tavelo-remote -appdata.)") << "\n";
}

// A list larger than this is not Tavelo's.
constexpr std::size_t kMaxResultFileSize = 64 * 1024 * 1024;

// Sends one command and waits for it to be taken: create the command file, wait until it
// disappears, then, for list, read and print the result file. Returns an ExitCode.
int run(const Options& options) {
    // Must come before dataFolder(), so that the folder is the one a Tavelo started with -appdata
    // uses.
    if (options.appData)
        tavelo::setProgramArgs(std::vector<std::string>{"-appdata"});
    const fs::path folder = tavelo::dataFolder();
    // One deadline covers both waits: with a timeout of 5 s, 3 s spent behind an earlier command
    // leave 2 s for the answer. The cast is needed because fractional seconds do not convert
    // implicitly to the clock's whole ticks.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(options.timeoutSeconds));
    if (!tavelo::ensureFolder(folder)) {
        std::cerr << "tavelo-remote: cannot create the data folder " << folder.string() << "\n";
        return kFailed;
    }
    const fs::path commandFile = tavelo::commandFilePath(folder);
    const bool list = options.command == "list";
    const fs::path resultFile = tavelo::resultFilePath(folder);
    // The result file is never deleted (another client may be about to read
    // it): a list counts when the file was replaced after this point.
    const std::optional<tavelo::FileIdentity> resultBefore = list ? tavelo::entryIdentity(resultFile) : std::nullopt;
    const std::string command = list ? tavelo::queryCommandText() : tavelo::applyCommandText(options.entry);
    // The command file is created only where none is: a command still
    // waiting there (another client's) is carried out first, and this one
    // waits its turn.
    tavelo::FileIdentity sent;
    // Failed ends the run at once; only an occupied path is tried again, until the deadline. The
    // first attempt is made whatever the timeout.
    for (;;) {
        const tavelo::CreateOutcome created = tavelo::createFileAtomically(commandFile, command, &sent);
        if (created == tavelo::CreateOutcome::Created)
            break;
        if (created == tavelo::CreateOutcome::Failed) {
            std::cerr << "tavelo-remote: " << tavelo::WriteResult::unableToWrite(commandFile).message() << "\n";
            return kFailed;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            std::cerr << "tavelo-remote: an earlier command is still waiting in " << commandFile.string() << "\n";
            printNoAnswer(folder, options.timeoutSeconds, options.appData);
            return kNoAnswer;
        }
        std::this_thread::sleep_for(10ms);
    }
    // Tavelo deletes the command file it carried out, and only that file.
    if (!waitUntilGone(commandFile, sent, deadline)) {
        // Withdraw the command, so that a Tavelo started later does not act on it.
        if (tavelo::entryIdentity(commandFile) == sent) {
            // With an error code, remove() reports a failure without throwing; the run ends with
            // kNoAnswer either way.
            std::error_code ec;
            fs::remove(commandFile, ec);
        }
        printNoAnswer(folder, options.timeoutSeconds, options.appData);
        return kNoAnswer;
    }
    // For apply, the vanished command file is the whole answer, so a profile that does not exist
    // also ends here with 0.
    if (!list)
        return kDone;
    const tavelo::ExchangeFileRead read = tavelo::readExchangeFile(resultFile, kMaxResultFileSize);
    // An unchanged identity means the old list is still there. Without a result file beforehand,
    // any list that can be read counts as new.
    if (read.state != tavelo::ExchangeFileRead::State::Read || (resultBefore && read.identity == *resultBefore)) {
        std::cerr << "tavelo-remote: Tavelo took the command but wrote no list to " << resultFile.string()
                  << " (see Tavelo's log)\n";
        return kFailed;
    }
    const std::string* result = &read.bytes;
    std::string text;
    text.reserve(result->size());
    for (std::size_t i = 0; i < result->size(); ++i) {
        // Drops a carriage return only in front of a line feed: "a\r\nb" becomes "a\nb", while a
        // lone one is kept.
        if ((*result)[i] == '\r' && i + 1 < result->size() && (*result)[i + 1] == '\n')
            continue;
        text.push_back((*result)[i]);
    }
    // Flushed before the stream is tested, so that a write error, such as a full disk, shows in
    // the exit code.
    std::cout << text << std::flush;
    return std::cout ? kDone : kFailed;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = tavelo::mainArguments(argc, argv);
    bool help = false;
    const auto options = parseArguments(args, help);
    if (help) {
        std::cout << helpText();
        return kDone;
    }
    // parseArguments() has already printed the reason.
    if (!options)
        return kUsage;
    if (options->command == "--version") {
        std::cout << tavelo::versionLine("tavelo-remote") << '\n';
        return kDone;
    }
    return run(*options);
}
