/*
 * Identifies a file by device and inode, and its state by size and modification time. stat()
 * follows symbolic links, so the values describe the target; a failure gives nullopt.
 */
#include "camera/sim/FileIdentity.h"

#include <sys/stat.h>

namespace tavelo {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    FileIdentity id;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.file = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::uint64_t>(st.st_size);
    id.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

} // namespace tavelo
