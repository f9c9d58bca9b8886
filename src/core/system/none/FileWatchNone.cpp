// Platforms without a file watch: no change events for the simulated cameras.
#include "system/FileWatch.h"

namespace tavelo {

FileWatch::FileWatch(std::filesystem::path file) : m_file(std::move(file)) {}
FileWatch::~FileWatch() = default;
bool FileWatch::takeChange() {
    return false;
}

} // namespace tavelo
