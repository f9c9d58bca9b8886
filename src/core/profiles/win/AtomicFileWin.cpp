// Whole-file replacement on Windows: the content goes to a new file beside
// the target, is flushed, and then takes the target's place through
// ReplaceFileW (which keeps the old file's attributes and security) or, for a
// new file, MoveFileExW.
#include "profiles/AtomicFile.h"

#include <windows.h>

#include <random>
#include <string>

namespace tavelo {

namespace {

// Sole owner of a file handle. The destructor closes it on early returns, while the writers call
// close() themselves because they need its result and must let go of the file before moving it.
class FileHandle {
public:
    explicit FileHandle(HANDLE h) : m_handle(h) {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }
    // Marks the handle invalid after closing, so a second call, the destructor's included, answers
    // true and closes nothing twice.
    bool close() {
        if (!valid())
            return true;
        const bool ok = ::CloseHandle(m_handle) != 0;
        m_handle = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE m_handle;
};

bool writeAll(HANDLE file, std::string_view content) {
    const char* p = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        // WriteFile takes a 32-bit count, so long content goes out in pieces of at most 0x10000000
        // bytes (256 MiB): 600 MiB is written as 256, 256 and 88.
        const DWORD chunk = left > 0x10000000u ? 0x10000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        // A successful call that wrote nothing counts as a failure too, or the loop would never
        // end.
        if (!::WriteFile(file, p, chunk, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

// A new file beside the target: "." + name + "." + six random characters +
// ".tmp" (AtomicFile.h).
HANDLE createTemp(const std::filesystem::path& folder, const std::wstring& name, std::filesystem::path& temp) {
    static constexpr wchar_t kChars[] = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 random{std::random_device{}()};
    // Both bounds are inclusive. The array holds 62 characters and the terminating null, so 63 - 2
    // = 61 is the index of the last real character.
    std::uniform_int_distribution<std::size_t> pick(0, (sizeof kChars / sizeof kChars[0]) - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::wstring suffix(6, L' ');
        for (wchar_t& c : suffix)
            c = kChars[pick(random)];
        temp = folder / (L"." + name + L"." + suffix + L".tmp");
        // CREATE_NEW fails where the name is taken, so no existing file is overwritten. The share
        // mode 0 keeps others from opening the file until it is closed.
        HANDLE h = ::CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // Only a name clash is worth another suffix; any other error ends the search at once with
        // the invalid handle.
        if (h != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return h;
    }
    return INVALID_HANDLE_VALUE;
}

bool moveIntoPlace(const std::filesystem::path& temp, const std::filesystem::path& target, LinkAtTarget link) {
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    // MoveFileExW renames over a link (a reparse point) itself; ReplaceFileW
    // keeps the old file's attributes and security.
    const bool replaceLink = link == LinkAtTarget::Replace && attributes != INVALID_FILE_ATTRIBUTES &&
                             (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
    // A missing target, a directory and a link that is to be replaced skip ReplaceFileW and go
    // straight to the move below.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !replaceLink) {
        if (::ReplaceFileW(target.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr))
            return true;
        // A read-only target must stay as it is.
        if (attributes & FILE_ATTRIBUTE_READONLY)
            return false;
    }
    // Also reached when ReplaceFileW fails on a target that is not read-only: the content still
    // gets into place, but the old file's attributes and security are not carried over.
    return ::MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

} // namespace

WriteResult writeFileAtomically(const std::filesystem::path& path, std::string_view content, LinkAtTarget link) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(L".");
    std::filesystem::path temp;
    FileHandle file(createTemp(folder, path.filename().wstring(), temp));
    if (!file.valid())
        return WriteResult::unableToWrite(path);
    // Flushed before the move, so that the target's name does not come to stand for content that
    // has not reached the disk.
    bool ok = writeAll(file.get(), content) && ::FlushFileBuffers(file.get());
    // close() comes first in the expression so that it runs even after a failed write: the
    // unshared handle must be gone before the file can be moved or deleted.
    ok = file.close() && ok;
    if (ok) {
        // The hook, when one is set, sees the finished temporary file and can stop the replacement
        // by answering false; the target is then untouched.
        const auto& hook = beforeRenameHook();
        if (hook && !hook(temp, path))
            ok = false;
    }
    if (ok && !moveIntoPlace(temp, path, link))
        ok = false;
    // Write, hook and move failures all end here, where the temporary file is removed.
    if (!ok) {
        ::DeleteFileW(temp.c_str());
        return WriteResult::unableToWrite(path);
    }
    removeStaleTemporaryFiles(folder);
    return WriteResult::success();
}

// Answers Taken when the name already exists and Failed for any other error. The identity is
// filled only after Created, and only if entryIdentity() finds one; otherwise the caller's value
// stays as it was.
CreateOutcome createFileAtomically(const std::filesystem::path& path, std::string_view content,
                                   FileIdentity* identity) {
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(L".");
    std::filesystem::path temp;
    FileHandle file(createTemp(folder, path.filename().wstring(), temp));
    if (!file.valid())
        return CreateOutcome::Failed;
    bool ok = writeAll(file.get(), content) && ::FlushFileBuffers(file.get());
    ok = file.close() && ok;
    // Without MOVEFILE_REPLACE_EXISTING the move fails where anything of that
    // name exists.
    CreateOutcome outcome = CreateOutcome::Failed;
    if (ok) {
        if (::MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH))
            outcome = CreateOutcome::Created;
        else if (const DWORD error = ::GetLastError(); error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            outcome = CreateOutcome::Taken;
    }
    if (outcome != CreateOutcome::Created) {
        ::DeleteFileW(temp.c_str());
        return outcome;
    }
    // Read through the final path, because the temporary name is gone after the move.
    if (identity) {
        if (const auto created = entryIdentity(path))
            *identity = *created;
    }
    return outcome;
}

} // namespace tavelo
