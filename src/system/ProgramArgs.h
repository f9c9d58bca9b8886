#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// The program's command-line arguments (without the program name), recorded
// once by main so that the core can test them where the program's behaviour
// depends on them.
void setProgramArgs(std::vector<std::string> args);
void setProgramArgs(int argc, const char* const* argv);
const std::vector<std::string>& programArgs();

// True when the first or the second argument equals word exactly.
bool firstTwoArgsEqual(std::string_view word);

} // namespace tavelo
