/*
 * Converts between UTF-8 and UTF-16 in two calls each way: one measures, the other fills a string
 * of that size. Empty or oversized input and a failed measurement all give an empty string, so a
 * caller cannot tell them apart.
 */
#include "system/win/WideString.h"

#include <windows.h>

#include <limits>

namespace tavelo::win {

std::wstring toWide(std::string_view utf8) {
    // The API takes lengths as int and treats 0 as an error, so both cases are settled before the
    // cast.
    if (utf8.empty() || utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int length = static_cast<int>(utf8.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (needed <= 0)
        return {};
    std::wstring out(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, out.data(), needed);
    return out;
}

std::string toUtf8(const wchar_t* text, std::size_t length) {
    if (!text || length == 0 || length > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return {};
    const int count = static_cast<int>(length);
    // With an explicit length the text needs no NUL, and none is counted.
    const int needed = ::WideCharToMultiByte(CP_UTF8, 0, text, count, nullptr, 0, nullptr, nullptr);
    if (needed <= 0)
        return {};
    std::string out(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, count, out.data(), needed, nullptr, nullptr);
    return out;
}

std::string toUtf8(std::wstring_view wide) {
    return toUtf8(wide.data(), wide.size());
}

} // namespace tavelo::win
