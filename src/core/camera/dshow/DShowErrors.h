#pragma once

// Texts for the result codes of the DirectShow camera stack.

#include <windows.h>

#include <optional>
#include <string>

namespace tavelo::dshow {

// Win32-facility codes: the system's message. Others: DirectShow's own text
// (AMGetErrorTextW, looked up at run time so the program does not need
// quartz.dll to start), then the system's message. Trimmed, UTF-8; nullopt
// when nothing has a text.
std::optional<std::string> directShowErrorText(HRESULT hr);

// The system's message for a code (FormatMessageW), trimmed; nullopt when
// there is none.
std::optional<std::string> systemMessage(HRESULT hr);

} // namespace tavelo::dshow
