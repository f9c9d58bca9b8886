/*
 * Holds an exclusive flock on a hidden lock file beside the target, and lets several FileLock
 * objects in one process share it. flock belongs to the open descriptor, so a second open in the
 * same process would wait for the first; the table therefore keeps one descriptor and a count per
 * lock file. The first object takes the lock, the last destructor gives it back, and tableMutex
 * guards both.
 */
#include "profiles/FileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <string>
#include <sys/file.h>
#include <unistd.h>

namespace tavelo {

namespace {
struct Held {
    int fd = -1;
    int count = 0;
};

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, Held>& table() {
    static std::map<std::string, Held> t;
    return t;
}
} // namespace

std::filesystem::path FileLock::lockFileOf(const std::filesystem::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    return folder / ("." + target.filename().string() + ".lock");
}

FileLock::FileLock(const std::filesystem::path& target) {
    const std::string lockFile = lockFileOf(target).string();
    const std::lock_guard guard(tableMutex());
    auto& entry = table()[lockFile];
    if (entry.count == 0) {
        const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) {
            // The fresh entry goes again and m_key is not set to it, so this object holds no lock.
            table().erase(lockFile);
            return;
        }
        while (::flock(fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(fd);
                table().erase(lockFile);
                return;
            }
        }
        entry.fd = fd;
    }
    ++entry.count;
    // std::map does not move its elements, so this address stays valid until the entry is erased.
    m_key = &entry;
}

FileLock::FileLock(FileLock&& other) noexcept : m_key(other.m_key) {
    other.m_key = nullptr;
}

FileLock::~FileLock() {
    if (!m_key)
        return;
    const std::lock_guard guard(tableMutex());
    for (auto it = table().begin(); it != table().end(); ++it) {
        if (&it->second != m_key)
            continue;
        if (--it->second.count == 0) {
            // Closing the descriptor releases the lock; the file stays for the next one.
            ::close(it->second.fd);
            table().erase(it);
        }
        return;
    }
}

} // namespace tavelo
