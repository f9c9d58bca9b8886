#include "profiles/FileLock.h"

#include "profiles/FileLockPlatform.h"

#include <map>
#include <mutex>

namespace tavelo {

namespace {
struct Held {
    LockHandle handle = kNoLockHandle;
    int count = 0;
};

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}
std::map<std::filesystem::path, Held>& table() {
    static std::map<std::filesystem::path, Held> t;
    return t;
}
} // namespace

std::filesystem::path FileLock::lockFileOf(const std::filesystem::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    return folder / ((std::filesystem::path(".") += target.filename()) += ".lock");
}

FileLock::FileLock(const std::filesystem::path& target) {
    const std::filesystem::path lockFile = lockFileOf(target);
    const std::lock_guard guard(tableMutex());
    auto& entry = table()[lockFile];
    if (entry.count == 0) {
        entry.handle = acquireFileLock(lockFile);
        if (entry.handle == kNoLockHandle) {
            table().erase(lockFile);
            return;
        }
    }
    ++entry.count;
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
            releaseFileLock(it->second.handle); // the file stays for the next one
            table().erase(it);
        }
        return;
    }
}

} // namespace tavelo
