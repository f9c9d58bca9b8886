// The user's folders on Linux and other XDG desktops.

#include "profiles/PlatformFolders.h"

#include <cstdlib>
#include <fstream>
#include <pwd.h>
#include <string>
#include <unistd.h>

namespace tavelo {

namespace {
// An unset variable and an empty one both give an empty string, so callers need only one test.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// The root "/" is kept by the size check: "/data//" becomes "/data", while "/" stays.
std::filesystem::path withoutTrailingSeparator(std::filesystem::path p) {
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

// The value of XDG_DOCUMENTS_DIR in user-dirs.dirs: a shell assignment of a
// double-quoted "$HOME/..." or absolute path.
std::string documentsFromUserDirs(const std::filesystem::path& file, const std::string& home) {
    // A file that cannot be opened yields no lines, so the result stays empty and the caller falls
    // back to its default.
    std::ifstream in(file);
    std::string line;
    std::string result;
    while (std::getline(in, line)) {
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        const std::string_view rest = std::string_view(line).substr(start);
        constexpr std::string_view key = "XDG_DOCUMENTS_DIR=";
        if (rest.substr(0, key.size()) != key)
            continue;
        std::string value(rest.substr(key.size()));
        // Trailing blanks and the CR of a CRLF line must go first, or the closing quote would not
        // be the last character and the quotes would stay.
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::string out;
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (value[i] == '\\' && i + 1 < value.size()) {
                out.push_back(value[++i]);
            } else {
                out.push_back(value[i]);
            }
        }
        // With home "/home/user", "$HOME/Papers" becomes "/home/user/Papers"; 5 is the length of
        // "$HOME".
        if (out.rfind("$HOME", 0) == 0)
            out = home + out.substr(5);
        // A relative or empty value is ignored and leaves an earlier valid assignment in force.
        if (!out.empty() && out.front() == '/')
            result = out; // the last assignment wins, as in a shell
    }
    return result;
}
} // namespace

// Tries HOME, then the user database entry of the real user id, then "/", so the answer is never
// empty.
std::filesystem::path userHomeFolder() {
    std::string home = env("HOME");
    if (home.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir)
            home = pw->pw_dir;
    }
    if (home.empty())
        home = "/";
    return withoutTrailingSeparator(home);
}

// Looks in the environment first, then in user-dirs.dirs, and last falls back to Documents in the
// home folder. No folder is created or checked for existence.
std::filesystem::path userDocumentsFolder() {
    const std::string home = userHomeFolder().string();
    if (const std::string direct = env("XDG_DOCUMENTS_DIR"); !direct.empty() && direct.front() == '/')
        return withoutTrailingSeparator(direct);
    std::string config = env("XDG_CONFIG_HOME");
    // The XDG rules call for absolute paths, so a relative value counts as unset.
    if (config.empty() || config.front() != '/')
        config = home + "/.config";
    if (const std::string fromFile = documentsFromUserDirs(std::filesystem::path(config) / "user-dirs.dirs", home);
        !fromFile.empty())
        return withoutTrailingSeparator(fromFile);
    return withoutTrailingSeparator(home + "/Documents");
}

// Settles on the XDG data folder, not the configuration folder that userDocumentsFolder() reads; a
// relative XDG_DATA_HOME is ignored here too.
std::filesystem::path userAppDataFolder() {
    const std::string data = env("XDG_DATA_HOME");
    if (!data.empty() && data.front() == '/')
        return withoutTrailingSeparator(data);
    return withoutTrailingSeparator(userHomeFolder().string() + "/.local/share");
}

} // namespace tavelo
