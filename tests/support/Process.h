#pragma once

// Runs a program as a script would: arguments as given (no shell), extra
// environment, a working folder, a time limit; collects the exit code and
// both outputs.

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavelo::test {

struct ProcessResult {
    int exitCode = -1;    // -1 when killed or not started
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

} // namespace tavelo::test
