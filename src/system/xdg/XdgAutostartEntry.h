#pragma once

// Start at login on Linux desktops: the desktop entry "tavelo.desktop" in the
// user's autostart folder ($XDG_CONFIG_HOME/autostart, by default
// ~/.config/autostart).

#include "system/AutostartEntry.h"

namespace tavelo {

class XdgAutostartEntry : public AutostartEntry {
public:
    explicit XdgAutostartEntry(std::filesystem::path file);

    // $XDG_CONFIG_HOME/autostart/tavelo.desktop ($XDG_CONFIG_HOME when
    // absolute, else ~/.config).
    static std::filesystem::path defaultLocation();

    WriteResult enable(const std::filesystem::path& program) override;
    WriteResult disable() override;
    bool exists() const override;

    const std::filesystem::path& file() const { return m_file; }

private:
    std::filesystem::path m_file;
};

} // namespace tavelo
