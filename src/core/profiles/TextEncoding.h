#pragma once

// Conversions between the encodings INI files come in and UTF-8, the
// program's own text form.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo::text {

bool isValidUtf8(std::string_view bytes);

// Windows-1252 to UTF-8. Total: the five bytes the code page leaves
// undefined map to the C1 control characters of the same number, as Windows
// does, so every byte string comes back unchanged through utf8ToCp1252.
std::string cp1252ToUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; nullopt when a character has no place in it.
std::optional<std::string> utf8ToCp1252(std::string_view text);

// UTF-16 LE (without BOM) to UTF-8; an unpaired surrogate becomes U+FFFD.
// An odd last byte is ignored.
std::string utf16leToUtf8(std::string_view bytes);
// UTF-8 to UTF-16 LE; invalid UTF-8 bytes become U+FFFD.
std::string utf8ToUtf16le(std::string_view text);

// The code points of a UTF-8 text (invalid bytes as U+FFFD).
std::u32string decodeUtf8(std::string_view text);
void appendUtf8(std::string& out, char32_t cp);

} // namespace tavelo::text
