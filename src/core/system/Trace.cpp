#include "system/Trace.h"

#include "system/ProgramArgs.h"
#include "system/TraceOutput.h"

namespace tavelo {

namespace {
TraceSink& sink() {
    static TraceSink s;
    return s;
}

thread_local ThreadTraceCapture* capture = nullptr;
} // namespace

bool traceOn() {
    return firstTwoArgsEqual("-trace");
}

void traceLine(std::string_view line) {
    if (!traceOn())
        return;
    if (capture) {
        capture->write(line);
        return;
    }
    if (sink()) {
        sink()(line);
        return;
    }
    writeTraceOutput(line);
}

void setTraceSink(TraceSink s) {
    sink() = std::move(s);
}

ThreadTraceCapture::ThreadTraceCapture(TraceSink sink) : m_sink(std::move(sink)), m_outer(capture) {
    capture = this;
}

ThreadTraceCapture::~ThreadTraceCapture() {
    capture = m_outer;
}

} // namespace tavelo
