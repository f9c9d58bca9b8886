#include "system/WindowModule.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace tavelo {

namespace {

// The folder of the running program file.
std::filesystem::path programFolder(const char* argv0) {
    std::error_code ec;
    auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec && argv0)
        self = std::filesystem::absolute(argv0, ec);
    return self.parent_path();
}

} // namespace

int runWindowModule(int argc, char* argv[]) {
    const auto folder = programFolder(argc > 0 ? argv[0] : nullptr);
    // Beside the program in a build tree; in the library folder once installed.
    const std::vector<std::filesystem::path> candidates = {
        folder / TAVELO_WINDOW_MODULE_FILE,
        folder / TAVELO_INSTALLED_MODULE_FOLDER / TAVELO_WINDOW_MODULE_FILE,
    };
    std::string errors;
    for (const auto& file : candidates) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            continue;
        void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module) {
            const char* why = dlerror();
            errors += std::string("\n  ") + (why ? why : file.string());
            continue;
        }
        auto entry = reinterpret_cast<WindowModuleMain>(dlsym(module, WindowModuleEntry));
        if (!entry) {
            errors += "\n  " + file.string() + ": no entry point";
            continue;
        }
        // The module stays loaded until the program ends: its objects may be
        // in use up to the last exit handler.
        return entry(argc, argv);
    }
    std::fprintf(stderr, "Tavelo: the window module %s cannot be loaded%s\n", TAVELO_WINDOW_MODULE_FILE,
                 errors.empty() ? " (not found beside the program or in its library folder)" : errors.c_str());
    return 1;
}

} // namespace tavelo
