/*
 * Represents start at login by one desktop entry file: enabling writes it, disabling removes it,
 * and its presence is the whole state. The path is fixed at construction; createAutostartEntry
 * passes the default location.
 */
#include "system/xdg/XdgAutostartEntry.h"

#include "profiles/PlatformFolders.h"
#include "system/DesktopEntry.h"

#include <cstdlib>
#include <string>
#include <system_error>

namespace tavelo {

XdgAutostartEntry::XdgAutostartEntry(std::filesystem::path file) : m_file(std::move(file)) {}

std::filesystem::path XdgAutostartEntry::defaultLocation() {
    std::filesystem::path config;
    // Unset, empty and relative values all fall back to the home folder: "cfg" is ignored, while
    // "/data/cfg" gives /data/cfg/autostart/tavelo.desktop.
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && value[0] == '/')
        config = value;
    else
        config = userHomeFolder() / ".config";
    return config / "autostart" / "tavelo.desktop";
}

WriteResult XdgAutostartEntry::enable(const std::filesystem::path& program) {
    std::error_code ec;
    // A folder that already exists sets no error.
    std::filesystem::create_directories(m_file.parent_path(), ec);
    if (ec)
        return WriteResult::unableToWrite(m_file);
    // The whole entry is ours: writing it anew drops "Hidden=true" and
    // "X-GNOME-Autostart-enabled=false" that a desktop's start-up manager
    // may have added to turn it off.
    return writeFileAtomically(m_file, autostartDesktopEntry(program));
}

WriteResult XdgAutostartEntry::disable() {
    std::error_code ec;
    // Removing a file that is not there sets no error either, so disabling twice succeeds.
    std::filesystem::remove(m_file, ec);
    if (ec)
        return WriteResult::failure("Unable to remove " + m_file.string());
    return WriteResult::success();
}

bool XdgAutostartEntry::exists() const {
    std::error_code ec;
    // With the error code overload a failed lookup does not throw.
    return std::filesystem::exists(m_file, ec);
}

std::unique_ptr<AutostartEntry> createAutostartEntry() {
    return std::make_unique<XdgAutostartEntry>(XdgAutostartEntry::defaultLocation());
}

std::string autostartOptionCaption() {
    return "Start at login";
}

} // namespace tavelo
