// INI encodings away from Windows: UTF-8, with Windows-1252 as the code page
// of files that Windows programs wrote.
#include "profiles/IniPlatform.h"

#include "profiles/TextEncoding.h"

namespace tavelo::iniplatform {

IniEncoding newFileEncoding() {
    return IniEncoding::Utf8;
}
IniEncoding widerEncoding() {
    return IniEncoding::Utf8;
}
std::string ansiToUtf8(std::string_view bytes) {
    return text::cp1252ToUtf8(bytes);
}
std::optional<std::string> utf8ToAnsi(std::string_view s) {
    return text::utf8ToCp1252(s);
}

} // namespace tavelo::iniplatform
