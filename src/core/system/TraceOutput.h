#pragma once

#include <string_view>

namespace tavelo {

// Where a trace line goes when no sink is set: standard error, and on
// Windows also the debugger output. One implementation per platform.
void writeTraceOutput(std::string_view line);

} // namespace tavelo
