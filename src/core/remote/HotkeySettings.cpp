/*
 * Reads and stores hotkey texts by entry text in one section of the settings file. Both read paths
 * go through one fallback rule, and no state is kept here between calls.
 */
#include "remote/HotkeySettings.h"

#include "profiles/SettingsFile.h"
#include "remote/HotkeyText.h"

namespace tavelo {

namespace {

std::string hotkeyOf(const IniFile& ini, std::string_view entryText) {
    std::string text = ini.readString(kHotkeysSection, entryText, kHotkeyNotAssigned);
    // The default passed above covers a missing key; this covers a key that is there without a
    // value.
    return text.empty() ? std::string(kHotkeyNotAssigned) : text;
}

} // namespace

std::string readHotkeyForProfile(std::string_view entryText, const std::filesystem::path& file) {
    return hotkeyOf(*readSettingsFile(file), entryText);
}

std::vector<std::string> readHotkeysForProfiles(const std::vector<std::string>& entryTexts,
                                                const std::filesystem::path& file) {
    // One document serves the whole list, so the texts belong to one state of the file and match
    // entryTexts index by index.
    const auto ini = readSettingsFile(file);
    std::vector<std::string> texts;
    texts.reserve(entryTexts.size());
    for (const std::string& entry : entryTexts)
        texts.push_back(hotkeyOf(*ini, entry));
    return texts;
}

WriteResult writeHotkeyForProfile(std::string_view entryText, std::string_view hotkeyText,
                                  const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    ini.writeString(kHotkeysSection, entryText, hotkeyText);
    return ini.commit();
}

} // namespace tavelo
