#pragma once

// What tells a file's versions apart: the file itself (an atomic replace
// makes a new one), its size and its modification time. One implementation
// per platform.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace tavelo {

struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;

    bool operator==(const FileIdentity&) const = default;
};

// nullopt when the file cannot be examined.
std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path);
// The same for the entry at path itself: a link is not followed, a folder or
// a pipe has an identity too; nullopt when nothing of that name is there.
std::optional<FileIdentity> entryIdentity(const std::filesystem::path& path);

} // namespace tavelo
