#pragma once

// setenv/unsetenv for the shared test sources built for Windows (the C
// runtime has _putenv_s). Included ahead of every test source there.

#include <cstdlib>

inline int setenv(const char* name, const char* value, int overwrite) {
    if (!overwrite && std::getenv(name))
        return 0;
    return _putenv_s(name, value) == 0 ? 0 : -1;
}

inline int unsetenv(const char* name) {
    return _putenv_s(name, "") == 0 ? 0 : -1;
}

// For a path's native (wide) string.
inline int setenv(const char* name, const wchar_t* value, int overwrite) {
    if (!overwrite && std::getenv(name))
        return 0;
    wchar_t wideName[256];
    std::size_t converted = 0;
    if (mbstowcs_s(&converted, wideName, name, _TRUNCATE) != 0)
        return -1;
    return _wputenv_s(wideName, value) == 0 ? 0 : -1;
}
