/*
 * Reads an exchange file through a single handle: identity, kind, size and content are all taken
 * from it, so they describe the same file even if the name is replaced meanwhile. The identity is
 * filled in before the kind and size checks, so refused entries carry one too.
 */
#include "remote/ExchangeFile.h"

#include <windows.h>

namespace tavelo {

// Backup semantics are needed to open a folder at all; without them it would end as Unavailable
// instead of NotRegular. Sharing read, write and delete lets the sender write or replace the file
// while it is open here.
ExchangeFileRead readExchangeFile(const std::filesystem::path& path, std::size_t maxSize) {
    ExchangeFileRead read;
    // The entry itself: a link (a reparse point) is opened, not followed.
    HANDLE file =
        ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        // For these two errors the state stays at its default, Missing.
        if (error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND)
            read.state = ExchangeFileRead::State::Unavailable; // being replaced by its sender
        return read;
    }
    struct Closer {
        HANDLE handle;
        ~Closer() { ::CloseHandle(handle); }
    } closer{file};
    BY_HANDLE_FILE_INFORMATION info{};
    if (!::GetFileInformationByHandle(file, &info)) {
        read.state = ExchangeFileRead::State::Unavailable;
        return read;
    }
    read.identity.device = info.dwVolumeSerialNumber;
    read.identity.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    read.identity.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // The write time counts units of 100 ns from 1601: 25000000 ticks become 2 s and 500000000 ns.
    // The seconds are not shifted to 1970, so they compare only with identities derived the same
    // way.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    read.identity.modifiedSeconds = static_cast<std::int64_t>(ticks / 10000000u);
    read.identity.modifiedNanoseconds = static_cast<std::int64_t>(ticks % 10000000u) * 100;
    if ((info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
        ::GetFileType(file) != FILE_TYPE_DISK) {
        read.state = ExchangeFileRead::State::NotRegular;
        return read;
    }
    if (read.identity.size > maxSize) {
        read.state = ExchangeFileRead::State::TooLarge;
        return read;
    }
    // Reading stops at the size found above, even if the file has grown since. A file that became
    // shorter gives n == 0, and the buffer is then cut to the bytes received.
    read.bytes.resize(static_cast<std::size_t>(read.identity.size));
    std::size_t got = 0;
    while (got < read.bytes.size()) {
        DWORD n = 0;
        if (!::ReadFile(file, read.bytes.data() + got, static_cast<DWORD>(read.bytes.size() - got), &n, nullptr)) {
            read.state = ExchangeFileRead::State::Unavailable;
            read.bytes.clear();
            return read;
        }
        if (n == 0)
            break;
        got += n;
    }
    read.bytes.resize(got);
    read.state = ExchangeFileRead::State::Read;
    return read;
}

} // namespace tavelo
