/*
 * Keeps the general settings and, under each camera's friendly name, its locks, sort order and
 * fold state in an INI file. Reads go through readSettingsFile, which shares one parsed copy while
 * a SettingsReadPass is alive and the file keeps its identity; outside a pass the file is read
 * anew each time. Writes go through openSettingsFile, which locks the file and reads its present
 * state before the routine sets its own keys and ends with commit(). A reader and its writer must
 * agree on section and key, since nothing but the spelling ties them together.
 */
#include "profiles/SettingsFile.h"

#include "profiles/IniFile.h"
#include "profiles/PathText.h"
#include "system/FileIdentity.h"

#include <optional>

namespace tavelo {

namespace {

// Counts the times the file is read, for writing as well; an answer from the shared copy does not
// count.
std::uint64_t g_reads = 0;

// The reading shared by the routines of the current pass.
struct PassReading {
    // Number of SettingsReadPass objects alive; a copy is shared only while it is above 0.
    int depth = 0;
    std::filesystem::path file;
    std::optional<FileIdentity> identity; // nullopt: the file was missing
    // Null until a reading has been kept, and again after one that could not be.
    std::shared_ptr<const IniFile> ini;
};
// A local static is built on first use, so the reading exists however early in the program it is
// asked for.
PassReading& passReading() {
    static PassReading reading;
    return reading;
}

// A bare file name has no parent path, and no folder is made for it.
void prepareFolder(const std::filesystem::path& file) {
    if (file.has_parent_path())
        ensureFolder(file.parent_path());
}

} // namespace

// The lock is taken before the read and moves into the returned object, so a caller must keep that
// object until its commit() is done.
IniFile openSettingsFile(const std::filesystem::path& file) {
    prepareFolder(file);
    // Held until the routine's file object ends: another process of ours
    // cannot read the file between this routine's read and its write.
    FileLock lock(file);
    ++g_reads;
    return IniFile(file, std::move(lock));
}

std::shared_ptr<const IniFile> readSettingsFile(const std::filesystem::path& file) {
    prepareFolder(file);
    auto& pass = passReading();
    // Without a pass there is no end at which a copy would be dropped, so none is kept.
    if (pass.depth == 0) {
        ++g_reads;
        return std::make_shared<const IniFile>(file);
    }
    // A file replaced by an atomic write (ours or another program's) is a
    // new file; one written in place shows a new size or time.
    const auto before = fileIdentity(file);
    // Two empty identities compare equal, so a file that was missing and still is counts as
    // unchanged.
    if (pass.ini && pass.file == file && pass.identity == before)
        return pass.ini;
    ++g_reads;
    auto ini = std::make_shared<const IniFile>(file);
    // A file that changed while it was read is read again next time.
    if (ini->readable() && fileIdentity(file) == before) {
        pass.file = file;
        pass.identity = before;
        pass.ini = ini;
    } else {
        // Drops the older copy too, as it no longer matches the file. The stale path and identity
        // do no harm, because the test above asks for ini first. The caller still gets the new
        // reading.
        pass.ini.reset();
    }
    return ini;
}

// An empty text means the file was readable; ScriptRun::run tests just that before it reports.
std::string unreadableSettingsReport(const IniFile& settings) {
    if (settings.readable())
        return std::string();
    return "The settings file " + utf8Of(settings.path()) + " cannot be read (" + settings.problem() +
           "); the defaults are used and the file is left as it is";
}

// Reads nothing yet: the first routine that asks within the pass does.
SettingsReadPass::SettingsReadPass() {
    ++passReading().depth;
}

SettingsReadPass::~SettingsReadPass() {
    auto& pass = passReading();
    // Passes may nest, and only the end of the outermost drops the copy. Whoever still holds the
    // shared pointer keeps its reading.
    if (--pass.depth == 0)
        pass = PassReading();
}

std::uint64_t settingsFileReads() {
    return g_reads;
}

namespace {

std::string nameOf(PropNo no) {
    return std::string(catalogueEntry(no)->name);
}
// Gives "Brightness_Lock", while the sort key has no underscore: "BrightnessSortOrder". Changing
// either spelling would lose the entries already stored.
std::string lockKey(PropNo no) {
    return nameOf(no) + "_Lock";
}
std::string sortKey(PropNo no) {
    return nameOf(no) + "SortOrder";
}
} // namespace

GeneralSettings loadGeneralSettings(const std::filesystem::path& file) {
    const auto ini = readSettingsFile(file);
    GeneralSettings s;
    // The fallback for each key that is absent, so the defaults are stated in GeneralSettings
    // alone.
    const GeneralSettings d;
    s.startAtLogin = ini->readBool(kSettingsSection, "StartWithWindows", d.startAtLogin);
    s.smoothMotion = ini->readBool(kSettingsSection, "SmoothPTZ", d.smoothMotion);
    s.smoothingPause = ini->readInteger(kWindowSection, "Smoothing", d.smoothingPause);
    s.windowX = ini->readInteger(kWindowSection, "WindowPosX", d.windowX);
    s.windowY = ini->readInteger(kWindowSection, "WindowPosY", d.windowY);
    s.startInTray = ini->readBool(kSettingsSection, "StartIntoTray", d.startInTray);
    s.trayOnClose = ini->readBool(kSettingsSection, "SendToTrayOnExit", d.trayOnClose);
    s.showLogAfterAutoload = ini->readBool(kSettingsSection, "ShowLogAfterAutoload", d.showLogAfterAutoload);
    s.watchUsb = ini->readBool(kSettingsSection, "MonitorUSB", d.watchUsb);
    s.initialInfo = ini->readBool(kSettingsSection, "InitialInfo", d.initialInfo);
    s.lastCameraUsed = ini->readInteger(kSettingsSection, "LastCamUsed", d.lastCameraUsed);
    // Folds all negative numbers into one, so a -7 in the file reads as -1.
    if (s.lastCameraUsed < 0)
        s.lastCameraUsed = -1;
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        std::string label = ini->readString(kLanguageSection, nameOf(no), "");
        // An empty entry counts as none and leaves the label unset.
        if (!label.empty())
            s.labels[no] = std::move(label);
    }
    return s;
}

