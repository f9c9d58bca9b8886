/*
 * Builds the data, settings and profile paths and runs listing and deletion on them. The
 * camera-based calls turn an index into a folder through the camera's friendly name, cleanName and
 * the data root, then hand over to the "In" variants, which take a given folder. Deletion resolves
 * names through profileFilePath, so a name shown by the listing finds its file again even when the
 * extension is spelled in another case. File system calls take an error_code, so their failures
 * come back as results and not as exceptions.
 */
#include "profiles/DataFolder.h"

#include "camera/CameraControl.h"
#include "profiles/PathText.h"
#include "profiles/PlatformFolders.h"
#include "system/ProgramArgs.h"

#include <system_error>

namespace tavelo {

namespace {
bool isAsciiAlnum(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// White space and control characters, for trimming: ASCII controls, space,
// DEL. Bytes of non-ASCII characters are neither; they are dropped later.
bool isTrimmed(unsigned char c) {
    return c <= 0x20 || c == 0x7F;
}

// Only the file's side is folded to lower case, so kProfileExtension itself has to stay lower
// case. "A.CCS" has the tail ".CCS", which folds to ".ccs" and matches.
bool endsWithProfileExtension(const std::string& name) {
    if (name.size() < kProfileExtension.size())
        return false;
    const auto tail = name.substr(name.size() - kProfileExtension.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != kProfileExtension[i])
            return false;
    }
    return true;
}
} // namespace

std::filesystem::path dataRoot() {
    const auto& args = programArgs();
    for (std::size_t i = 0; i < args.size() && i < 2; ++i)
        if (args[i].find("-appdata") != std::string::npos || args[i].find("-zell") != std::string::npos)
            return userAppDataFolder();
    return userDocumentsFolder();
}

std::filesystem::path dataFolder() {
    return dataRoot() / kDataFolderName;
}

std::filesystem::path settingsPath() {
    return dataFolder() / kSettingsFileName;
}

bool ensureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    // create_directories returns false for a folder that already exists, so its result says
    // nothing here; what counts is whether a folder stands there afterwards.
    return std::filesystem::is_directory(folder, ec);
}

bool ensureDataFolder() {
    return ensureFolder(dataFolder());
}

// Trimming comes before the mapping, otherwise edge spaces would turn into underscores. " Cam+1
// (b) " is trimmed to "Cam+1 (b)" and becomes "Cam_1_b". Different names can clean alike: "A B"
// and "A+B" both give "A_B" and so the same folder.
std::string cleanName(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isTrimmed(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isTrimmed(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string out;
    for (std::size_t i = begin; i < end; ++i) {
        const char c = text[i];
        if (isAsciiAlnum(c))
            out.push_back(c);
        else if (c == ' ' || c == '_' || c == '+')
            out.push_back('_');
        // Everything else, including every byte of a non-ASCII character, is dropped.
    }
    return out;
}

std::filesystem::path profileFolderFor(std::string_view friendlyName) {
    const std::string clean = cleanName(friendlyName);
    return clean.empty() ? dataFolder() : dataFolder() / clean;
}

std::filesystem::path profileFolder(CamIndex cam) {
    return profileFolderFor(cameraIdentity(cam, 1));
}

std::optional<std::filesystem::path> profileFilePath(const std::filesystem::path& folder, std::string_view name) {
    // The explicit length 3 makes the NUL part of the searched set; taken as a C string, the
    // literal would end before it.
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return std::nullopt;
    auto file = folder / pathFromUtf8(std::string(name) + std::string(kProfileExtension));
    std::error_code ec;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as the
    // existing file.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec)))
        return file;
    // The listing takes the extension in any case: find the file it showed.
    std::filesystem::directory_iterator it(folder, ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string found = utf8Of(it->path().filename());
        // The length test makes name and extension cover the whole file name: "Up" needs 6 bytes
        // and so does not match "Upper.CCS" with 9. The name part is compared with its case.
        if (found.size() == name.size() + kProfileExtension.size() && found.compare(0, name.size(), name) == 0 &&
            endsWithProfileExtension(found))
            return it->path();
    }
    // Without a match the plain path goes back, and removeProfileIn then reports NotFound for it.
    return file;
}

std::string profileNameOf(const std::filesystem::path& file) {
    return utf8Of(file.stem());
}

ProfileList listProfilesIn(const std::filesystem::path& folder) {
    ProfileList list;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        list.error = true;
        return list;
    }
    // A failing increment sets ec and makes the iterator equal to end, so the loop stops and the
    // test after it sees the error.
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = utf8Of(it->path().filename());
        if (name.empty() || name.front() == '.' || !endsWithProfileExtension(name))
            continue;
        // A separate code keeps one unreadable entry from being taken for a failure of the whole
        // listing.
        std::error_code statEc;
        if (!it->is_regular_file(statEc))
            continue;
        list.names.push_back(profileNameOf(it->path()));
    }
    if (ec)
        list.error = true;
    return list;
}

ProfileList listProfiles(CamIndex cam) {
    const auto folder = profileFolder(cam);
    ensureFolder(folder);
    return listProfilesIn(folder);
}

ProfileRemoval removeProfileIn(const std::filesystem::path& folder, std::string_view name) {
    const auto file = profileFilePath(folder, name);
    if (!file)
        return ProfileRemoval::Failed;
    std::error_code ec;
    const auto status = std::filesystem::symlink_status(*file, ec);
    if (!std::filesystem::exists(status))
        return ProfileRemoval::NotFound;
    // remove would also delete an empty folder, so a folder that carries a profile's name is
    // refused first.
    if (std::filesystem::is_directory(status))
        return ProfileRemoval::Failed;
    return std::filesystem::remove(*file, ec) && !ec ? ProfileRemoval::Removed : ProfileRemoval::Failed;
}

ProfileRemoval removeProfile(CamIndex cam, std::string_view name) {
    return removeProfileIn(profileFolder(cam), name);
}

bool deleteProfileIn(const std::filesystem::path& folder, std::string_view name) {
    return removeProfileIn(folder, name) != ProfileRemoval::Failed;
}

bool deleteProfile(CamIndex cam, std::string_view name) {
    return deleteProfileIn(profileFolder(cam), name);
}

} // namespace tavelo
