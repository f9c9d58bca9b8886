/*
 * Holds an exclusive lock on a hidden file beside the target for as long as a FileLock object in
 * the process needs it. A lock taken through one handle also shuts out other handles of the same
 * process, so the table keeps one handle and a count for each lock file. Constructors raise the
 * count, destructors lower it, and both work under tableMutex.
 */
#include "profiles/FileLock.h"

#include <windows.h>

#include <map>
#include <mutex>
#include <string>

namespace tavelo {

namespace {
struct Held {
    HANDLE file = INVALID_HANDLE_VALUE;
    int count = 0;
};

std::mutex& tableMutex() {
    static std::mutex m;
    return m;
}
std::map<std::wstring, Held>& table() {
    static std::map<std::wstring, Held> t;
    return t;
}
} // namespace

std::filesystem::path FileLock::lockFileOf(const std::filesystem::path& target) {
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    return folder / (L"." + target.filename().wstring() + L".lock");
}

FileLock::FileLock(const std::filesystem::path& target) {
    const std::wstring lockFile = lockFileOf(target).wstring();
    const std::lock_guard guard(tableMutex());
    auto& entry = table()[lockFile];
    if (entry.count == 0) {
        // The share flags let other processes open the file too, so they get as far as LockFileEx
        // and wait there.
        const HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_ALWAYS, FILE_ATTRIBUTE_HIDDEN, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            table().erase(lockFile);
            return;
        }
        OVERLAPPED whole{};
        // Without LOCKFILE_FAIL_IMMEDIATELY the call waits for the lock; offset 0 and the largest
        // length cover the whole file.
        if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
            ::CloseHandle(file);
            table().erase(lockFile);
            return;
        }
        entry.file = file;
    }
    ++entry.count;
    m_key = &entry;
}

FileLock::FileLock(FileLock&& other) noexcept : m_key(other.m_key) {
    // The moved-from object must not lower the count a second time.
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
            // Closing the handle releases the lock; the file stays for the next one.
            ::CloseHandle(it->second.file);
            table().erase(it);
        }
        return;
    }
}

} // namespace tavelo
