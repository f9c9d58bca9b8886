/*
 * Carries the command and result files of the keypad exchange between disk and typed values. A
 * caller reads the command file, carries the command out and then passes the same
 * KeypadCommandFile to the acknowledgement, whose identity decides whether the file on disk is
 * still the one that was read. For a query, the result is composed from the camera list and
 * written in between. The remaining functions build the command texts and the activity lines.
 */
#include "remote/KeypadExchange.h"

#include "profiles/DataFolder.h"
#include "profiles/IniDocument.h"
#include "remote/ExchangeFile.h"

#include <system_error>

namespace tavelo {

namespace {
constexpr std::string_view kSection = "IPC";
constexpr std::string_view kCommandKey = "command";
constexpr std::string_view kEntryKey = "camdata";
// Default for a missing command key. It equals neither known command, so such a file ends as
// Ignored.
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
        // A missing camdata takes the default "42" and so meets the same test as one that is
        // written out.
        std::string entry = doc.readString(kSection, kEntryKey, kNoEntry);
        if (namesNoProfile(entry))
            return {};
        return {KeypadCommandKind::ApplyProfile, std::move(entry)};
    }
    return {};
}

std::optional<KeypadCommandFile> readKeypadCommandFile(const std::filesystem::path& dataFolder) {
    const ExchangeFileRead read = readExchangeFile(commandFilePath(dataFolder), kMaxCommandFileSize);
    switch (read.state) {
    case ExchangeFileRead::State::Missing:
    case ExchangeFileRead::State::Unavailable:
        // A file that cannot be opened this moment (on Windows, one being
        // replaced by its sender) is read at the next look, not dropped.
        return std::nullopt;
    case ExchangeFileRead::State::NotRegular:
    case ExchangeFileRead::State::TooLarge:
        // Returned as an Ignored command with its identity rather than as nullopt, so that the
        // caller can still acknowledge the entry and clear the name for the next command.
        return KeypadCommandFile{KeypadCommand{}, read.identity};
    case ExchangeFileRead::State::Read:
        break;
    }
    return KeypadCommandFile{parseKeypadCommand(read.bytes), read.identity};
}

std::optional<KeypadCommand> readKeypadCommand(const std::filesystem::path& dataFolder) {
    if (auto file = readKeypadCommandFile(dataFolder))
        return std::move(file->command);
    return std::nullopt;
}

Acknowledgement acknowledgeKeypadCommand(const std::filesystem::path& dataFolder, const KeypadCommandFile& read,
                                         std::filesystem::path* movedTo) {
    namespace fs = std::filesystem;
    const auto path = commandFilePath(dataFolder);
    // Gone already counts as acknowledged. The identity is compared before anything is removed,
    // because the keypad may have written its next command while this one was carried out.
    const auto now = entryIdentity(path);
    if (!now)
        return Acknowledgement::Done;
    // Another sender's command came after the one carried out (a keypad that
    // writes over the file): it is its own command.
    if (*now != read.identity)
        return Acknowledgement::Newer;
    std::error_code ec;
    // symlink_status keeps a link to a folder out of this branch, so the link itself is removed
    // further down. is_empty returns false on an error, so a folder that cannot be listed is moved
    // aside as if it had content.
    if (fs::is_directory(fs::symlink_status(path, ec)) && !fs::is_empty(path, ec)) {
        // Someone's folder: kept, under a name of its own.
        for (int n = 1; n < 1000; ++n) {
            // n = 1 gives "command.cmf.folder", n = 2 "command.cmf.folder-2", and so on up to
            // "-999"; if all are taken the result is Failed.
            const fs::path aside =
                dataFolder / (std::string(kCommandFileName) + ".folder" + (n == 1 ? "" : "-" + std::to_string(n)));
            // Looks at the entry itself, so a dangling link also counts as a taken name.
            if (fs::exists(fs::symlink_status(aside, ec)))
                continue;
            fs::rename(path, aside, ec);
            if (ec)
                return Acknowledgement::Failed;
            if (movedTo)
                *movedTo = aside;
            return Acknowledgement::MovedAside;
        }
        return Acknowledgement::Failed;
    }
    // remove() takes a link itself, never what it points to.
    if (fs::remove(path, ec) || !ec)
        return Acknowledgement::Done;
    // The next sender's file may stand there already.
    const auto after = entryIdentity(path);
    // After a failed removal the name is looked at again: nothing there is Done, another identity
    // is Newer, and only the same entry still standing is Failed.
    return !after ? Acknowledgement::Done : *after != read.identity ? Acknowledgement::Newer : Acknowledgement::Failed;
}

// A camera name that fails the test drops all of that camera's profiles. records counts the lines
// written, not the profiles passed in, so it agrees with the text.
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
    return writeFileAtomically(resultFilePath(dataFolder), result.text, LinkAtTarget::Replace);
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
