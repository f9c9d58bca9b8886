/*
 * Turns an HRESULT into readable text by asking quartz.dll and the system's message table in turn.
 * Both lookups pass their wide buffer through one trimming helper, so a text of nothing but blanks
 * counts as none and leaves the turn to the next source. Nothing is kept between calls: the
 * library is loaded and freed for each lookup.
 */
#include "camera/dshow/DShowErrors.h"

#include "system/win/WideString.h"

#include <cwchar>

namespace tavelo::dshow {

namespace {

std::optional<std::string> trimmed(const wchar_t* text, std::size_t length) {
    // System messages end in a line break: "Busy. \r\n" shrinks from 8 characters to the 5 of
    // "Busy.".
    while (length > 0 && (text[length - 1] == L'\r' || text[length - 1] == L'\n' || text[length - 1] == L' '))
        --length;
    if (length == 0)
        return std::nullopt;
    return win::toUtf8(text, length);
}

using AmGetErrorText = DWORD(WINAPI*)(HRESULT, LPWSTR, DWORD);

// "Error: 0x…" stubs (some systems answer every code so) are no text.
bool isPlaceholder(const std::wstring_view text) {
    return text.rfind(L"Error: 0x", 0) == 0;
}

std::optional<std::string> directShowText(HRESULT hr) {
    HMODULE quartz = ::LoadLibraryW(L"quartz.dll");
    if (!quartz)
        return std::nullopt;
    std::optional<std::string> result;
    if (auto fn =
            reinterpret_cast<AmGetErrorText>(reinterpret_cast<void*>(::GetProcAddress(quartz, "AMGetErrorTextW")))) {
        wchar_t buffer[160] = {}; // MAX_ERROR_TEXT_LEN
        const DWORD length = fn(hr, buffer, 160);
        // A length of 160 or more would make the view reach past the buffer.
        if (length > 0 && length < 160 && !isPlaceholder(std::wstring_view(buffer, length)))
            result = trimmed(buffer, length);
    }
    ::FreeLibrary(quartz);
    return result;
}

} // namespace

std::optional<std::string> systemMessage(HRESULT hr) {
    wchar_t* buffer = nullptr;
    // FORMAT_MESSAGE_ALLOCATE_BUFFER makes the call store a pointer in buffer, hence the cast and
    // the LocalFree. No arguments are passed, so inserts must be ignored.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(hr), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::optional<std::string> result;
    if (length > 0 && buffer)
        result = trimmed(buffer, length);
    ::LocalFree(buffer);
    return result;
}

std::optional<std::string> directShowErrorText(HRESULT hr) {
    if (HRESULT_FACILITY(hr) == FACILITY_WIN32)
        if (auto text = systemMessage(hr))
            return text;
    if (auto text = directShowText(hr))
        return text;
    return systemMessage(hr);
}

} // namespace tavelo::dshow
