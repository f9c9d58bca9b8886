/*
 * Starts programs with fork and execve and gathers what they print through two pipes. spawn()
 * hands the process id and the read ends to collect(), which reads until both outputs end or the
 * deadline passes, closes the pipes and reaps the process. runProcess() does this on the calling
 * thread; BackgroundProcess does it in a std::async task whose future delivers the result.
 */
#include "Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

extern char** environ;

namespace tavelo::test {

namespace {
// Takes at most 4096 bytes per call, so collect() can alternate between the two pipes. End of file
// and a read error both clear open.
void drain(int fd, std::string& into, bool& open) {
    char buffer[4096];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0)
        into.append(buffer, static_cast<std::size_t>(n));
    else
        open = false;
}

// A child with its outputs going to pipes; pid -1 when it could not start.
struct Child {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
};

// pid stays -1 when a pipe or the fork fails. A program that cannot be executed still yields a
// pid: its child exits with 127, as it does when the working folder cannot be entered.
Child spawn(const std::filesystem::path& program, const std::vector<std::string>& args, const ProcessOptions& options) {
    Child child;
    int outPipe[2];
    int errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0)
        return child;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) {
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        return child;
    }

    // The child's environment, built before fork.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        // Split at the first '=', so A=b=c becomes the name A with the value b=c.
        if (eq)
            env[std::string(static_cast<const char*>(*e), eq)] = eq + 1;
    }
    // Removal comes before the additions, so a name in both unsetEnv and env ends up set.
    for (const auto& name : options.unsetEnv)
        env.erase(name);
    for (const auto& [name, value] : options.env)
        env[name] = value;
    std::vector<std::string> envStrings;
    for (const auto& [name, value] : env)
        envStrings.push_back(name + "=" + value);
    // envp and argv point into the strings' own buffers, so envStrings and argStrings must not
    // change before execve. Preparing both before fork keeps allocation out of the child, where a
    // heap lock held by another thread would stay locked.
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);
    std::vector<std::string> argStrings{program.string()};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(outPipe[1], 1);
        ::dup2(errPipe[1], 2);
        if (!options.workingDirectory.empty() && ::chdir(options.workingDirectory.c_str()) != 0)
            ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (pid < 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        return child;
    }
    child.pid = pid;
    child.out = outPipe[0];
    child.err = errPipe[0];
    return child;
}

// Reads both outputs until the child closes them or the deadline passes
// (then it is killed), and reaps it.
ProcessResult collect(const Child& child, std::chrono::steady_clock::time_point deadline) {
    ProcessResult result;
    bool outOpen = true;
    bool errOpen = true;
    while (outOpen || errOpen) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The cast cuts off fractions: with 0.4 ms left the count is 0 and the program is killed.
        if (left.count() <= 0) {
            result.timedOut = true;
            ::kill(child.pid, SIGKILL);
            break;
        }
        pollfd fds[2] = {{child.out, POLLIN, 0}, {child.err, POLLIN, 0}};
        if (::poll(fds, 2, static_cast<int>(left.count())) <= 0)
            continue;
        // POLLHUP counts too: a pipe closed by the child with nothing left to read reports it
        // without POLLIN, and drain() then meets the end of file.
        if (outOpen && (fds[0].revents & (POLLIN | POLLHUP)))
            drain(child.out, result.out, outOpen);
        if (errOpen && (fds[1].revents & (POLLIN | POLLHUP)))
            drain(child.err, result.err, errOpen);
    }
    ::close(child.out);
    ::close(child.err);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    if (!result.timedOut && WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace

ProcessResult runProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
                         const ProcessOptions& options) {
    const Child child = spawn(program, args, options);
    if (child.pid < 0)
        return {};
    return collect(child, std::chrono::steady_clock::now() + options.timeout);
}

BackgroundProcess::~BackgroundProcess() {
    if (m_pid > 0 && !m_waited) {
        ::kill(m_pid, SIGKILL);
        m_result.wait();
    }
}

bool BackgroundProcess::start(const std::filesystem::path& program, const std::vector<std::string>& args,
                              const ProcessOptions& options) {
    // A program that has ended still blocks a new start until wait() has fetched its result.
    if (m_pid > 0 && !m_waited)
        return false;
    const Child child = spawn(program, args, options);
    if (child.pid < 0)
        return false;
    m_pid = child.pid;
    m_waited = false;
    const auto deadline = std::chrono::steady_clock::now() + options.timeout;
    m_result = std::async(std::launch::async, [child, deadline] { return collect(child, deadline); });
    return true;
}

bool BackgroundProcess::running() const {
    return m_pid > 0 && !m_waited && m_result.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool BackgroundProcess::signal(int signalNumber) const {
    return running() && ::kill(m_pid, signalNumber) == 0;
}

ProcessResult BackgroundProcess::wait(std::chrono::milliseconds limit) {
    // get() empties the future, so the result is kept in m_final for repeated calls. Before the
    // first start this is the default result with exit code -1.
    if (m_pid <= 0 || m_waited)
        return m_final;
    bool killed = false;
    if (m_result.wait_for(limit) != std::future_status::ready) {
        ::kill(m_pid, SIGKILL);
        killed = true;
    }
    m_final = m_result.get();
    m_waited = true;
    // collect() has its own deadline and does not know of this limit, so the timeout is entered
    // here.
    if (killed) {
        m_final.timedOut = true;
        m_final.exitCode = -1;
    }
    return m_final;
}

} // namespace tavelo::test
