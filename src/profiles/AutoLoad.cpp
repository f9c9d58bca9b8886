#include "profiles/AutoLoad.h"

#include "profiles/PathText.h"
#include "profiles/SettingsFile.h"
#include "system/TBrkApart.h"

namespace tavelo {


WriteResult WriteIniAutoLoad(std::string_view camName, std::string_view profileName,
                             const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    ini.WriteString(camName, kAutoLoadKey, profileName);
    return ini.commit();
}

std::string ReadIniAutoLoad(std::string_view camName, std::string_view /*profileName*/,
                            const std::filesystem::path& file) {
    return openSettingsFile(file).ReadString(camName, kAutoLoadKey, "");
}

std::string GetCurrentAutoLoadProfileName(std::string_view camName, const std::filesystem::path& file) {
    return ReadIniAutoLoad(camName, "", file);
}

std::string GetCurrentAutoLoadFullProfileName(std::string_view camName, const std::filesystem::path& file) {
    const std::string name = GetCurrentAutoLoadProfileName(camName, file);
    if (name.empty())
        return std::string();
    const auto folder = file.parent_path();
    const std::string clean = CleanName(camName);
    return utf8Of((clean.empty() ? folder : folder / clean) / pathFromUtf8(name + std::string(kProfileExtension)));
}

bool IsDefaultProfileForCam(std::string_view profileString, const std::filesystem::path& file) {
    TBrkApart splitter;
    splitter.BreakString = std::string(kEntrySeparator);
    splitter.BaseString = std::string(profileString);
    splitter.BreakApart();
    if (splitter.StringList.size() < 2)
        return false;
    const std::string& camName = splitter.StringList[0];
    const std::string& profileName = splitter.StringList[1];
    return ReadIniAutoLoad(camName, profileName, file) == profileName;
}

} // namespace tavelo
