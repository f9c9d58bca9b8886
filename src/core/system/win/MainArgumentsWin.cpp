// main's arguments on Windows, read from the wide command line and split by
// the shell's rules (quotes, backslashes), so that a camera or profile name
// outside the ANSI code page arrives intact.
#include "system/ProgramArgs.h"
#include "system/win/WideString.h"

#include <windows.h>

#include <shellapi.h>

namespace tavelo {

std::vector<std::string> mainArguments(int argc, const char* const* argv) {
    int count = 0;
    LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (!wide) {
        // Out of memory: the narrow arguments are better than none.
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i)
            args.emplace_back(argv[i]);
        return args;
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i)
        args.push_back(win::toUtf8(wide[i]));
    ::LocalFree(wide);
    return args;
}

} // namespace tavelo
