#pragma once

// Starting Tavelo when the user logs in: one small interface, one
// implementation per platform (an XDG autostart entry on Linux desktops).

#include "profiles/AtomicFile.h"

#include <filesystem>
#include <memory>
#include <string>

namespace tavelo {

class AutostartEntry {
public:
    virtual ~AutostartEntry() = default;

    // Makes the desktop start program at login, with this path, and clears a
    // mark by which the desktop had turned the entry off.
    virtual WriteResult enable(const std::filesystem::path& program) = 0;
    // Stops starting at login. Nothing to remove is no failure.
    virtual WriteResult disable() = 0;
    // Whether an entry of ours is in place (it may still be marked off).
    virtual bool exists() const = 0;

    // At each start with the option on: the entry again with the path the
    // program runs from now (it may have been moved).
    WriteResult refresh(const std::filesystem::path& program) { return enable(program); }
};

// The implementation for this platform, at the user's usual place.
std::unique_ptr<AutostartEntry> createAutostartEntry();
// The option's caption in the words of this platform ("Start at login",
// "Start with Windows").
std::string autostartOptionCaption();

} // namespace tavelo
