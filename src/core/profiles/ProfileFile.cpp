#include "profiles/ProfileFile.h"

#include "camera/CameraControl.h"
#include "profiles/DataFolder.h"
#include "profiles/PathText.h"

#include <cmath>
#include <exception>
#include <limits>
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

// One step of a save: a camera error is passed on naming the camera and
// the setting whose reading failed.
template <typename Step> void saveStep(CamIndex cam, std::string_view setting, Step&& step) {
    try {
        step();
    } catch (const std::exception& e) {
        throw std::runtime_error("Camera \"" + cameraIdentity(cam, 1) + "\", setting " + std::string(setting) + ": " +
                                 e.what());
    }
}

void writeProfileKeys(IniFile& ini, CamIndex cam, const SliderPosition& slider) {
    ini.writeString(kProfileSection, kCameraNameKey, cleanName(cameraIdentity(cam, 1)));
    ini.writeString(kProfileSection, kCameraPathKey, cameraIdentity(cam, 2));
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        saveStep(cam, keyOf(no), [&] {
            if (!isPropertySupported(cam, no))
                return;
            const std::int32_t v = roundPosition(slider(no));
            if (isPropertyAutoCapable(cam, no))
                ini.writeBool(kProfileSection, autoKeyOf(no), propertyAuto(cam, no));
            ini.writeInteger(kProfileSection, keyOf(no), v);
        });
    }
    saveStep(cam, keyOf(prop::Frequency), [&] {
        if (isPropertySupported(cam, prop::Frequency))
            ini.writeInteger(kProfileSection, keyOf(prop::Frequency), cameraFrequency(cam));
    });
    std::int32_t lowLight = 0;
    try {
        lowLight = propertyValue(cam, prop::LowLightCompensation) == 1 ? 1 : 0;
    } catch (const std::exception&) {
        lowLight = 0;
    }
    ini.writeInteger(kProfileSection, keyOf(prop::LowLightCompensation), lowLight);
}
} // namespace

WriteResult saveProfileTo(const std::filesystem::path& file, CamIndex cam, const SliderPosition& slider) {
    IniFile ini(file);
    // A camera error ends the save before anything is written: a profile
    // missing the keys after the error would set those settings to 0.
    writeProfileKeys(ini, cam, slider);
    return ini.commit();
}

WriteResult writeProfile(CamIndex cam, std::string_view name, const SliderPosition& slider) {
    const auto folder = profileFolder(cam);
    ensureFolder(folder);
    const auto file = profileFilePath(folder, name);
    if (!file)
        return WriteResult::unableToWrite(folder / pathFromUtf8(std::string(name) + std::string(kProfileExtension)));
    return saveProfileTo(*file, cam, slider);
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

} // namespace tavelo
