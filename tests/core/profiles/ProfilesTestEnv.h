/*
 * Redirects HOME, clears the XDG folders and empties the program arguments while the fixture is
 * built, so paths derived from them land below the temporary folder. ScopedEnv records each
 * variable before changing it and its destructor undoes the change.
 */
#pragma once

// A private home for one test: HOME and the XDG variables point into a fresh
// temporary folder, the program arguments are empty, and everything is put
// back afterwards.

#include "TempDir.h"
#include "system/ProgramArgs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace tavelo::test {

class ScopedEnv {
public:
    ~ScopedEnv() {
        for (const auto& [name, old] : m_saved) {
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }

private:
    void remember(const std::string& name) {
        // A second change of the same name keeps the first saved value, so the destructor restores
        // what was there before the test.
        if (m_saved.count(name))
            return;
        const char* v = std::getenv(name.c_str());
        // nullopt marks a variable that did not exist; it is unset again rather than left as an
        // empty string.
        m_saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> m_saved;
};

class PrivateHome : public testing::Test {
protected:
    PrivateHome() {
        env.set("HOME", home().string());
        env.unset("XDG_CONFIG_HOME");
        env.unset("XDG_DATA_HOME");
        env.unset("XDG_DOCUMENTS_DIR");
        setProgramArgs(std::vector<std::string>{});
    }
    ~PrivateHome() override { setProgramArgs(std::vector<std::string>{}); }

    std::filesystem::path home() const { return dir.path(); }
    std::filesystem::path documents() const { return dir.path() / "Documents"; }

    // Members are destroyed in reverse order, so env restores HOME before dir is destroyed.
    TempDir dir;
    ScopedEnv env;
};

} // namespace tavelo::test
