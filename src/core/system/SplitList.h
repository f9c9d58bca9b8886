#pragma once

// Cutting a delimited list into fields and joining fields back into a list.

#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

enum class EmptyFields { Drop, Keep };

// The fields of text between the occurrences of separator (matched exactly;
// it may be longer than one character). An empty separator gives the whole
// text as one field. Empty fields are dropped unless kept.
std::vector<std::string> splitList(std::string_view text, std::string_view separator,
                                   EmptyFields empty = EmptyFields::Drop);

// The fields joined by separator. The first field is always written; a later
// empty field is left out (with its separator) unless kept.
std::string joinList(const std::vector<std::string>& fields, std::string_view separator,
                     EmptyFields empty = EmptyFields::Drop);

} // namespace tavelo
