#pragma once

// "Start with Windows": the per-user Run value that makes Windows start the
// program at logon, and the start-up manager's mark for it, which is removed
// whenever the option changes so that a "disabled" mark does not outlive it.

#include <filesystem>
#include <optional>
#include <string>

namespace tavelo::win {

// The name of both registry values.
inline constexpr wchar_t StartupValueName[] = L"Tavelo - Camera Settings Tool";
inline constexpr wchar_t RunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t StartupApprovedKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

// The outcome of a registry write: ok, or the system's message.
class [[nodiscard]] RegistryResult {
public:
    static RegistryResult fromCode(long code);
    bool ok() const { return m_code == 0; }
    long code() const { return m_code; }
    const std::string& message() const { return m_message; }

private:
    long m_code = 0;
    std::string m_message;
};

// The Run value's data: the program path in double quotes, so that a path
// with spaces cannot be read as a shorter program followed by arguments.
std::wstring runCommand(const std::filesystem::path& program);

// Writes the Run value for program, then removes the start-up manager's mark.
RegistryResult enableStartWithWindows(const std::filesystem::path& program);
// Removes the Run value and the mark; a value that is not there is no error.
void disableStartWithWindows();

// The Run value's data, nullopt when there is none.
std::optional<std::wstring> startupRunValue();
// Whether the start-up manager keeps a mark for the value.
bool startupApprovalPresent();

// The running program's full path.
std::filesystem::path runningProgram();

} // namespace tavelo::win
