#pragma once

// The platform's part of FileLock: take and give back an exclusive lock on a
// lock file. FileLock keeps one per file and process.

#include <cstdint>
#include <filesystem>

namespace tavelo {

using LockHandle = std::intptr_t;
inline constexpr LockHandle kNoLockHandle = -1;

// Opens (creating) the lock file and waits for its exclusive lock;
// kNoLockHandle when the file cannot be opened or locked.
LockHandle acquireFileLock(const std::filesystem::path& lockFile);
// Gives the lock back and closes the file.
void releaseFileLock(LockHandle handle);

} // namespace tavelo
