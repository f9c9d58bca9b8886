/*
 * Keeps the per-user Run value and the start-up manager's mark of the same name. Enabling writes
 * the first and deletes the second, disabling deletes both, and startupRunValue and
 * startupApprovalPresent read them back without changing anything. Changes go through RegistryKey,
 * which closes its handle at the end of the scope. Only the enabling write reports its outcome, as
 * a RegistryResult.
 */
#include "system/win/StartWithWindows.h"

#include "system/win/WideString.h"

#include <windows.h>

namespace tavelo::win {

namespace {

class RegistryKey {
public:
    // Without create, a missing key is not made: get() is then null and result() holds the error
    // code.
    RegistryKey(const wchar_t* path, bool create) {
        if (create)
            m_result = ::RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &m_key,
                                         nullptr);
        else
            m_result = ::RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ | KEY_WRITE, &m_key);
        if (m_result != ERROR_SUCCESS)
            m_key = nullptr;
    }
    ~RegistryKey() {
        if (m_key)
            ::RegCloseKey(m_key);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    HKEY get() const { return m_key; }
    LSTATUS result() const { return m_result; }

private:
    HKEY m_key = nullptr;
    LSTATUS m_result;
};

void deleteValue(const wchar_t* keyPath) {
    RegistryKey key(keyPath, false);
    if (key.get())
        ::RegDeleteValueW(key.get(), StartupValueName); // a missing value is no error
}

std::string systemText(long code) {
    wchar_t* buffer = nullptr;
    // The system allocates the text itself, which is why the address of the pointer is passed as
    // the buffer and LocalFree releases it. No arguments are given, so placeholders such as %1
    // must be left alone.
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<LPWSTR>(&buffer), 0, nullptr);
    std::wstring text = length && buffer ? std::wstring(buffer, length) : std::wstring();
    ::LocalFree(buffer);
    // System messages usually end in a line break, which would spoil a sentence built around them.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' '))
        text.pop_back();
    return text.empty() ? "Registry error " + std::to_string(code) : toUtf8(text);
}

} // namespace

RegistryResult RegistryResult::fromCode(long code) {
    RegistryResult r;
    r.m_code = code;
    if (code != 0)
        r.m_message = systemText(code);
    return r;
}

std::wstring runCommand(const std::filesystem::path& program) {
    return L"\"" + program.wstring() + L"\"";
}

RegistryResult enableStartWithWindows(const std::filesystem::path& program) {
    RegistryKey run(RunKey, true);
    if (!run.get())
        return RegistryResult::fromCode(run.result());
    // The registry counts bytes and wants the terminating NUL included: a command of 10 characters
    // is stored as (10 + 1) * 2 = 22 bytes.
    const std::wstring data = runCommand(program);
    const LSTATUS written =
        ::RegSetValueExW(run.get(), StartupValueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                         static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    deleteValue(StartupApprovedKey);
    // The code is that of the write alone; whether the mark could be deleted is not reported.
    return RegistryResult::fromCode(written);
}

void disableStartWithWindows() {
    deleteValue(RunKey);
    deleteValue(StartupApprovedKey);
}

std::optional<std::wstring> startupRunValue() {
    DWORD type = 0;
    DWORD size = 0;
    // The first call only asks for the size. If the value disappears or outgrows that size before
    // the second call, the result is nullopt.
    if (::RegGetValueW(HKEY_CURRENT_USER, RunKey, StartupValueName, RRF_RT_REG_SZ, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        size == 0)
        return std::nullopt;
    std::wstring data(size / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(HKEY_CURRENT_USER, RunKey, StartupValueName, RRF_RT_REG_SZ, &type, data.data(), &size) !=
        ERROR_SUCCESS)
        return std::nullopt;
    // size now holds the bytes really copied, NUL included: 22 bytes give 11 characters, and
    // dropping the NUL leaves 10.
    data.resize(size / sizeof(wchar_t));
    while (!data.empty() && data.back() == L'\0')
        data.pop_back();
    return data;
}

bool startupApprovalPresent() {
    // No data is fetched: the return code alone tells whether the value exists, whatever its type.
    return ::RegGetValueW(HKEY_CURRENT_USER, StartupApprovedKey, StartupValueName, RRF_RT_ANY, nullptr, nullptr,
                          nullptr) == ERROR_SUCCESS;
}

std::filesystem::path runningProgram() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        // A path that does not fit is cut and the buffer's size returned, so only a smaller result
        // is complete. Otherwise the buffer doubles: 260, 520, 1040 characters. A result of 0 is a
        // failure and gives an empty path.
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0)
            return {};
        if (n < buffer.size()) {
            buffer.resize(n);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace tavelo::win
