#pragma once

// Start at login on Linux desktops: a desktop entry named like the installed
// one ("org.tavelo.Tavelo.desktop") in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, by default ~/.config/autostart). Earlier
// versions wrote "tavelo.desktop" there: it counts as the option being on, and
// turning the option on or off removes it, so the program never starts twice.

#include "system/AutostartEntry.h"

namespace tavelo {

class XdgAutostartEntry : public AutostartEntry {
public:
    explicit XdgAutostartEntry(std::filesystem::path file);

    // $XDG_CONFIG_HOME/autostart/org.tavelo.Tavelo.desktop ($XDG_CONFIG_HOME
    // when absolute, else ~/.config).
    static std::filesystem::path defaultLocation();

    WriteResult enable(const std::filesystem::path& program) override;
    WriteResult disable() override;
    bool exists() const override;

    const std::filesystem::path& file() const { return m_file; }

private:
    // The entry earlier versions wrote beside it, if its name differs.
    std::filesystem::path earlierFile() const;

    std::filesystem::path m_file;
};

} // namespace tavelo
