#pragma once

// One INI file on disk as one routine uses it: opened (read whole) at the
// start, read and written key by key in memory, and written back once with
// commit(), atomically. A routine that fails part way commits what it wrote
// so far before passing the failure on.

#include "profiles/AtomicFile.h"
#include "profiles/FileLock.h"
#include "profiles/IniDocument.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tavelo {

// No settings or profile file of ours comes near this; a larger one is
// refused rather than read into memory.
inline constexpr std::uintmax_t kMaxIniFileSize = 1024u * 1024u;

class IniFile {
public:
    // Reads the file; a missing file is an empty document. A file that exists
    // but cannot be read (no permission, not a regular file, larger than
    // kMaxIniFileSize) reads as empty and refuses to be written over.
    explicit IniFile(std::filesystem::path path);
    // The same, holding the file's advisory lock (FileLock.h) from before the
    // read until the object ends, for a shared file's read-modify-write.
    IniFile(std::filesystem::path path, FileLock lock);

    const std::filesystem::path& path() const { return m_path; }
    // Whether the file exists and was read; missing files are readable.
    bool readable() const { return m_problem.empty(); }
    // Why the file could not be read; empty when it was.
    const std::string& problem() const { return m_problem; }
    IniDocument& document() { return m_doc; }
    const IniDocument& document() const { return m_doc; }

    std::string readString(std::string_view section, std::string_view key, std::string_view def) const {
        return m_doc.readString(section, key, def);
    }
    std::int32_t readInteger(std::string_view section, std::string_view key, std::int32_t def) const {
        return m_doc.readInteger(section, key, def);
    }
    bool readBool(std::string_view section, std::string_view key, bool def) const {
        return m_doc.readBool(section, key, def);
    }
    void writeString(std::string_view section, std::string_view key, std::string_view value) {
        m_doc.writeString(section, key, value);
    }
    void writeInteger(std::string_view section, std::string_view key, std::int32_t value) {
        m_doc.writeInteger(section, key, value);
    }
    void writeBool(std::string_view section, std::string_view key, bool value) { m_doc.writeBool(section, key, value); }

    // Writes the document back when a write changed it (the folder must
    // exist); "Unable to write to <path>" when that fails, the old file then
    // being untouched.
    WriteResult commit();

private:
    std::filesystem::path m_path;
    std::optional<FileLock> m_lock;
    IniDocument m_doc;
    std::string m_problem;
};

} // namespace tavelo
