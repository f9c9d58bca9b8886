/*
 * Creates the folders of the private home when the object is built and describes them as one list
 * of variable names with optional values. Both ways of handing the environment on walk that same
 * list, so a started program and this process get the same variables set and the same ones unset.
 */
#include "PrivateHome.h"

#include <sys/stat.h>

#include <algorithm>
#include <stdexcept>

namespace tavelo::test {

namespace {

std::filesystem::path cacheHome(const std::filesystem::path& home) {
    return home / ".cache";
}
std::filesystem::path stateHome(const std::filesystem::path& home) {
    return home / ".local" / "state";
}

} // namespace

PrivateHome::PrivateHome(Xdg xdg) : m_xdg(xdg) {
    // create_directories makes missing parents too, so .local needs no entry of its own.
    for (const auto& folder : {configHome(), dataHome(), cacheHome(path()), stateHome(path()), runtimeDir()})
        std::filesystem::create_directories(folder);
    // The base-directory rules ask the runtime folder to be the user's alone.
    if (::chmod(runtimeDir().c_str(), 0700) != 0)
        throw std::runtime_error("cannot make the runtime folder private: " + runtimeDir().string());
}

std::vector<std::pair<std::string, std::optional<std::string>>> PrivateHome::variables() const {
    // With FromHome a base folder becomes nullopt, which the callers turn into an unset, so a
    // value from the session running the tests cannot hide the fallback.
    const auto base = [this](const std::filesystem::path& folder) {
        return m_xdg == Xdg::Set ? std::optional<std::string>(folder.string()) : std::nullopt;
    };
    return {
        {"HOME", path().string()},
        {"XDG_CONFIG_HOME", base(configHome())},
        {"XDG_DATA_HOME", base(dataHome())},
        {"XDG_CACHE_HOME", base(cacheHome(path()))},
        {"XDG_STATE_HOME", base(stateHome(path()))},
        {"XDG_RUNTIME_DIR", runtimeDir().string()},
        // Without it, and without a user-dirs.dirs, the documents are HOME/Documents.
        {"XDG_DOCUMENTS_DIR", std::nullopt},
    };
}

void PrivateHome::addTo(ProcessOptions& options) const {
    for (const auto& [name, value] : variables()) {
        if (value) {
            options.env[name] = *value;
            continue;
        }
        // A name to unset must not stay in env as well. The search before the push keeps unsetEnv
        // free of duplicates when addTo runs again on the same options.
        options.env.erase(name);
        if (std::find(options.unsetEnv.begin(), options.unsetEnv.end(), name) == options.unsetEnv.end())
            options.unsetEnv.push_back(name);
    }
}

void PrivateHome::setIn(ScopedEnv& env) const {
    for (const auto& [name, value] : variables()) {
        if (value)
            env.set(name, *value);
        else
            env.unset(name);
    }
}

} // namespace tavelo::test
