#pragma once

// Reading the simulated cameras' file: the JSON text and the form of what
// the stack uses from it. A file that breaks either is malformed as a whole;
// the error text says where.

#include <nlohmann/json.hpp>

#include <string>

namespace tavelo {

// Nesting deeper than this is refused while parsing, so neither reading nor
// writing the document back can run out of stack.
inline constexpr int kMaxSimFileDepth = 32;

// Parses the text and checks it; throws std::exception with the reason.
// Checked: "cameras" is an array of objects; "name", "description", "path"
// are strings; "present" is true or false; "latency_us" is a whole number
// from 0 to 10 s; "interfaces" is an array of strings; "properties" is an
// object of objects whose "min", "max", "step", "default", "caps", "value"
// and "flags" are whole numbers within 32 bits and whose "get_error",
// "set_error" and "range_error" are result codes in hex ("0x80004005");
// "controls" (the camera's other controls) is an array of objects with an
// "id" (a number or hex), a "name", and optionally a "type", 64-bit "min",
// "max", "step", "default", "value" and "inactive_while", a "governed_by" id,
// a "menu" object of item numbers and names, "flags" names and result codes.
// Other keys are kept as they are.
nlohmann::ordered_json parseSimFile(const std::string& text);

} // namespace tavelo
