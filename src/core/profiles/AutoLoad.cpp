/*
 * Stores and looks up the autoload profile and the keep-at-profile flag in a camera's section of
 * the settings file. Writers open the file, change one key and return the result of the commit;
 * readers pass a default for a missing key. The entry path and the list-entry test both rest on
 * readAutoloadEntry(), so they see the same stored name.
 */
#include "profiles/AutoLoad.h"

#include "profiles/PathText.h"
#include "profiles/SettingsFile.h"
#include "system/SplitList.h"

namespace tavelo {

WriteResult writeAutoloadEntry(std::string_view camName, std::string_view profileName,
                               const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    ini.writeString(camName, kAutoLoadKey, profileName);
    return ini.commit();
}

std::string readAutoloadEntry(std::string_view camName, std::string_view /*profileName*/,
                              const std::filesystem::path& file) {
    return readSettingsFile(file)->readString(camName, kAutoLoadKey, "");
}

std::string autoloadProfileName(std::string_view camName, const std::filesystem::path& file) {
    return readAutoloadEntry(camName, "", file);
}

std::string autoloadEntryText(std::string_view camName, const std::filesystem::path& file) {
    const std::string name = autoloadProfileName(camName, file);
    if (name.empty())
        return std::string();
    const auto folder = file.parent_path();
    // The same folder rule as in profileFolderFor(): a camera name that cleans to nothing uses the
    // settings file's folder itself. Camera "Cam 1" with profile "desk" gives Cam_1/desk.ccs
    // beside the settings file.
    const std::string clean = cleanName(camName);
    return utf8Of((clean.empty() ? folder : folder / clean) / pathFromUtf8(name + std::string(kProfileExtension)));
}

bool isAutoloadEntry(std::string_view profileString, const std::filesystem::path& file) {
    const auto fields = splitList(profileString, kEntrySeparator);
    if (fields.size() < 2)
        return false;
    const std::string& camName = fields[0];
    const std::string& profileName = fields[1];
    return readAutoloadEntry(camName, profileName, file) == profileName;
}

WriteResult writeKeepAtProfile(std::string_view camName, bool on, const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    ini.writeBool(camName, kKeepAtProfileKey, on);
    return ini.commit();
}

bool readKeepAtProfile(std::string_view camName, const std::filesystem::path& file) {
    return readSettingsFile(file)->readBool(camName, kKeepAtProfileKey, false);
}

} // namespace tavelo
