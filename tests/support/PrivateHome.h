#pragma once

// A private home for one test, so that settings, profiles, autostart entries
// and runtime files (the single-instance socket) stay inside the test: HOME is
// a fresh folder, the XDG base folders lie where the base-directory rules put
// them by default (.config, .local/share, .cache, .local/state) and the
// runtime folder is a folder of its own with mode 0700. The documents folder
// is HOME/Documents, as xdg-user-dirs has it without a user-dirs.dirs file; it
// is not created, a test can see whether the program creates it.
//
// The variables go to a program the test starts (addTo) or into this process
// for as long as a ScopedEnv lives (setIn).

#include "Process.h"
#include "ScopedEnv.h"
#include "TempDir.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavelo::test {

class PrivateHome {
public:
    // Set: XDG_CONFIG_HOME and the other base folders are set to their
    // folders. FromHome: they are unset, so the program finds them from HOME
    // (for tests of that fallback); XDG_RUNTIME_DIR is set either way.
    enum class Xdg { Set, FromHome };

    explicit PrivateHome(Xdg xdg = Xdg::Set);
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    const std::filesystem::path& path() const { return m_dir.path(); }
    std::filesystem::path operator/(const std::string& name) const { return m_dir / name; }
    std::filesystem::path configHome() const { return path() / ".config"; }
    std::filesystem::path dataHome() const { return path() / ".local" / "share"; }
    std::filesystem::path runtimeDir() const { return path() / "runtime"; }
    std::filesystem::path documents() const { return path() / "Documents"; }

    // Each variable with its value, or nullopt where it is unset.
    std::vector<std::pair<std::string, std::optional<std::string>>> variables() const;
    // For a program started with runProcess or BackgroundProcess.
    void addTo(ProcessOptions& options) const;
    // For this process, until env goes.
    void setIn(ScopedEnv& env) const;

private:
    TempDir m_dir;
    Xdg m_xdg;
};

} // namespace tavelo::test
