#pragma once

#include <functional>
#include <string_view>

namespace tavelo {

// Trace lines go to standard error, one per line, and only while the first or
// the second program argument is exactly "-trace" (tested anew for each line).
bool traceOn();
void traceLine(std::string_view line);

// Where trace lines go; standard error by default. For tests.
using TraceSink = std::function<void(std::string_view)>;
void setTraceSink(TraceSink sink);

// While a capture lives on a thread, that thread's trace lines (those that
// would be written) go to its sink instead, and nowhere else: a worker keeps
// them to be written in order by the thread it hands its work to.
class ThreadTraceCapture {
public:
    explicit ThreadTraceCapture(TraceSink sink);
    ~ThreadTraceCapture();
    ThreadTraceCapture(const ThreadTraceCapture&) = delete;
    ThreadTraceCapture& operator=(const ThreadTraceCapture&) = delete;

    void write(std::string_view line) const { m_sink(line); }

private:
    TraceSink m_sink;
    ThreadTraceCapture* m_outer;
};

} // namespace tavelo
