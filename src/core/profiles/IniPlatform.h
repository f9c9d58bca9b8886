#pragma once

// How INI files are encoded on this platform (one implementation per
// platform, chosen by the build):
// - Linux: a new file is UTF-8 without BOM; a file in the ANSI code page
//   (Windows-1252) becomes UTF-8 once it must hold a character outside it.
// - Windows: a new file is written in the ANSI code page while every
//   character fits, and becomes UTF-16 LE with BOM otherwise, since the
//   Windows INI routines read a file without BOM in the ANSI code page.

#include "profiles/IniDocument.h"

#include <optional>
#include <string>
#include <string_view>

namespace tavelo::iniplatform {

// The encoding of a file that does not exist yet (or is empty).
IniEncoding newFileEncoding();
// What an ANSI file becomes when it cannot hold its text any more.
IniEncoding widerEncoding();

// The ANSI code page of the platform, to and from UTF-8. toAnsi gives
// nullopt when a character has no place in the code page.
std::string ansiToUtf8(std::string_view bytes);
std::optional<std::string> utf8ToAnsi(std::string_view text);

} // namespace tavelo::iniplatform
