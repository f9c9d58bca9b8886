/*
 * Creates a folder with a unique name and deletes it again; errors while deleting are ignored.
 */
#include "TempDir.h"

#include <cstdlib>
#include <stdexcept>

namespace tavelo::test {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavelo-test-XXXXXX").string();
    // mkdtemp replaces the X characters inside pattern itself.
    if (!::mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(m_path, ec);
}

} // namespace tavelo::test
