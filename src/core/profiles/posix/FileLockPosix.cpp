/*
 * Takes an exclusive lock by keeping a lock file open: acquireFileLock() waits for the lock, and
 * the handle it returns must go to releaseFileLock() exactly once.
 */
#include "profiles/FileLockPlatform.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavelo {

LockHandle acquireFileLock(const std::filesystem::path& lockFile) {
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return kNoLockHandle;
    // A signal can interrupt the wait with EINTR, which only means trying again; any other error
    // gives up and closes the descriptor.
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return kNoLockHandle;
        }
    }
    return fd;
}

void releaseFileLock(LockHandle handle) {
    // Closing the descriptor releases the lock.
    ::close(static_cast<int>(handle));
}

} // namespace tavelo
