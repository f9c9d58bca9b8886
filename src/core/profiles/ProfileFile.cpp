#include "profiles/ProfileFile.h"

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/OtherControlsProfile.h"
#include "profiles/PathText.h"

#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>

namespace tavelo {

namespace {
std::string keyOf(PropNo no) {
    return std::string(catalogueEntry(no)->name);
}
std::string autoKeyOf(PropNo no) {
    return keyOf(no) + std::string(kAutoSuffix);
}

// Round half to even, as the window's slider positions are rounded.
std::int32_t roundPosition(double v) {
    if (!std::isfinite(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r <= static_cast<double>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (r >= static_cast<double>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(r);
}

// A camera failure of a save names the camera and the setting whose reading failed.
std::string saveFailureText(const CameraControl& facade, CamIndex cam, std::string_view setting,
                            const CameraOutcome& failure) {
    return "Camera \"" + facade.cameraIdentity(cam, CameraIdentity::FriendlyName) + "\", setting " +
           std::string(setting) + ": " + failure.message();
}

// The keys of a profile of camera cam; the first camera failure ends the walk
// and is answered as the text the user sees.
std::optional<std::string> writeProfileKeys(CameraControl& facade, IniFile& ini, CamIndex cam,
                                            const SliderPosition& slider) {
    ini.writeString(kProfileSection, kCameraNameKey,
                    cleanName(facade.cameraIdentity(cam, CameraIdentity::FriendlyName)));
    ini.writeString(kProfileSection, kCameraPathKey, facade.cameraIdentity(cam, CameraIdentity::DevicePath));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const CameraResult<bool> supported = facade.isPropertySupported(cam, no);
        if (supported.driverFailed())
            return saveFailureText(facade, cam, keyOf(no), supported);
        if (!supported.valueOr(false))
            continue;
        const std::int32_t v = roundPosition(slider(no));
        const CameraResult<bool> autoCapable = facade.isPropertyAutoCapable(cam, no);
        if (autoCapable.driverFailed())
            return saveFailureText(facade, cam, keyOf(no), autoCapable);
        if (autoCapable.valueOr(false)) {
            const CameraResult<bool> autoOn = facade.propertyAuto(cam, no);
            if (autoOn.driverFailed())
                return saveFailureText(facade, cam, keyOf(no), autoOn);
            ini.writeBool(kProfileSection, autoKeyOf(no), autoOn.valueOr(false));
        }
        ini.writeInteger(kProfileSection, keyOf(no), v);
    }
    const CameraResult<bool> hasFrequency = facade.isPropertySupported(cam, prop::Frequency);
    if (hasFrequency.driverFailed())
        return saveFailureText(facade, cam, keyOf(prop::Frequency), hasFrequency);
    if (hasFrequency.valueOr(false)) {
        const CameraResult<std::int32_t> hz = facade.cameraFrequency(cam);
        if (hz.driverFailed())
            return saveFailureText(facade, cam, keyOf(prop::Frequency), hz);
        ini.writeInteger(kProfileSection, keyOf(prop::Frequency), hz.valueOr(-1));
    }
    // A camera without low light saves it off.
    const CameraResult<std::int32_t> lowLight = facade.propertyValue(cam, prop::LowLightCompensation);
    ini.writeInteger(kProfileSection, keyOf(prop::LowLightCompensation), lowLight.valueOr(0) == 1 ? 1 : 0);
    if (const CameraOutcome others = writeOtherControls(facade, cam, ini); others.failed())
        return saveFailureText(facade, cam, "other controls", others);
    return std::nullopt;
}
} // namespace

WriteResult saveProfileTo(CameraControl& facade, const std::filesystem::path& file, CamIndex cam,
                          const SliderPosition& slider) {
    IniFile ini(file);
    // A camera failure ends the save before anything is written: a profile
    // missing the keys after the failure would set those settings to 0.
    if (const auto failure = writeProfileKeys(facade, ini, cam, slider))
        return WriteResult::failure(*failure);
    return ini.commit();
}

WriteResult writeProfile(CameraControl& facade, CamIndex cam, std::string_view name, const SliderPosition& slider) {
    const auto folder = profileFolder(facade, cam);
    ensureFolder(folder);
    const auto file = profileFilePath(folder, name);
    if (!file)
        return WriteResult::unableToWrite(folder / pathFromUtf8(std::string(name) + std::string(kProfileExtension)));
    return saveProfileTo(facade, *file, cam, slider);
}

ProfileReader::ProfileReader(const std::filesystem::path& file) {
    IniFile ini(file);
    std::error_code ec;
    m_exists = std::filesystem::exists(file, ec);
    m_problem = ini.problem();
    m_doc = std::move(ini.document());
}

std::string ProfileReader::cameraName() const {
    return m_doc.readString(kProfileSection, kCameraNameKey, kMissingIdentity);
}

std::string ProfileReader::cameraPath() const {
    return m_doc.readString(kProfileSection, kCameraPathKey, kMissingIdentity);
}

std::int32_t ProfileReader::value(PropNo no) const {
    if (!isOrdinaryProperty(no))
        return 0;
    return m_doc.readInteger(kProfileSection, keyOf(no), 0);
}

bool ProfileReader::isAuto(PropNo no) const {
    if (!isOrdinaryProperty(no))
        return false;
    return m_doc.readBool(kProfileSection, autoKeyOf(no), false);
}

std::int32_t ProfileReader::frequency() const {
    return m_doc.readInteger(kProfileSection, keyOf(prop::Frequency), 50);
}

std::int32_t ProfileReader::lowLight() const {
    return m_doc.readInteger(kProfileSection, keyOf(prop::LowLightCompensation), 0);
}

std::vector<std::pair<std::string, std::string>> ProfileReader::otherControls() const {
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& key : m_doc.keys(kOtherControlsSection))
        entries.emplace_back(key, m_doc.readString(kOtherControlsSection, key, ""));
    return entries;
}

} // namespace tavelo
