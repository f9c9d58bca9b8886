#pragma once

// Which starts of the program take part in "one running Tavelo": an ordinary
// start does; a script run ("-file:", "-silent") and "-help" run as a process
// of their own beside a running window and end with their own exit code.

#include <string>
#include <vector>

namespace tavelo {

// args: the program arguments without the program name. Only the first two
// count, matched as the command line is read ("-file:" and "-help" anywhere
// in an argument, "-silent" as the whole argument).
bool takesPartInSingleInstance(const std::vector<std::string>& args);

} // namespace tavelo
