/*
 * Holds the helpers around a whole-file write: the failure text, the test for temporary names, the
 * clean-up of leftovers and the hook for the moment before the rename. The clean-up relies on the
 * name test, so files of other names in the folder are left alone. The hook lives in one
 * function-local static that its setter and getter share.
 */
#include "profiles/AtomicFile.h"

#include "profiles/PathText.h"

#include <algorithm>

namespace tavelo {

namespace {
BeforeRenameHook& hookStorage() {
    static BeforeRenameHook hook;
    return hook;
}
} // namespace

WriteResult WriteResult::unableToWrite(const std::filesystem::path& path) {
    return failure("Unable to write to " + utf8Of(path));
}

bool isTemporaryFileName(std::string_view name) {
    // "." + at least one character + "." + six letters or digits + suffix.
    constexpr std::size_t kRandom = 6;
    // The shortest match has 1 + 1 + 1 + 6 + 4 = 13 characters, such as ".a.Xy12z9.tmp"; from that
    // length on, the index arithmetic below can't wrap around.
    if (name.size() < 1 + 1 + 1 + kRandom + kTempFileSuffix.size() || name.front() != '.' ||
        !name.ends_with(kTempFileSuffix))
        return false;
    name.remove_suffix(kTempFileSuffix.size());
    const std::string_view random = name.substr(name.size() - kRandom);
    const bool alphanumeric = std::all_of(random.begin(), random.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    return alphanumeric && name[name.size() - kRandom - 1] == '.';
}

void removeStaleTemporaryFiles(const std::filesystem::path& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const fs::path& file = it->path();
        if (!isTemporaryFileName(utf8Of(file.filename())))
            continue;
        // Its own error code, so that one unreadable file doesn't end the loop, which stops on ec.
        std::error_code fileEc;
        // Never through a link, never a folder or a device.
        if (!fs::is_regular_file(fs::symlink_status(file, fileEc)))
            continue;
        const auto changed = fs::last_write_time(file, fileEc);
        if (fileEc || now - changed < kStaleTemporaryFileAge)
            continue; // possibly the file of a write going on now
        fs::remove(file, fileEc);
    }
}

void setBeforeRenameHook(BeforeRenameHook hook) {
    hookStorage() = std::move(hook);
}

const BeforeRenameHook& beforeRenameHook() {
    return hookStorage();
}

} // namespace tavelo
