#pragma once

// The user's folders as the platform reports them (one implementation per
// platform, chosen by the build). No trailing separator.

#include <filesystem>

namespace tavelo {

// The user's Documents folder. Linux: $XDG_DOCUMENTS_DIR, else
// XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs (default
// ~/.config/user-dirs.dirs), else ~/Documents.
std::filesystem::path userDocumentsFolder();
// The user's (roaming) application-data folder. Linux: $XDG_DATA_HOME when
// absolute, else ~/.local/share.
std::filesystem::path userAppDataFolder();
// The user's home folder: $HOME, else the password database.
std::filesystem::path userHomeFolder();

} // namespace tavelo
