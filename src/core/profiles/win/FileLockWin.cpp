/*
 * Takes an exclusive lock on a lock file, created hidden when absent: acquireFileLock() waits for
 * the lock, and its handle must go to releaseFileLock() exactly once.
 */
#include "profiles/FileLockPlatform.h"

#include <windows.h>

namespace tavelo {

LockHandle acquireFileLock(const std::filesystem::path& lockFile) {
    // Sharing is allowed in full so that a second process can open the file and wait for the lock
    // instead of failing here.
    const HANDLE file = ::CreateFileW(lockFile.c_str(), GENERIC_READ | GENERIC_WRITE,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                                      FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return kNoLockHandle;
    OVERLAPPED whole{};
    // Without LOCKFILE_FAIL_IMMEDIATELY the call waits. The range may reach past the end of the
    // file, so an empty lock file works.
    if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, MAXDWORD, MAXDWORD, &whole)) {
        ::CloseHandle(file);
        return kNoLockHandle;
    }
    return reinterpret_cast<LockHandle>(file);
}

void releaseFileLock(LockHandle handle) {
    // Closing the handle releases the lock.
    ::CloseHandle(reinterpret_cast<HANDLE>(handle));
}

} // namespace tavelo
