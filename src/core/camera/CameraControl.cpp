#include "camera/CameraControl.h"

#include "camera/CameraNames.h"

#include <thread>

namespace tavelo {

namespace {
constexpr std::int32_t kNotAvailable = -1;

const CatalogueEntry& entryOf(PropNo no) {
    return *catalogueEntry(no);
}
} // namespace

CameraControl::CameraControl(StackFactory factory)
    : m_factory(std::move(factory)), m_sleep([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }) {}

CameraControl::~CameraControl() = default;

void CameraControl::initCameraList() {
    m_camera.reset();
    m_camera = std::make_unique<DeviceLayer>(m_factory());
    m_camera->setReadingPass(m_readingPasses > 0);
    m_list = m_camera->devices();
    // A device without a name is still a camera to show and to use.
    for (auto& device : m_list)
        if (device.name.empty())
            device.name = nameForNamelessCamera(device);
}

void CameraControl::freeDeviceLayer() {
    m_camera.reset();
}

void CameraControl::beginReadingPass() {
    if (m_readingPasses++ == 0 && m_camera)
        m_camera->setReadingPass(true);
}

void CameraControl::endReadingPass() {
    if (m_readingPasses > 0 && --m_readingPasses == 0 && m_camera)
        m_camera->setReadingPass(false);
}

std::int32_t CameraControl::cameraCount() const {
    return static_cast<std::int32_t>(m_list.size());
}

std::string CameraControl::cameraIdentity(CamIndex cam, std::int32_t kind) const {
    if (cam < 0 || cam >= cameraCount())
        return "NIL - Driver error";
    const auto& entry = m_list[static_cast<std::size_t>(cam)];
    switch (kind) {
    case 1:
        return entry.name;
    case 2:
        return entry.path;
    case 3:
        return entry.description;
    default:
        return {};
    }
}

bool CameraControl::select(CamIndex cam) {
    if (!m_camera || cam < 0 || cam >= cameraCount())
        return false;
    const auto& entry = m_list[static_cast<std::size_t>(cam)];
    if (entry.name.empty())
        return false;
    // By device path: two cameras of one model share a friendly name.
    m_camera->setDeviceName(entry.path, entry.name);
    return true;
}

bool CameraControl::isCameraConfigurable(CamIndex cam) {
    bool result = false;
    try {
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            if (isPropertySupported(cam, no))
                result = true;
    } catch (const std::exception&) {
        return false;
    }
    return result;
}

bool CameraControl::isPropertySupported(CamIndex cam, PropNo no) {
    if (!isProperty(no) || !select(cam))
        return false;
    if (no == prop::LowLightCompensation)
        return true;
    return m_camera->supported(entryOf(no));
}

bool CameraControl::hasLowLightCompensation(CamIndex cam) {
    if (!select(cam))
        return false;
    return m_camera->supported(entryOf(prop::LowLightCompensation));
}

std::int32_t CameraControl::propertyValue(CamIndex cam, PropNo no) {
    if (!isProperty(no) || !select(cam))
        return kNotAvailable;
    if (no == prop::Frequency)
        return m_camera->powerLineFrequency() == PowerLineFrequency::Hz50 ? 50 : 60;
    if (no == prop::LowLightCompensation)
        return m_camera->lowLightCompensation() == 1 ? 1 : 0;
    return m_camera->value(entryOf(no));
}

bool CameraControl::setPropertyValue(CamIndex cam, PropNo no, std::int32_t value, std::string* failure,
                                     bool* cameraGone) {
    if (!select(cam)) {
        if (cameraGone)
            *cameraGone = true;
        return false;
    }
    if (!isProperty(no))
        return true;
    try {
        if (isOrdinaryProperty(no)) {
            m_camera->setValue(entryOf(no), value);
        } else if (no == prop::Frequency) {
            try {
                m_camera->setPowerLineFrequency(value == 50 ? PowerLineFrequency::Hz50 : PowerLineFrequency::Hz60);
            } catch (const std::exception&) {
                // The camera refused the setting: switch the filter off.
                m_camera->setPowerLineFrequency(PowerLineFrequency::Unknown);
            }
        } else if (m_camera->supported(entryOf(prop::LowLightCompensation))) {
            // A camera without auto exposure priority has nothing to set; one
            // that has it and refuses the write fails like any other setting.
            m_camera->setLowLightCompensation(value == 1 ? 1 : 0);
        }
    } catch (const std::exception& e) {
        if (failure)
            *failure = e.what();
        if (cameraGone)
            *cameraGone = meansCameraGone(e);
        return false;
    }
    return true;
}

std::optional<PropertyRange> CameraControl::propertyRange(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return std::nullopt;
    return m_camera->freshRange(entryOf(no));
}

std::optional<PropertyRange> CameraControl::knownPropertyRange(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return std::nullopt;
    return m_camera->knownRange(entryOf(no));
}

std::vector<ControlEvent> CameraControl::takeCameraEvents(CamIndex cam) {
    if (!select(cam))
        return {};
    return m_camera->takeEvents();
}

int CameraControl::cameraEventHandle(CamIndex cam) {
    if (!select(cam))
        return -1;
    try {
        auto filter = m_camera->captureFilter();
        return filter ? filter->eventHandle() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool CameraControl::cameraEventsArePriority(CamIndex cam) {
    if (!select(cam))
        return false;
    try {
        auto filter = m_camera->captureFilter();
        return filter && filter->eventSignal() == CaptureFilter::EventSignal::Priority;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<PropertyReading> CameraControl::readProperty(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return std::nullopt;
    return m_camera->read(entryOf(no));
}

bool CameraControl::propertyAuto(CamIndex cam, PropNo no) {
    auto reading = readProperty(cam, no);
    return reading && reading->inAuto();
}

bool CameraControl::isPropertyAutoCapable(CamIndex cam, PropNo no) {
    auto range = knownPropertyRange(cam, no);
    return range && range->autoCapable && range->manualCapable;
}

void CameraControl::setPropertyAuto(CamIndex cam, PropNo no, bool autoOn) {
    if (isOrdinaryProperty(no) && select(cam))
        m_camera->setAutoMode(entryOf(no), autoOn);
    if (autoOn)
        m_sleep(std::chrono::milliseconds(50));
    if (m_processMessages)
        m_processMessages();
}

std::int32_t CameraControl::cameraFrequency(CamIndex cam) {
    if (!select(cam))
        return kNotAvailable;
    return m_camera->powerLineFrequency() == PowerLineFrequency::Hz50 ? 50 : 60;
}

void CameraControl::setCameraFrequency(CamIndex cam, std::int32_t hz) {
    if (!select(cam))
        return;
    m_camera->setPowerLineFrequency(hz == 50 ? PowerLineFrequency::Hz50 : PowerLineFrequency::Hz60);
}

void CameraControl::resetCameraToDefaults(CamIndex cam) {
    if (!select(cam))
        return;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const auto& entry = entryOf(no);
        if (m_camera->supported(entry))
            m_camera->setValue(entry, m_camera->range(entry).defaultValue);
    }
}

void CameraControl::showCameraPropertyDialog(CamIndex cam) {
    if (!select(cam))
        return;
    try {
        m_camera->showPropertyDialog();
    } catch (const std::exception&) {
        // Nothing to show: a device without pages, or one that went away.
    }
}

std::shared_ptr<CaptureFilter> CameraControl::boundDevice(CamIndex cam) {
    if (!select(cam))
        return nullptr;
    return m_camera->captureFilter();
}

ExposureUnit CameraControl::exposureUnit() const {
    return m_camera ? m_camera->stack().exposureUnit() : ExposureUnit::Log2Seconds;
}

std::string CameraControl::stackName() const {
    return m_camera ? m_camera->stack().name() : std::string();
}

CameraControl& cameraControl() {
    static CameraControl facade;
    return facade;
}

void initCameraList() {
    cameraControl().initCameraList();
}
void freeDeviceLayer() {
    cameraControl().freeDeviceLayer();
}
std::int32_t cameraCount() {
    return cameraControl().cameraCount();
}
std::string cameraIdentity(CamIndex cam, std::int32_t kind) {
    return cameraControl().cameraIdentity(cam, kind);
}
bool isPropertySupported(CamIndex cam, PropNo no) {
    return cameraControl().isPropertySupported(cam, no);
}
std::int32_t propertyValue(CamIndex cam, PropNo no) {
    return cameraControl().propertyValue(cam, no);
}
bool setPropertyValue(CamIndex cam, PropNo no, std::int32_t value) {
    return cameraControl().setPropertyValue(cam, no, value);
}
bool propertyAuto(CamIndex cam, PropNo no) {
    return cameraControl().propertyAuto(cam, no);
}
bool isPropertyAutoCapable(CamIndex cam, PropNo no) {
    return cameraControl().isPropertyAutoCapable(cam, no);
}
void setPropertyAuto(CamIndex cam, PropNo no, bool autoOn) {
    cameraControl().setPropertyAuto(cam, no, autoOn);
}
std::int32_t cameraFrequency(CamIndex cam) {
    return cameraControl().cameraFrequency(cam);
}
void setCameraFrequency(CamIndex cam, std::int32_t hz) {
    cameraControl().setCameraFrequency(cam, hz);
}
void resetCameraToDefaults(CamIndex cam) {
    cameraControl().resetCameraToDefaults(cam);
}
void showCameraPropertyDialog(CamIndex cam) {
    cameraControl().showCameraPropertyDialog(cam);
}

std::vector<PropertyValue> CameraControl::readProperties(CamIndex cam, const std::vector<PropNo>& nos) {
    std::vector<PropertyValue> out(nos.size());
    std::vector<const CatalogueEntry*> entries;
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < nos.size(); ++i) {
        if (isProperty(nos[i])) {
            entries.push_back(&entryOf(nos[i]));
            at.push_back(i);
        }
    }
    if (entries.empty() || !select(cam))
        return out;
    const std::vector<PropertyValue> values = m_camera->readMany(entries);
    for (std::size_t k = 0; k < at.size(); ++k)
        out[at[k]] = values[k];
    return out;
}

} // namespace tavelo
