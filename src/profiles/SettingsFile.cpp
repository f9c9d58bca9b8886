#include "profiles/SettingsFile.h"

#include "profiles/IniFile.h"

namespace tavelo {

IniFile openSettingsFile(const std::filesystem::path& file) {
    if (file.has_parent_path())
        ensureFolder(file.parent_path());
    return IniFile(file);
}

namespace {

std::string nameOf(PropNo no) {
    return std::string(catalogueEntry(no)->name);
}
// These suffixes are part of the file format: a property called X is stored as X_Lock and
// XSortOrder, so changing one would orphan the values already saved.
std::string lockKey(PropNo no) {
    return nameOf(no) + "_Lock";
}
std::string sortKey(PropNo no) {
    return nameOf(no) + "SortOrder";
}
} // namespace

GeneralSettings ReadSettings(const std::filesystem::path& file) {
    const IniFile ini = openSettingsFile(file);
    GeneralSettings s;
    const GeneralSettings d;
    s.StartWithWindows = ini.ReadBool(kSettingsSection, "StartWithWindows", d.StartWithWindows);
    s.SmoothPTZ = ini.ReadBool(kSettingsSection, "SmoothPTZ", d.SmoothPTZ);
    s.Smoothing = ini.ReadInteger(kWindowSection, "Smoothing", d.Smoothing);
    s.WindowPosX = ini.ReadInteger(kWindowSection, "WindowPosX", d.WindowPosX);
    s.WindowPosY = ini.ReadInteger(kWindowSection, "WindowPosY", d.WindowPosY);
    s.StartIntoTray = ini.ReadBool(kSettingsSection, "StartIntoTray", d.StartIntoTray);
    s.SendToTrayOnExit = ini.ReadBool(kSettingsSection, "SendToTrayOnExit", d.SendToTrayOnExit);
    s.ShowLogAfterAutoload = ini.ReadBool(kSettingsSection, "ShowLogAfterAutoload", d.ShowLogAfterAutoload);
    s.MonitorUSB = ini.ReadBool(kSettingsSection, "MonitorUSB", d.MonitorUSB);
    s.InitialInfo = ini.ReadBool(kSettingsSection, "InitialInfo", d.InitialInfo);
    s.LastCamUsed = ini.ReadInteger(kSettingsSection, "LastCamUsed", d.LastCamUsed);
    if (s.LastCamUsed < 0)
        s.LastCamUsed = -1;
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        std::string label = ini.ReadString(kLanguageSection, nameOf(no), "");
        if (!label.empty())
            s.labels[static_cast<std::size_t>(no - 1)] = std::move(label);
    }
    return s;
}

WriteResult WriteSettings(const GeneralSettings& s, const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    ini.WriteBool(kSettingsSection, "StartWithWindows", s.StartWithWindows);
    ini.WriteBool(kSettingsSection, "SmoothPTZ", s.SmoothPTZ);
    ini.WriteInteger(kWindowSection, "Smoothing", s.Smoothing);
    ini.WriteInteger(kWindowSection, "WindowPosX", s.WindowPosX);
    ini.WriteInteger(kWindowSection, "WindowPosY", s.WindowPosY);
    ini.WriteBool(kSettingsSection, "StartIntoTray", s.StartIntoTray);
    ini.WriteBool(kSettingsSection, "SendToTrayOnExit", s.SendToTrayOnExit);
    ini.WriteBool(kSettingsSection, "ShowLogAfterAutoload", s.ShowLogAfterAutoload);
    ini.WriteBool(kSettingsSection, "InitialInfo", s.InitialInfo);
    ini.WriteBool(kSettingsSection, "MonitorUSB", s.MonitorUSB);
    ini.WriteInteger(kSettingsSection, "LastCamUsed", s.LastCamUsed);
    ini.WriteString(kSettingsSection, "ExePath", s.ExePath);
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        if (const auto& label = s.labels[static_cast<std::size_t>(no - 1)])
            ini.WriteString(kLanguageSection, nameOf(no), *label);
    return ini.commit();
}

CameraLocks readLocks(std::string_view friendlyName, const std::filesystem::path& file) {
    const IniFile ini = openSettingsFile(file);
    CameraLocks locks{};
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        locks[static_cast<std::size_t>(no - 1)] = ini.ReadInteger(friendlyName, lockKey(no), 0);
    return locks;
}

WriteResult writeLocks(std::string_view friendlyName, const CameraLocks& locks, const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    auto write = [&](PropNo no) {
        ini.WriteInteger(friendlyName, lockKey(no), locks[static_cast<std::size_t>(no - 1)]);
    };
    write(prop::LowLightCompensation);
    write(prop::Frequency);
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        write(no);
    return ini.commit();
}

SortOrder defaultSortOrder() {
    SortOrder order{};
    // Listed from the first row to the last. The result is indexed by property and holds the row:
    // Brightness gets 1, Contrast 2 and Roll 17.
    const PropNo rows[] = {prop::Brightness, prop::Contrast,    prop::Hue,          prop::Saturation,
                           prop::Sharpness,  prop::Gamma,       prop::WhiteBalance, prop::BacklightCompensation,
                           prop::Gain,       prop::ColorEnable, prop::Zoom,         prop::Focus,
                           prop::Exposure,   prop::Iris,        prop::Pan,          prop::Tilt,
                           prop::Roll};
    std::int32_t position = 1;
    for (const PropNo no : rows)
        order[static_cast<std::size_t>(no - 1)] = position++;
    return order;
}

SortOrder ReadSortOrder(std::string_view friendlyName, const std::filesystem::path& file) {
    const IniFile ini = openSettingsFile(file);
    SortOrder order{};
    bool incomplete = false;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const auto v = ini.ReadInteger(friendlyName, sortKey(no), kNoSortOrder);
        order[static_cast<std::size_t>(no - 1)] = v;
        if (v == kNoSortOrder)
            incomplete = true;
    }
    return incomplete ? defaultSortOrder() : order;
}

WriteResult WriteSortOrder(std::string_view friendlyName, const SortOrder& order, const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ini.WriteInteger(friendlyName, sortKey(no), order[static_cast<std::size_t>(no - 1)]);
    return ini.commit();
}

} // namespace tavelo
