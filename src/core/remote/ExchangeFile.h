#pragma once

// Reading the keypad exchange's files: only a regular file in the data folder
// is read. A link under an exchange name is not followed (the file it points
// to may be anyone's), and a pipe, a device or a folder is not opened (it
// would block or never end). One implementation per platform.

#include "system/FileIdentity.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace tavelo {

struct ExchangeFileRead {
    enum class State {
        Missing,     // nothing of that name
        Read,        // bytes holds the content
        NotRegular,  // a link, a pipe, a device, a folder
        TooLarge,    // larger than the limit
        Unavailable, // there, but not to be opened this moment (read it again later)
    };
    State state = State::Missing;
    std::string bytes;
    // The entry that was looked at (for Read, the file read); unset for Missing.
    FileIdentity identity;
};

ExchangeFileRead readExchangeFile(const std::filesystem::path& path, std::size_t maxSize);

} // namespace tavelo
