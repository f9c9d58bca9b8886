#pragma once

// Runs a program as a script would: arguments as given (no shell), extra
// environment, a working folder, a time limit; collects the exit code and
// both outputs.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <string>
#include <vector>

namespace tavelo::test {

struct ProcessResult {
    int exitCode = -1; // -1 when killed or not started
    bool timedOut = false;
    std::string out;
    std::string err;
};

struct ProcessOptions {
    std::map<std::string, std::string> env; // added to (or replacing in) this process's environment
    std::vector<std::string> unsetEnv;
    std::filesystem::path workingDirectory;
    std::chrono::milliseconds timeout{60000};
};

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// A program started in the background; its outputs are collected until it
// ends. The time limit of its options counts from the start; a program still
// running then, or when the object goes, is killed.
class BackgroundProcess {
public:
    BackgroundProcess() = default;
    ~BackgroundProcess();
    BackgroundProcess(const BackgroundProcess&) = delete;
    BackgroundProcess& operator=(const BackgroundProcess&) = delete;

    bool start(const std::filesystem::path& program, const std::vector<std::string>& args,
               const ProcessOptions& options = {});
    pid_t pid() const { return m_pid; }
    // Started and not ended yet.
    bool running() const;
    bool signal(int signalNumber) const;
    // Waits for the end; after limit the program is killed (timedOut).
    ProcessResult wait(std::chrono::milliseconds limit = std::chrono::minutes(5));

private:
    pid_t m_pid = -1;
    std::future<ProcessResult> m_result;
    bool m_waited = false;
    ProcessResult m_final;
};

} // namespace tavelo::test
