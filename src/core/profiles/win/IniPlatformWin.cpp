// INI encodings on Windows: the ANSI code page of the machine while every
// character fits, UTF-16 LE with BOM otherwise, so that the Windows INI
// routines (and older programs using them) read what we write.
#include "profiles/IniPlatform.h"

#include "profiles/TextEncoding.h"
#include "system/win/WideString.h"

#include <windows.h>

#include <limits>

namespace tavelo::iniplatform {

namespace {
// Windows-1252 has an exact table of its own (with the five undefined
// bytes kept as they are); other code pages go through the system.
bool ansiIs1252() {
    return ::GetACP() == 1252;
}
} // namespace

IniEncoding newFileEncoding() {
    return IniEncoding::Ansi;
}
IniEncoding widerEncoding() {
    return IniEncoding::Utf16Le;
}

std::string ansiToUtf8(std::string_view bytes) {
    if (ansiIs1252() || bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        return text::cp1252ToUtf8(bytes);
    const int length = static_cast<int>(bytes.size());
    const int needed = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (needed <= 0)
        return text::cp1252ToUtf8(bytes);
    std::wstring wide(static_cast<std::size_t>(needed), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), needed);
    return win::toUtf8(wide);
}

std::optional<std::string> utf8ToAnsi(std::string_view s) {
    if (ansiIs1252() || s.empty())
        return text::utf8ToCp1252(s);
    const std::wstring wide = win::toWide(s);
    if (wide.empty())
        return std::nullopt; // not valid UTF-8 text
    BOOL usedDefault = FALSE;
    const int length = static_cast<int>(wide.size());
    const int needed =
        ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &usedDefault);
    if (needed <= 0 || usedDefault)
        return std::nullopt;
    std::string out(static_cast<std::size_t>(needed), '\0');
    ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, out.data(), needed, nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return out;
}

} // namespace tavelo::iniplatform
