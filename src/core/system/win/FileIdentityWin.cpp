/*
 * Identifies a file by its volume serial number and file index, together with its size and last
 * write time, all read through one short-lived handle. fileIdentity and entryIdentity share
 * identityOf and differ only in whether a link is followed.
 */
#include "system/FileIdentity.h"

#include <windows.h>

namespace tavelo {

namespace {
// flags: FILE_FLAG_OPEN_REPARSE_POINT for the entry itself rather than what a link points to.
std::optional<FileIdentity> identityOf(const std::filesystem::path& path, DWORD flags) {
    // CreateFileW opens a directory only with FILE_FLAG_BACKUP_SEMANTICS.
    HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool ok = ::GetFileInformationByHandle(h, &info) != 0;
    ::CloseHandle(h);
    if (!ok)
        return std::nullopt;
    FileIdentity id;
    id.device = info.dwVolumeSerialNumber;
    id.file = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    id.size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    // FILETIME: 100-ns ticks.
    const std::uint64_t ticks =
        (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    // The seconds count from FILETIME's start in 1601, not from 1970. 10,000,005 ticks become 1
    // second and 5 * 100 = 500 nanoseconds.
    id.modifiedSeconds = static_cast<std::int64_t>(ticks / 10000000u);
    id.modifiedNanoseconds = static_cast<std::int64_t>(ticks % 10000000u) * 100;
    return id;
}
} // namespace

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    return identityOf(path, 0);
}

std::optional<FileIdentity> entryIdentity(const std::filesystem::path& path) {
    return identityOf(path, FILE_FLAG_OPEN_REPARSE_POINT);
}

} // namespace tavelo
