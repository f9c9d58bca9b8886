/*
 * Replaces a file's whole content in one step, so a reader sees either the old content or the new.
 * The content goes to a temporary file, which gets its mode and is synced and closed, then
 * beforeRenameHook may veto, and rename puts it over the target. When a step up to the rename
 * fails, the temporary file is removed and the old file stays as it was.
 */
#include "profiles/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelo {

namespace {
bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // write may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// A symbolic link is followed, so the file it points to is replaced and the
// link stays.
std::filesystem::path resolveTarget(const std::filesystem::path& path) {
    std::error_code ec;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec))) {
        auto target = std::filesystem::weakly_canonical(path, ec);
        if (!ec)
            return target;
    }
    return path;
}
} // namespace

WriteResult writeFileAtomically(const std::filesystem::path& requested, std::string_view content) {
    const auto path = resolveTarget(requested);
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0)
        return WriteResult::unableToWrite(requested);

    // mkstemp creates 0600; a new file gets the usual 0666 minus umask, an
    // existing one keeps its bits.
    struct stat old {};
    mode_t mode;
    if (::stat(path.c_str(), &old) == 0) {
        mode = old.st_mode & 07777;
    } else {
        // umask can only be read by setting it; a mask of 022 gives mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, content) && ::fsync(fd) == 0;
    // close comes first in the expression, so the descriptor is closed even when ok is already
    // false.
    ok = (::close(fd) == 0) && ok;

    if (ok) {
        const auto& hook = beforeRenameHook();
        if (hook && !hook(temp, path))
            ok = false;
    }
    if (ok && ::rename(temp.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return WriteResult::unableToWrite(requested);
    }
    // Make the rename itself durable.
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return WriteResult::success();
}

} // namespace tavelo
