// The test folders on Windows: a fresh folder under the temporary folder.
#include "TempDir.h"

#include <windows.h>

#include <random>
#include <stdexcept>

namespace tavelo::test {

TempDir::TempDir() {
    static std::mt19937_64 random{std::random_device{}()};
    const auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto candidate = base / ("tavelo-test-" + std::to_string(random() % 1000000000u));
        // Creating fails if the name exists, so success means this object made the folder; only a
        // name collision is worth another attempt.
        if (::CreateDirectoryW(candidate.c_str(), nullptr)) {
            m_path = candidate;
            return;
        }
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error code overload keeps a file still in use from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

} // namespace tavelo::test
