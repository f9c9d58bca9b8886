// main's arguments on POSIX systems: argv holds them as the caller gave them
// (UTF-8 on every desktop this program supports).
#include "system/ProgramArgs.h"

namespace tavelo {

std::vector<std::string> mainArguments(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return args;
}

} // namespace tavelo
