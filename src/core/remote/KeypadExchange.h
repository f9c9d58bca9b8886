#pragma once

// The file exchange with macro-keypad software: the keypad writes the command
// file "command.cmf" into the data folder, the program carries the command out
// and deletes the file (the acknowledgement). A query command makes the
// program write the result file "queryresult.qrs": one entry text per line,
// camera by camera in camera-list order, each camera's profiles in list order.
//
// Command file (INI text):
//   [IPC]
//   command=IPC_querycams            or IPC_setprofile
//   camdata=<camera> - <profile>     read for IPC_setprofile only

#include "profiles/AtomicFile.h"
#include "remote/EntryText.h"
#include "system/FileIdentity.h"

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

inline constexpr std::string_view kCommandFileName = "command.cmf";
inline constexpr std::string_view kResultFileName = "queryresult.qrs";
inline constexpr std::string_view kQueryCommand = "IPC_querycams";
inline constexpr std::string_view kApplyCommand = "IPC_setprofile";
// A command file larger than this is not read (it is acknowledged and
// ignored): the exchange's files are a few lines long.
inline constexpr std::size_t kMaxCommandFileSize = 64 * 1024;

enum class KeypadCommandKind {
    QueryCameras, // write the result file
    ApplyProfile, // apply the profile named by entryText
    Ignored,      // unknown or missing command, or no profile named: only acknowledge
};

struct KeypadCommand {
    KeypadCommandKind kind = KeypadCommandKind::Ignored;
    std::string entryText; // ApplyProfile only
    friend bool operator==(const KeypadCommand&, const KeypadCommand&) = default;
};

std::filesystem::path commandFilePath(const std::filesystem::path& dataFolder);
std::filesystem::path resultFilePath(const std::filesystem::path& dataFolder);

// The command in the bytes of a command file. A camdata that is missing,
// "42", empty or a single space names no profile: the command is Ignored.
KeypadCommand parseKeypadCommand(std::string_view bytes);
// The command file as it was read: its command and which file it was, so
// that only this file is deleted once the command is carried out.
struct KeypadCommandFile {
    KeypadCommand command;
    FileIdentity identity;
};
// Reads the command file of a data folder; nullopt when there is none, or
// when it cannot be opened at this moment (it is read at the next look). A
// command file that is not a regular file (a link, which is never followed,
// a pipe, a device, a folder) or is larger than kMaxCommandFileSize reads as
// Ignored.
std::optional<KeypadCommandFile> readKeypadCommandFile(const std::filesystem::path& dataFolder);
// The same, the command only.
std::optional<KeypadCommand> readKeypadCommand(const std::filesystem::path& dataFolder);

enum class Acknowledgement {
    Done,       // the file read is deleted (or was gone already)
    Newer,      // a new command file stands in its place: it is read next, not deleted
    MovedAside, // a folder of that name, with files in it, is renamed (see movedTo)
    Failed,     // the file could not be deleted
};
// Deletes the command file that was read, and only that one. A folder under
// the command file's name is removed when empty and otherwise renamed to
// "command.cmf.folder" (or "command.cmf.folder-2", ...): nothing in it is
// lost and the exchange goes on.
Acknowledgement acknowledgeKeypadCommand(const std::filesystem::path& dataFolder, const KeypadCommandFile& read,
                                         std::filesystem::path* movedTo = nullptr);

// The result of a query: the file's text (UTF-8, each line ended by CR LF) and
// the number of records in it. Entries whose camera or profile name is not
// one line of valid UTF-8 are left out.
struct QueryResult {
    std::string text;
    std::size_t records = 0;
};
QueryResult composeQueryResult(const std::vector<CameraProfiles>& cameras);
// Replaces the result file atomically (a reader never sees half a file). The
// folder must exist. A link of that name is replaced, not followed.
WriteResult writeQueryResult(const std::filesystem::path& dataFolder, const QueryResult& result);

// The command file texts a keypad (or tavelo-remote) writes.
std::string queryCommandText();
std::string applyCommandText(std::string_view entryText);

// The activity line texts, each to follow the local time.
std::string queryActivityText(std::size_t records);
std::string applyActivityText(const EntryName& entry);
std::string hotkeyActivityText(std::string_view hotkeyText, const EntryName& entry);

} // namespace tavelo
