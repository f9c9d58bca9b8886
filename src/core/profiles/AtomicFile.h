#pragma once

// Whole-file writes that either replace the file completely or leave the old
// one untouched: the new content goes to a temporary file in the same folder,
// is flushed to disk and is then renamed over the target.

#include "system/FileIdentity.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace tavelo {

// The outcome of a write: ok, or the message to show ("Unable to write to "
// followed by the path).
class [[nodiscard]] WriteResult {
public:
    static WriteResult success() { return WriteResult(); }
    static WriteResult failure(std::string message) { return WriteResult(std::move(message)); }
    // "Unable to write to <path>".
    static WriteResult unableToWrite(const std::filesystem::path& path);

    bool ok() const { return m_message.empty(); }
    explicit operator bool() const { return ok(); }
    // Empty on success.
    const std::string& message() const { return m_message; }

private:
    WriteResult() = default;
    explicit WriteResult(std::string message) : m_message(std::move(message)) {}
    std::string m_message;
};

// What a replace does where the target is a link: Follow replaces the file
// the link points to and keeps the link (a settings file kept elsewhere);
// Replace puts a new file in the link's place and leaves what it pointed to
// alone (files that only the program and its peers write, in their folder).
enum class LinkAtTarget { Follow, Replace };

// Replaces the file at path with content atomically. The folder must exist.
// A new file gets the permissions 0666 minus the umask; an existing file
// keeps its permission bits.
WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view content,
                                LinkAtTarget link = LinkAtTarget::Follow);

enum class CreateOutcome {
    Created,
    Taken,  // something of that name is there already (a file, a link, a folder)
    Failed, // the folder is missing or not writable, the disk is full
};
// Creates the file at path with content, whole and at once (a reader never
// sees part of it), and only where nothing of that name exists: of two
// processes creating one name, one gets Created and the other Taken. On
// Created, identity (when given) is the new file's.
CreateOutcome createFileAtomically(const std::filesystem::path& path, std::string_view content,
                                   FileIdentity* identity = nullptr);

// The temporary file of a write is hidden beside its target and named
// "." + target name + "." + six random letters or digits + kTempFileSuffix.
inline constexpr std::string_view kTempFileSuffix = ".tmp";
// Whether a file name has that form.
bool isTemporaryFileName(std::string_view fileName);
// A temporary file this old is left over from a write that was killed
// between creating it and renaming it; a live write takes seconds at most.
inline constexpr std::chrono::minutes kStaleTemporaryFileAge{15};
// Removes the stale temporary files of the folder (regular files of that
// name form, not changed for kStaleTemporaryFileAge); each successful write
// does this for its folder. A write that were still running on such a file
// would fail (its rename finds no file) and leave its target as it was.
void removeStaleTemporaryFiles(const std::filesystem::path& folder);

// Observation points for tests and benchmarks: called with the temporary file
// and the target just before the rename; returning false makes the write fail
// there (as a crash or a full disk would), leaving the old file in place.
// Pass nullptr to remove the hook.
using BeforeRenameHook = std::function<bool(const std::filesystem::path& temp, const std::filesystem::path& target)>;
void setBeforeRenameHook(BeforeRenameHook hook);
// The hook in place (empty when none); for the platform's writer.
const BeforeRenameHook& beforeRenameHook();

} // namespace tavelo
