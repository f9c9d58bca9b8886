#include "profiles/AtomicFile.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace tavelo {

namespace {
bool writeAll(int fd, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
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
// Creates a new hidden file beside the target, "." + name + "." + six random
// characters + ".tmp" (AtomicFile.h); -1 when that fails.
int createTemp(const std::filesystem::path& folder, const std::string& name, std::string& temp) {
    static constexpr char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kChars - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, ' ');
        for (char& c : suffix)
            c = kChars[pick(random)];
        temp = (folder / ("." + name + "." + suffix + std::string(kTempFileSuffix))).string();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}
} // namespace

WriteResult writeFileAtomically(const std::filesystem::path& requested, std::string_view content, LinkAtTarget link) {
    // rename() itself never follows a link at the target: it replaces the link.
    const auto path = link == LinkAtTarget::Follow ? resolveTarget(requested) : requested;
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    // A new file gets 0666 minus the umask (applied by open); a file that is
    // replaced keeps its permission bits.
    std::string temp;
    const int fd = createTemp(folder, path.filename().string(), temp);
    if (fd < 0)
        return WriteResult::unableToWrite(requested);
    struct stat old {};
    bool ok = true;
    // A link that is replaced gives no permissions: what it points to is not ours.
    const int found = link == LinkAtTarget::Follow ? ::stat(path.c_str(), &old) : ::lstat(path.c_str(), &old);
    if (found == 0 && S_ISREG(old.st_mode))
        ok = ::fchmod(fd, old.st_mode & 07777) == 0;
    ok = ok && writeAll(fd, content) && ::fsync(fd) == 0;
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
    removeStaleTemporaryFiles(folder);
    return WriteResult::success();
}

CreateOutcome createFileAtomically(const std::filesystem::path& path, std::string_view content,
                                   FileIdentity* identity) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string temp;
    const int fd = createTemp(folder, path.filename().string(), temp);
    if (fd < 0)
        return CreateOutcome::Failed;
    bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    // link() puts the finished file under the name, and fails where anything
    // of that name exists: a link there is not followed.
    CreateOutcome outcome = CreateOutcome::Failed;
    bool linksRefused = false;
    if (ok) {
        if (::link(temp.c_str(), path.c_str()) == 0)
            outcome = CreateOutcome::Created;
        else if (errno == EEXIST)
            outcome = CreateOutcome::Taken;
        else
            linksRefused = errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP;
    }
    if (outcome == CreateOutcome::Created && identity) {
        if (const auto created = entryIdentity(temp))
            *identity = *created;
    }
    ::unlink(temp.c_str());
    if (linksRefused) {
        // A file system without hard links: the file is created in place
        // (still only where nothing of that name is), its content follows.
        const int direct = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (direct < 0)
            return errno == EEXIST ? CreateOutcome::Taken : CreateOutcome::Failed;
        ok = writeAll(direct, content) && ::fsync(direct) == 0;
        ok = (::close(direct) == 0) && ok;
        if (!ok) {
            ::unlink(path.c_str());
            return CreateOutcome::Failed;
        }
        if (identity) {
            if (const auto created = entryIdentity(path))
                *identity = *created;
        }
        outcome = CreateOutcome::Created;
    }
    return outcome;
}

} // namespace tavelo
