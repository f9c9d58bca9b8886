#pragma once

#include <string>
#include <vector>

namespace tavelo {

// Cuts a text into fields at every occurrence of a separator, and joins
// fields back into one text.
class TBrkApart {
public:
    std::string BreakString; // the separator, matched exactly; may be longer than one character
    std::string BaseString;  // the text to split; also the result of a join
    bool AllowEmptyString = false;
    std::vector<std::string> StringList;

    // Replaces StringList with the fields of BaseString.
    void BreakApart();
    // Replaces BaseString with StringList joined by BreakString.
    void ReverseBreakApart();
};

// One-shot split with empty fields dropped.
std::vector<std::string> breakApart(const std::string& text, const std::string& separator);

} // namespace tavelo
