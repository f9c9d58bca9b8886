#pragma once

// UTF-8 (the program's text form) to and from UTF-16 (the Windows API's).
// Invalid input becomes U+FFFD rather than failing.

#include <string>
#include <string_view>

namespace tavelo::win {

std::wstring toWide(std::string_view utf8);
std::string toUtf8(std::wstring_view wide);
// A counted UTF-16 buffer that is not a wstring (BSTR, fixed arrays).
std::string toUtf8(const wchar_t* text, std::size_t length);

} // namespace tavelo::win
