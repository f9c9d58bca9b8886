// The user's folders on Windows: the shell's known folders.
#include "profiles/PlatformFolders.h"

// windows.h first: the shell headers need its macros.
#include <windows.h>

#include <shlobj.h>

#include <cstdlib>
#include <string>

namespace tavelo {

namespace {

std::filesystem::path withoutTrailingSeparator(std::wstring s) {
    // Keep the separator of a drive root ("C:\").
    while (s.size() > 3 && (s.back() == L'\\' || s.back() == L'/'))
        s.pop_back();
    return std::filesystem::path(s);
}

// The known folder, or empty when the shell has none (a profile without it).
std::filesystem::path knownFolder(REFKNOWNFOLDERID id) {
    PWSTR raw = nullptr;
    const HRESULT hr = ::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &raw);
    std::wstring path;
    if (SUCCEEDED(hr) && raw)
        path = raw;
    ::CoTaskMemFree(raw); // also after a failure, as the shell asks
    return path.empty() ? std::filesystem::path() : withoutTrailingSeparator(std::move(path));
}

std::wstring environment(const wchar_t* name) {
    const DWORD size = ::GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0)
        return {};
    std::wstring value(size, L'\0');
    const DWORD got = ::GetEnvironmentVariableW(name, value.data(), size);
    value.resize(got < size ? got : 0);
    return value;
}

} // namespace

std::filesystem::path userHomeFolder() {
    if (auto p = knownFolder(FOLDERID_Profile); !p.empty())
        return p;
    if (auto p = environment(L"USERPROFILE"); !p.empty())
        return withoutTrailingSeparator(std::move(p));
    return std::filesystem::path(L"C:\\");
}

std::filesystem::path userDocumentsFolder() {
    if (auto p = knownFolder(FOLDERID_Documents); !p.empty())
        return p;
    return userHomeFolder() / L"Documents";
}

std::filesystem::path userAppDataFolder() {
    if (auto p = knownFolder(FOLDERID_RoamingAppData); !p.empty())
        return p;
    if (auto p = environment(L"APPDATA"); !p.empty())
        return withoutTrailingSeparator(std::move(p));
    return userHomeFolder() / L"AppData" / L"Roaming";
}

} // namespace tavelo
