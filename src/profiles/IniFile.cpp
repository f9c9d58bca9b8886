#include "profiles/IniFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tavelo {

IniFile::IniFile(std::filesystem::path path) : m_path(std::move(path)) {
    std::error_code ec;
    const auto status = std::filesystem::status(m_path, ec);
    if (!std::filesystem::exists(status))
        return;
    std::ifstream in(m_path, std::ios::binary);
    if (!in || std::filesystem::is_directory(status)) {
        m_unreadable = true;
        return;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        m_unreadable = true;
        return;
    }
    m_doc = IniDocument::parse(bytes);
}

WriteResult IniFile::commit() {
    if (!m_doc.modified())
        return WriteResult::success();
    // Writing over a file we could not read would lose its content.
    if (m_unreadable)
        return WriteResult::unableToWrite(m_path);
    auto result = writeFileAtomically(m_path, m_doc.serialize());
    if (result)
        m_doc.markSaved();
    return result;
}

} // namespace tavelo
