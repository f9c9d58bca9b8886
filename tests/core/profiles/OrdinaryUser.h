#pragma once

// Permission tests need an ordinary user: root writes into read-only folders
// and reads every file. Run as root, the check runs in a child process that
// has switched to the user "nobody".

#include <functional>
#include <optional>
#include <string>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavelo::test {

// Runs fn as an ordinary user and returns its text; nullopt when no ordinary
// user can be had. Folders fn uses must be reachable by "nobody" when the
// tests run as root (chmod 0755 on the temporary folder).
inline std::optional<std::string> asOrdinaryUser(const std::function<std::string()>& fn) {
    if (::geteuid() != 0)
        return fn();
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(2);
        const std::string out = fn();
        const ssize_t written = ::write(fds[1], out.data(), out.size());
        ::_exit(written == static_cast<ssize_t>(out.size()) ? 0 : 3);
    }
    ::close(fds[1]);
    std::string out;
    char buf[512];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        out.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

} // namespace tavelo::test
