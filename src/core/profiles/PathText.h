#pragma once

// Paths to and from the program's UTF-8 text. On Windows a path made from a
// plain std::string is read in the ANSI code page, while string() gives
// UTF-8; going through char8_t makes both directions UTF-8 everywhere (on
// Linux the bytes pass unchanged).

#include <filesystem>
#include <string>
#include <string_view>

namespace tavelo {

inline std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string utf8Of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace tavelo
