/*
 * Exchanges commands and answers with another program through two files in the data folder.
 * readKeypadCommand turns the command file into a KeypadCommand, acknowledgeKeypadCommand removes
 * it, and composeQueryResult with writeQueryResult produce the list that answers a query. The
 * command texts for the sending side are built from the same section and key names that the parser
 * reads, so both sides stay in step.
 */
#include "remote/KeypadExchange.h"

#include "profiles/DataFolder.h"
#include "profiles/IniDocument.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace tavelo {

namespace {
constexpr std::string_view kSection = "IPC";
constexpr std::string_view kCommandKey = "command";
constexpr std::string_view kEntryKey = "camdata";
constexpr std::string_view kNoCommand = "nothing";
constexpr std::string_view kNoEntry = "42";

bool namesNoProfile(std::string_view entry) {
    return entry == kNoEntry || entry.empty() || entry == " ";
}
} // namespace

std::filesystem::path commandFilePath(const std::filesystem::path& dataFolder) {
    return dataFolder / kCommandFileName;
}

std::filesystem::path resultFilePath(const std::filesystem::path& dataFolder) {
    return dataFolder / kResultFileName;
}

KeypadCommand parseKeypadCommand(std::string_view bytes) {
    const auto doc = IniDocument::parse(bytes);
    const std::string command = doc.readString(kSection, kCommandKey, kNoCommand);
    if (command == kQueryCommand)
        return {KeypadCommandKind::QueryCameras, {}};
    if (command == kApplyCommand) {
        std::string entry = doc.readString(kSection, kEntryKey, kNoEntry);
        // A missing entry key falls back to "42", so it is treated like an entry that is empty, a
        // single space or "42" itself: the result is the default command.
        if (namesNoProfile(entry))
            return {};
        return {KeypadCommandKind::ApplyProfile, std::move(entry)};
    }
    return {};
}

// nullopt means there is nothing to handle at this look; a default KeypadCommand means something
// is there but holds no usable command, so the caller can tell the two apart.
std::optional<KeypadCommand> readKeypadCommand(const std::filesystem::path& dataFolder) {
    const auto path = commandFilePath(dataFolder);
    std::error_code ec;
    // symlink_status looks at the link itself, so a link to nowhere counts as present and ends as
    // a default command below.
    const auto linkStatus = std::filesystem::symlink_status(path, ec);
    if (!std::filesystem::exists(linkStatus))
        return std::nullopt;
    // Only an ordinary file is read: a pipe or device under this name would
    // block or never end.
    if (!std::filesystem::is_regular_file(std::filesystem::status(path, ec)))
        return KeypadCommand{};
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxCommandFileSize)
        return KeypadCommand{};
    // A file that cannot be opened this moment (on Windows, one being
    // replaced by its sender) is read at the next look, not dropped.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    bytes.resize(static_cast<std::size_t>(size));
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // The file may have shrunk since file_size; only the bytes really read are parsed.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return parseKeypadCommand(bytes);
}

// Returns true when nothing is left under the name, which includes a file that was already gone; a
// link is removed, not its target.
bool acknowledgeKeypadCommand(const std::filesystem::path& dataFolder) {
    const auto path = commandFilePath(dataFolder);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return !std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// records counts the lines written, not the profiles given: with three profiles of which one is
// skipped it is 2.
QueryResult composeQueryResult(const std::vector<CameraProfiles>& cameras) {
    QueryResult result;
    for (const auto& camera : cameras) {
        for (const auto& profile : camera.profiles) {
            // A name with a line break or bytes that are not UTF-8 (a file
            // named so by hand) would break the list into false entries.
            if (!isOneLineName(camera.camera) || !isOneLineName(profile))
                continue;
            result.text += entryText(camera.camera, profile);
            result.text += "\r\n";
            ++result.records;
        }
    }
    return result;
}

WriteResult writeQueryResult(const std::filesystem::path& dataFolder, const QueryResult& result) {
    return writeFileAtomically(resultFilePath(dataFolder), result.text);
}

std::string queryCommandText() {
    IniDocument doc;
    doc.writeString(kSection, kCommandKey, kQueryCommand);
    return doc.serialize();
}

std::string applyCommandText(std::string_view entryText) {
    IniDocument doc;
    doc.writeString(kSection, kCommandKey, kApplyCommand);
    doc.writeString(kSection, kEntryKey, entryText);
    return doc.serialize();
}

std::string queryActivityText(std::size_t records) {
    return " Streamdeck requested a cam and profiles list, " + std::to_string(records) + " records sent";
}

std::string applyActivityText(const EntryName& entry) {
    return " StreamDeck activated profile \"" + entry.profile + "\" for camera \"" + entry.camera + "\"";
}

std::string hotkeyActivityText(std::string_view hotkeyText, const EntryName& entry) {
    return " Hotkey (" + std::string(hotkeyText) + ") activated Profile \"" + entry.profile + "\" for camera \"" +
           entry.camera + "\" ";
}

} // namespace tavelo