WriteResult saveGeneralSettings(const GeneralSettings& s, const std::filesystem::path& file) {
    // Without loaded values each setting counts as changed, so the whole set is written, apart
    // from labels that are unset.
    return saveGeneralSettings(s, nullptr, file);
}

WriteResult saveGeneralSettings(const GeneralSettings& s, const GeneralSettings* loaded,
                                const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    // With the values as loaded given, only what changed since is written:
    // what another instance changed in the meantime stays.
    auto changed = [&](auto member) { return !loaded || s.*member != loaded->*member; };
    if (changed(&GeneralSettings::startAtLogin))
        ini.writeBool(kSettingsSection, "StartWithWindows", s.startAtLogin);
    if (changed(&GeneralSettings::smoothMotion))
        ini.writeBool(kSettingsSection, "SmoothPTZ", s.smoothMotion);
    if (changed(&GeneralSettings::smoothingPause))
        ini.writeInteger(kWindowSection, "Smoothing", s.smoothingPause);
    if (changed(&GeneralSettings::windowX))
        ini.writeInteger(kWindowSection, "WindowPosX", s.windowX);
    if (changed(&GeneralSettings::windowY))
        ini.writeInteger(kWindowSection, "WindowPosY", s.windowY);
    if (changed(&GeneralSettings::startInTray))
        ini.writeBool(kSettingsSection, "StartIntoTray", s.startInTray);
    if (changed(&GeneralSettings::trayOnClose))
        ini.writeBool(kSettingsSection, "SendToTrayOnExit", s.trayOnClose);
    if (changed(&GeneralSettings::showLogAfterAutoload))
        ini.writeBool(kSettingsSection, "ShowLogAfterAutoload", s.showLogAfterAutoload);
    if (changed(&GeneralSettings::initialInfo))
        ini.writeBool(kSettingsSection, "InitialInfo", s.initialInfo);
    if (changed(&GeneralSettings::watchUsb))
        ini.writeBool(kSettingsSection, "MonitorUSB", s.watchUsb);
    if (changed(&GeneralSettings::lastCameraUsed))
        ini.writeInteger(kSettingsSection, "LastCamUsed", s.lastCameraUsed);
    // loadGeneralSettings does not fill programPath, so comparing with the loaded values could
    // miss an outdated path; the entry in the file is compared as well.
    if (changed(&GeneralSettings::programPath) || ini.readString(kSettingsSection, "ExePath", "") != s.programPath)
        ini.writeString(kSettingsSection, "ExePath", s.programPath);
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        const auto& label = s.labels[no];
        // An unset label is skipped, not erased: an entry already in the file stays.
        if (label && (!loaded || label != loaded->labels[no]))
            ini.writeString(kLanguageSection, nameOf(no), *label);
    }
    return ini.commit();
}

