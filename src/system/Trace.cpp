/*
 * Sends trace lines to the sink that was set, else to standard error, and drops them unless the
 * program arguments ask for tracing.
 */
#include "system/Trace.h"

#include "system/ProgramArgs.h"

#include <cstdio>
#include <string>

namespace tavelo {

namespace {
TraceSink& sink() {
    static TraceSink s;
    return s;
}
} // namespace

bool traceOn() { return firstTwoArgsEqual("-trace"); }

void traceLine(std::string_view line) {
    if (!traceOn())
        return;
    if (sink()) {
        sink()(line);
        return;
    }
    // Line and newline go out in one fwrite call, so they stay together.
    std::string out(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

void setTraceSink(TraceSink s) { sink() = std::move(s); }

} // namespace tavelo
