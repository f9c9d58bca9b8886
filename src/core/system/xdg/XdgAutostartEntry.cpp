/*
 * Switches start at login on and off through a desktop entry file. Enabling writes the current
 * file and then removes the earlier one beside it, disabling removes both, and exists accepts
 * either. File system errors are taken as error codes and returned as a WriteResult, and the first
 * failure ends the operation.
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
    // An unset, empty or relative value, such as "conf", falls back to ~/.config.
    if (const char* value = std::getenv("XDG_CONFIG_HOME"); value && value[0] == '/')
        config = value;
    else
        config = userHomeFolder() / ".config";
    return config / "autostart" / (std::string(TAVELO_DESKTOP_ID) + ".desktop");
}

std::filesystem::path XdgAutostartEntry::earlierFile() const {
    auto earlier = m_file.parent_path() / "tavelo.desktop";
    // Empty when m_file itself has the earlier name; otherwise enable would delete the entry it
    // has just written.
    return earlier == m_file ? std::filesystem::path() : earlier;
}

namespace {
WriteResult removeEntry(const std::filesystem::path& file) {
    std::error_code ec;
    if (file.empty())
        return WriteResult::success();
    // A missing file is no error for remove: it returns false and leaves ec clear, so an entry
    // already gone counts as success.
    std::filesystem::remove(file, ec);
    if (ec)
        return WriteResult::failure("Unable to remove " + file.string());
    return WriteResult::success();
}
} // namespace

WriteResult XdgAutostartEntry::enable(const std::filesystem::path& program) {
    std::error_code ec;
    std::filesystem::create_directories(m_file.parent_path(), ec);
    if (ec)
        return WriteResult::unableToWrite(m_file);
    // The whole entry is ours: writing it anew drops "Hidden=true" and
    // "X-GNOME-Autostart-enabled=false" that a desktop's start-up manager
    // may have added to turn it off.
    const WriteResult written = writeFileAtomically(m_file, autostartDesktopEntry(program));
    // The earlier file goes only after the new one is in place, so a failed write leaves an option
    // set through the earlier file on.
    if (!written.ok())
        return written;
    return removeEntry(earlierFile());
}

WriteResult XdgAutostartEntry::disable() {
    const WriteResult removed = removeEntry(m_file);
    if (!removed.ok())
        return removed;
    return removeEntry(earlierFile());
}

bool XdgAutostartEntry::exists() const {
    std::error_code ec;
    if (std::filesystem::exists(m_file, ec))
        return true;
    const auto earlier = earlierFile();
    // A check that fails with an error counts as the file not being there.
    return !earlier.empty() && std::filesystem::exists(earlier, ec);
}

std::unique_ptr<AutostartEntry> createAutostartEntry() {
    return std::make_unique<XdgAutostartEntry>(XdgAutostartEntry::defaultLocation());
}

std::string autostartOptionCaption() {
    return "Start at login";
}

} // namespace tavelo