CameraLocks readLocks(std::string_view friendlyName, const std::filesystem::path& file) {
    const auto ini = readSettingsFile(file);
    CameraLocks locks{};
    // A lock without an entry reads as 0, and so do all locks of a camera that has no section yet.
    for (PropNo no = FirstProperty; no <= LastProperty; ++no)
        locks[no] = ini->readInteger(friendlyName, lockKey(no), 0);
    return locks;
}

WriteResult writeLocks(std::string_view friendlyName, const CameraLocks& locks, const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    auto write = [&](PropNo no) { ini.writeInteger(friendlyName, lockKey(no), locks[no]); };
    // These two are written by name because the loop below ends at LastOrdinaryProperty, whereas
    // readLocks runs on to LastProperty.
    write(prop::LowLightCompensation);
    write(prop::Frequency);
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        write(no);
    return ini.commit();
}

// The camera's other controls in the window.
namespace {
constexpr std::string_view kOtherControlsFoldedKey = "OtherControlsFolded";
std::string controlLockKey(std::string_view key) {
    return std::string(key) + "_Lock";
}
} // namespace

bool readOtherControlsFolded(std::string_view friendlyName, const std::filesystem::path& file) {
    // The fallback of 1 makes a camera without an entry start folded. Any number but 0 counts as
    // folded, though the writer stores only 0 and 1.
    return readSettingsFile(file)->readInteger(friendlyName, kOtherControlsFoldedKey, 1) != 0;
}

WriteResult writeOtherControlsFolded(std::string_view friendlyName, bool folded, const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    ini.writeInteger(friendlyName, kOtherControlsFoldedKey, folded ? 1 : 0);
    return ini.commit();
}

// The result runs parallel to keys: locks[i] belongs to keys[i] and is 0 where the file has no
// entry.
std::vector<std::int32_t> readControlLocks(std::string_view friendlyName, const std::vector<std::string>& keys,
                                           const std::filesystem::path& file) {
    const auto ini = readSettingsFile(file);
    std::vector<std::int32_t> locks;
    locks.reserve(keys.size());
    for (const std::string& key : keys)
        locks.push_back(ini->readInteger(friendlyName, controlLockKey(key), 0));
    return locks;
}

// Stores a single lock, so each call is a full round of locking, reading and committing.
WriteResult writeControlLock(std::string_view friendlyName, std::string_view key, bool locked,
                             const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    ini.writeInteger(friendlyName, controlLockKey(key), locked ? 1 : 0);
    return ini.commit();
}

SortOrder defaultSortOrder() {
    SortOrder order{};
    // The place in this list is the row's position, counted from 1: Brightness gets 1, Contrast 2
    // and Roll 17. Moving an entry renumbers those after it.
    const PropNo rows[] = {prop::Brightness, prop::Contrast,    prop::Hue,          prop::Saturation,
                           prop::Sharpness,  prop::Gamma,       prop::WhiteBalance, prop::BacklightCompensation,
                           prop::Gain,       prop::ColorEnable, prop::Zoom,         prop::Focus,
                           prop::Exposure,   prop::Iris,        prop::Pan,          prop::Tilt,
                           prop::Roll};
    std::int32_t position = 1;
    for (const PropNo no : rows)
        order[no] = position++;
    return order;
}

SortOrder loadSortOrder(std::string_view friendlyName, const std::filesystem::path& file) {
    const auto ini = readSettingsFile(file);
    SortOrder order{};
    bool incomplete = false;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        // kNoSortOrder marks a missing entry, so it cannot serve as a real position: stored in the
        // file, it would read as missing.
        const auto v = ini->readInteger(friendlyName, sortKey(no), kNoSortOrder);
        order[no] = v;
        if (v == kNoSortOrder)
            incomplete = true;
    }
    // One missing entry discards the stored ones, because mixing them with default positions could
    // put two rows in the same place. With all but Roll stored, the default order is returned.
    return incomplete ? defaultSortOrder() : order;
}

WriteResult saveSortOrder(std::string_view friendlyName, const SortOrder& order, const std::filesystem::path& file) {
    IniFile ini = openSettingsFile(file);
    // Writes all the ordinary properties, changed or not, since loadSortOrder accepts only a
    // complete set.
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
        ini.writeInteger(friendlyName, sortKey(no), order[no]);
    return ini.commit();
}

} // namespace tavelo
