#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// The program's command-line arguments (without the program name), recorded
// once by main so that the core can test them where the program's behaviour
// depends on them.
void setProgramArgs(std::vector<std::string> args);
// Records main's arguments as mainArguments reads them, with the long forms
// of the switches written as their short forms (switchesInShortForm).
void setProgramArgs(int argc, const char* const* argv);
const std::vector<std::string>& programArgs();

// The arguments main was given, without the program name, in UTF-8. On
// Windows they are read from the wide command line: argv there holds them in
// the ANSI code page, which loses every character outside it.
std::vector<std::string> mainArguments(int argc, const char* const* argv);

// The arguments with "--silent", "--trace", "--file=P" and "--file P" written
// as "-silent", "-trace" and "-file:P" ("--file P" becomes one argument), so
// that either form means the same everywhere the arguments are tested.
std::vector<std::string> switchesInShortForm(const std::vector<std::string>& args);

// True when the first or the second argument equals word exactly.
bool firstTwoArgsEqual(std::string_view word);

} // namespace tavelo
