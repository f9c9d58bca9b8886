// Trace lines on Windows: standard error (seen when started from a console or
// a script) and the debugger output (seen in a debugger or a viewer of debug
// output), one record per line.
#include "system/TraceOutput.h"

#include "system/win/WideString.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace tavelo {

void writeTraceOutput(std::string_view line) {
    std::string out(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
    std::fflush(stderr);
    ::OutputDebugStringW(win::toWide(out).c_str());
}

} // namespace tavelo
