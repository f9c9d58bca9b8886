/*
 * Loads an INI file whole on construction and writes it back in one atomic step on commit().
 * Construction ends with a parsed document, an empty one for a missing file, or an empty one plus
 * a problem text, and that text is what later keeps commit() from writing.
 */
#include "profiles/IniFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tavelo {

// The lock parameter outlives the delegated constructor, so the read happens before the lock moves
// into the member.
IniFile::IniFile(std::filesystem::path path, FileLock lock) : IniFile(std::move(path)) {
    m_lock.emplace(std::move(lock));
}

IniFile::IniFile(std::filesystem::path path) : m_path(std::move(path)) {
    std::error_code ec;
    const auto status = std::filesystem::status(m_path, ec);
    if (!std::filesystem::exists(status))
        return;
    // Only regular files: a FIFO would block, a device could read forever.
    if (!std::filesystem::is_regular_file(status)) {
        m_problem = "not a regular file";
        return;
    }
    const auto size = std::filesystem::file_size(m_path, ec);
    if (!ec && size > kMaxIniFileSize) {
        m_problem = "the file is larger than " + std::to_string(kMaxIniFileSize / (1024 * 1024)) + " MB";
        return;
    }
    std::ifstream in(m_path, std::ios::binary);
    if (!in) {
        m_problem = "the file cannot be opened (no permission?)";
        return;
    }
    std::string bytes;
    // One byte above the limit is requested, so a file that grew since file_size() is still
    // caught: 1,048,577 bytes read means too large.
    bytes.resize(static_cast<std::size_t>(kMaxIniFileSize) + 1);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        m_problem = "the file cannot be read";
        return;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxIniFileSize) {
        m_problem = "the file is larger than " + std::to_string(kMaxIniFileSize / (1024 * 1024)) + " MB";
        return;
    }
    m_doc = IniDocument::parse(bytes);
}

WriteResult IniFile::commit() {
    if (!m_doc.modified())
        return WriteResult::success();
    // Writing over a file we could not read would lose its content.
    if (!readable())
        return WriteResult::unableToWrite(m_path);
    auto result = writeFileAtomically(m_path, m_doc.serialize());
    // After a failed write the document stays modified, so another commit() tries again.
    if (result)
        m_doc.markSaved();
    return result;
}

} // namespace tavelo
