#pragma once

// Tells when a file was written or replaced, through a descriptor that
// becomes readable then. Platforms without such a descriptor answer -1 and
// never report a change.

#include <filesystem>

namespace tavelo {

class FileWatch {
public:
    explicit FileWatch(std::filesystem::path file);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    // Readable after a change; -1 when watching is not possible.
    int handle() const { return m_handle; }
    // Whether the file changed since the last call; does not block.
    bool takeChange();

private:
    std::filesystem::path m_file;
    int m_handle = -1;
};

} // namespace tavelo
