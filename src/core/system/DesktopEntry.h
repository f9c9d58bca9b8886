#pragma once

// Writing desktop entries (the freedesktop.org desktop-entry format) for
// starting Tavelo at login.

#include <filesystem>
#include <string>
#include <string_view>

namespace tavelo {

// One argument of an Exec line: always in double quotes, with '"', '`', '$'
// and '\' escaped by a backslash inside them, and '%' doubled so that no field
// code is seen. The result is still to be escaped as a string value.
std::string quoteExecArgument(std::string_view argument);

// A string value as the file stores it: '\' as "\\", newline, tab and
// carriage return as "\n", "\t", "\r", a leading space as "\s".
std::string escapeDesktopEntryValue(std::string_view value);

// The whole autostart entry that starts program at login, enabled (no
// "Hidden" key, "X-GNOME-Autostart-enabled=true").
std::string autostartDesktopEntry(const std::filesystem::path& program);

} // namespace tavelo
