#pragma once

// An advisory lock that processes of ours take around each read-modify-write
// of a shared file (the settings file), so two of them cannot lose each
// other's changes. The lock is a hidden file beside the target (the target
// itself is replaced by each atomic write, so it cannot carry the lock).
// Within one process the lock is re-entrant: a routine that opens the file
// while another of its routines holds it goes on.

#include <filesystem>

namespace tavelo {

class FileLock {
public:
    // Waits for the lock of target; without a lock file (read-only folder)
    // the work goes on unlocked, as before locks existed.
    explicit FileLock(const std::filesystem::path& target);
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&&) = delete;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool held() const { return m_key != nullptr; }

    // The lock file of target: "." + file name + ".lock" in its folder.
    static std::filesystem::path lockFileOf(const std::filesystem::path& target);

private:
    const void* m_key = nullptr; // the process-wide entry of this lock file
};

} // namespace tavelo
