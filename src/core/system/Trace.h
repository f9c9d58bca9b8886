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

} // namespace tavelo
