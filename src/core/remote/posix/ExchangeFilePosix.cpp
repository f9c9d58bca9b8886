/*
 * Reads an exchange file in steps that hold even if the name is replaced meanwhile: the entry is
 * checked by name, opened without following a link, and checked again through the descriptor.
 * State and identity are filled in along the way, so an early return reports what was known by
 * then.
 */
#include "remote/ExchangeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tavelo {

ExchangeFileRead readExchangeFile(const std::filesystem::path& path, std::size_t maxSize) {
    ExchangeFileRead read;
    const auto entry = entryIdentity(path);
    if (!entry)
        return read;
    read.identity = *entry;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return read;
    // Tested before open(), since opening a device can already have an effect.
    if (!S_ISREG(st.st_mode)) {
        read.state = ExchangeFileRead::State::NotRegular;
        return read;
    }
    // The name may have been replaced since: no link is followed, no pipe waited on.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // ELOOP is how O_NOFOLLOW reports that the name has become a link.
        read.state = errno == ENOENT  ? ExchangeFileRead::State::Missing
                     : errno == ELOOP ? ExchangeFileRead::State::NotRegular
                                      : ExchangeFileRead::State::Unavailable;
        return read;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // lstat described the name, this describes the file opened, which may be a different one by
    // now.
    if (::fstat(fd, &st) != 0) {
        read.state = ExchangeFileRead::State::Unavailable;
        return read;
    }
    if (!S_ISREG(st.st_mode)) {
        read.state = ExchangeFileRead::State::NotRegular;
        return read;
    }
    // The identity is taken again from the descriptor so that it belongs to the bytes returned;
    // the acknowledgement compares against it.
    read.identity.device = static_cast<std::uint64_t>(st.st_dev);
    read.identity.file = static_cast<std::uint64_t>(st.st_ino);
    read.identity.size = static_cast<std::uint64_t>(st.st_size);
    read.identity.modifiedSeconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    read.identity.modifiedNanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    if (static_cast<std::uint64_t>(st.st_size) > maxSize) {
        read.state = ExchangeFileRead::State::TooLarge;
        return read;
    }
    // The buffer is fixed at the size just checked, so a file that grows meanwhile cannot exceed
    // maxSize. One that shrinks ends the loop with n == 0 and is cut to what arrived.
    read.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    while (got < read.bytes.size()) {
        const ssize_t n = ::read(fd, read.bytes.data() + got, read.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            read.state = ExchangeFileRead::State::Unavailable;
            read.bytes.clear();
            return read;
        }
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    read.bytes.resize(got);
    read.state = ExchangeFileRead::State::Read;
    return read;
}

} // namespace tavelo
