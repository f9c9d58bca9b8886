#include "system/TraceOutput.h"

#include <cstdio>
#include <string>

namespace tavelo {

void writeTraceOutput(std::string_view line) {
    std::string out(line);
    out += '\n';
    std::fwrite(out.data(), 1, out.size(), stderr);
}

} // namespace tavelo
