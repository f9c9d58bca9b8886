// Whole-file reads and writes for tests (declared in TempDir.h).
#include "TempDir.h"

#include <fstream>
#include <sstream>

namespace tavelo::test {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

} // namespace tavelo::test
