#include "system/Trace.h"

#include "system/ProgramArgs.h"
#include "system/TraceOutput.h"

namespace tavelo {

namespace {
TraceSink& sink() {
    static TraceSink s;
    return s;
}
} // namespace

bool traceOn() {
    return firstTwoArgsEqual("-trace");
}

void traceLine(std::string_view line) {
    if (!traceOn())
        return;
    if (sink()) {
        sink()(line);
        return;
    }
    writeTraceOutput(line);
}

void setTraceSink(TraceSink s) {
    sink() = std::move(s);
}

} // namespace tavelo
