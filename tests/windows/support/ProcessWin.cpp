// Runs a program on Windows: CreateProcessW with a full environment block,
// both outputs read through pipes on two threads, a time limit.
#include "Process.h"

#include "system/win/WideString.h"

#include <windows.h>

#include <map>
#include <thread>

namespace tavelo::test {

namespace {

// One argument as the C runtime's command-line parser reads it back.
std::wstring quoteArgument(const std::wstring& arg) {
    // An empty argument also needs quotes, or it would vanish from the command line.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return arg;
    std::wstring out = L"\"";
    // Backslashes are held back because their meaning depends on what follows: they are literal
    // unless they run up to a quote.
    std::size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more escapes the quote itself, so one
        // backslash and a quote become three backslashes and a quote.
        if (c == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        backslashes = 0;
        out.push_back(c);
    }
    // The closing quote follows directly, so a trailing run is doubled: "C:\my dir\" ends in two
    // backslashes, and the quote still closes the argument.
    out.append(backslashes * 2, L'\\');
    out.push_back(L'"');
    return out;
}

// The environment block: this process's variables with the changes applied,
// sorted without regard to case as Windows wants.
std::wstring environmentBlock(const ProcessOptions& options) {
    // One comparison serves two purposes: it gives the block its order, and it makes Path and PATH
    // the same key, so a change replaces the inherited variable.
    struct NoCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const {
            return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()),
                                          TRUE) == CSTR_LESS_THAN;
        }
    };
    std::map<std::wstring, std::wstring, NoCase> vars;
    if (wchar_t* env = ::GetEnvironmentStringsW()) {
        for (const wchar_t* p = env; *p; p += wcslen(p) + 1) {
            const std::wstring entry(p);
            const auto eq = entry.find(L'=', 1); // "=C:=C:\..." entries start with "="
            if (eq != std::wstring::npos)
                vars[entry.substr(0, eq)] = entry.substr(eq + 1);
        }
        ::FreeEnvironmentStringsW(env);
    }
    // Removal comes before setting, so a name in both lists ends up set.
    for (const auto& name : options.unsetEnv)
        vars.erase(win::toWide(name));
    for (const auto& [name, value] : options.env)
        vars[win::toWide(name)] = win::toWide(value);
    std::wstring block;
    for (const auto& [name, value] : vars) {
        block += name + L"=" + value;
        block.push_back(L'\0');
    }
    // Each entry already ends in a NUL; this extra one ends the block.
    block.push_back(L'\0');
    return block;
}

// Reads until the pipe reports its end, which happens once every write handle is closed. Appending
// by count keeps NUL bytes in the output.
void drain(HANDLE pipe, std::string& out) {
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        out.append(buffer, got);
}

} // namespace

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    ProcessResult result;
    // The child can use the pipes only if their handles are inheritable. The read ends are taken
    // out of inheritance again below.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
    if (!::CreatePipe(&outRead, &outWrite, &inherit, 0))
        return result;
    if (!::CreatePipe(&errRead, &errWrite, &inherit, 0)) {
        ::CloseHandle(outRead);
        ::CloseHandle(outWrite);
        return result;
    }
    ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

    // The program's path leads the command line because the child takes its first item as argv[0].
    std::wstring commandLine = quoteArgument(program.wstring());
    for (const auto& arg : args)
        commandLine += L" " + quoteArgument(win::toWide(arg));
    std::wstring env = environmentBlock(options);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION info{};
    const std::wstring folder = options.workingDirectory.wstring();
    const BOOL started =
        ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                         env.data(), folder.empty() ? nullptr : folder.c_str(), &startup, &info);
    ::CloseHandle(outWrite);
    ::CloseHandle(errWrite);
    if (!started) {
        ::CloseHandle(outRead);
        ::CloseHandle(errRead);
        return result;
    }
    // Both pipes are read at once, since a child blocked on a full pipe would never exit. The
    // parent's write ends are closed by now, or the readers would never see the end.
    std::thread outReader(drain, outRead, std::ref(result.out));
    std::thread errReader(drain, errRead, std::ref(result.err));
    // A timeout of zero or less means waiting without limit.
    const auto limit = options.timeout.count() > 0 ? static_cast<DWORD>(options.timeout.count()) : INFINITE;
    if (::WaitForSingleObject(info.hProcess, limit) == WAIT_TIMEOUT) {
        ::TerminateProcess(info.hProcess, 1);
        ::WaitForSingleObject(info.hProcess, INFINITE);
        result.timedOut = true;
    }
    // The readers write into result and use the read handles, so they must finish before either is
    // touched.
    outReader.join();
    errReader.join();
    DWORD code = 0;
    // After a timeout the code would be the 1 passed to TerminateProcess, so exitCode keeps its
    // default.
    if (!result.timedOut && ::GetExitCodeProcess(info.hProcess, &code))
        result.exitCode = static_cast<int>(code);
    ::CloseHandle(info.hProcess);
    ::CloseHandle(info.hThread);
    ::CloseHandle(outRead);
    ::CloseHandle(errRead);
    return result;
}

} // namespace tavelo::test
