/*
 * Loads the window module from the program's folder and hands control to it: runWindowModule loads
 * the library, looks up its entry point and returns that function's result as its own. When
 * loading or the lookup fails, it prints a message to standard error and returns 1.
 */
#include "system/WindowModule.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace tavelo {

namespace {

std::filesystem::path programFolder() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        // A length equal to the buffer's size means the path was cut, so the loop tries again with
        // twice the room.
        if (length < buffer.size()) {
            buffer.resize(length);
            return std::filesystem::path(buffer).parent_path();
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

int runWindowModule(int argc, char* argv[]) {
    // Beside the program: Windows looks for the module's own DLLs there too.
    const auto file = programFolder() / TAVELO_WINDOW_MODULE_FILE;
    HMODULE module = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module) {
        std::fprintf(stderr, "Tavelo: the window module %s cannot be loaded (error %lu)\n", file.string().c_str(),
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    // Nothing checks the cast: WindowModuleMain must match the signature and calling convention of
    // the function the module exports.
    auto entry = reinterpret_cast<WindowModuleMain>(reinterpret_cast<void*>(GetProcAddress(module, WindowModuleEntry)));
    if (!entry) {
        std::fprintf(stderr, "Tavelo: the window module %s has no entry point\n", file.string().c_str());
        return 1;
    }
    return entry(argc, argv);
}

} // namespace tavelo
