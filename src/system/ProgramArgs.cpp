/*
 * Keeps one process-wide list of arguments, empty until a setter runs and replaced as a whole by
 * each one.
 */
#include "system/ProgramArgs.h"

namespace tavelo {

namespace {
// Built on first use, so the order in which source files initialise does not matter.
std::vector<std::string>& storage() {
    static std::vector<std::string> args;
    return args;
}
} // namespace

void setProgramArgs(std::vector<std::string> args) {
    storage() = std::move(args);
}

void setProgramArgs(int argc, const char* const* argv) {
    setProgramArgs(mainArguments(argc, argv));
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
