#include "system/ProgramArgs.h"

namespace tavelo {

namespace {
std::vector<std::string>& storage() {
    static std::vector<std::string> args;
    return args;
}
} // namespace

void setProgramArgs(std::vector<std::string> args) {
    storage() = std::move(args);
}

void setProgramArgs(int argc, const char* const* argv) {
    setProgramArgs(switchesInShortForm(mainArguments(argc, argv)));
}

std::vector<std::string> switchesInShortForm(const std::vector<std::string>& args) {
    static constexpr std::string_view kFileEquals = "--file=";
    std::vector<std::string> out;
    out.reserve(args.size());
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--silent" || arg == "--trace")
            out.push_back(arg.substr(1));
        else if (arg.starts_with(kFileEquals))
            out.push_back("-file:" + arg.substr(kFileEquals.size()));
        else if (arg == "--file")
            // With nothing after it the name is empty: a file that does not exist.
            out.push_back("-file:" + (i + 1 < args.size() ? args[++i] : std::string()));
        else
            out.push_back(arg);
    }
    return out;
}

const std::vector<std::string>& programArgs() {
    return storage();
}

bool firstTwoArgsEqual(std::string_view word) {
    const auto& args = storage();
    for (std::size_t i = 0; i < args.size() && i < 2; ++i)
        if (args[i] == word)
            return true;
    return false;
}

} // namespace tavelo
