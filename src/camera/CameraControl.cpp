/*
 * Turns a camera index and a property number into calls on one shared TFCamera. InitCameraList()
 * has to run first, because it builds both the device layer and the list the indexes refer to.
 * Calls that touch a camera first go through select(), which points the shared device layer at
 * that camera, so the selection is state that each call may change. Some methods turn device
 * errors into a return value, while others let the exception through to the caller. The free
 * functions at the end forward to a single process-wide instance.
 */
#include "camera/CameraControl.h"

#include <thread>

namespace tavelo {

namespace {
// Stands for a bad index or property number; a failing camera call throws instead of returning
// this.
constexpr std::int32_t kNotAvailable = -1;

// Dereferences the lookup unchecked, so callers must first test the number with isProperty() or
// isOrdinaryProperty(), or take it from the range FirstProperty to LastOrdinaryProperty.
const CatalogueEntry& entryOf(PropNo no) { return *catalogueEntry(no); }
} // namespace

CameraControl::CameraControl(StackFactory factory)
    : m_factory(std::move(factory)), m_sleep([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }) {}

CameraControl::~CameraControl() = default;

void CameraControl::trace(const std::string&) const {
    // The facade's trace hook discards its lines.
}

void CameraControl::InitCameraList() {
    // The old device layer is destroyed before the factory runs; the assignment alone would build
    // the new one while the old still held its binding.
    m_camera.reset();
    m_camera = std::make_unique<TFCamera>(m_factory());
    // Indexes are positions in this snapshot, so an index kept from before a new InitCameraList()
    // may mean another camera afterwards.
    m_list = m_camera->Devices();
}

// The list survives, so GetCameraCount() and GetCameraIdentity() keep answering from it while
// select() refuses each index until the next InitCameraList().
void CameraControl::FreeCameraComponent() { m_camera.reset(); }

std::int32_t CameraControl::GetCameraCount() const { return static_cast<std::int32_t>(m_list.size()); }

// Reads only the stored list and needs no bound camera. A bad index gives the fixed error text,
// and an unknown kind with a good index gives an empty string.
std::string CameraControl::GetCameraIdentity(CamIndex cam, std::int32_t kind) const {
    trace("-->    Entered GetCameraIdentity");
    trace("-->    CamIndex=" + std::to_string(cam));
    std::string result;
    if (cam < 0 || cam >= GetCameraCount()) {
        trace("-->    Encountered Exception");
        result = "NIL - Driver error";
    } else {
        const auto& entry = m_list[static_cast<std::size_t>(cam)];
        switch (kind) {
        case 1: result = entry.Name; break;
        case 2: result = entry.Path; break;
        case 3: result = entry.Description; break;
        default: break;
        }
        trace("-->    CASE done");
    }
    trace("-->    GetCameraIdentity done");
    return result;
}

// Gate for the camera calls: m_camera may be used only after this returned true. Selecting the
// same camera again keeps its binding, whereas alternating between two cameras drops the binding
// at each switch.
bool CameraControl::select(CamIndex cam) {
    if (!m_camera || cam < 0 || cam >= GetCameraCount())
        return false;
    const auto& entry = m_list[static_cast<std::size_t>(cam)];
    if (entry.Name.empty())
        return false;
    // By device path: two cameras of one model share a friendly name.
    m_camera->setDeviceName(entry.Path, entry.Name);
    return true;
}

bool CameraControl::IsCameraConfigurable(CamIndex cam, const std::string& caller, bool traceIt) {
    if (traceIt)
        trace("-->   IsCameraConfigurable called by : " + caller);
    bool result = false;
    try {
        // The loop does not stop at the first supported property, so an exception from a later one
        // still turns the answer into false.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            if (IsPropertySupported(cam, no))
                result = true;
    } catch (const std::exception&) {
        // Traces count cameras from 1, so index 0 appears as camera 1.
        trace("-->    IsCameraConfigurable caught an exception - returned FALSE by force " + std::to_string(cam + 1));
        return false;
    }
    if (traceIt)
        trace(std::string(result ? "-->    IsCameraConfigurable result is TRUE for camera "
                                 : "-->    IsCameraConfigurable result is FALSE for camera ") +
              std::to_string(cam + 1));
    return result;
}

bool CameraControl::IsPropertySupported(CamIndex cam, PropNo no) {
    if (!isProperty(no) || !select(cam))
        return false;
    // Answered without asking the camera; SetPropertyValue() fits this by ignoring a refused write
    // of this property.
    if (no == prop::LowLightCompensation)
        return true;
    return m_camera->supported(entryOf(no));
}

std::int32_t CameraControl::GetPropertyValue(CamIndex cam, PropNo no) {
    if (!isProperty(no) || !select(cam))
        return kNotAvailable;
    // Only the 50 Hz setting gives 50. Disabled, automatic and unknown all read as 60.
    if (no == prop::Frequency)
        return m_camera->PowerLineFrequency() == TFPowerLineFrequency::Pf50Hz ? 50 : 60;
    if (no == prop::LowLightCompensation)
        return m_camera->AutoExposurePriority_aka_LowLightComp() == 1 ? 1 : 0;
    return m_camera->value(entryOf(no));
}

// False means that the camera could not be selected or that the write failed; failure is filled
// only in the second case. A number outside the catalogue counts as done and returns true.
bool CameraControl::SetPropertyValue(CamIndex cam, PropNo no, std::int32_t value, std::string* failure) {
    if (!select(cam))
        return false;
    if (!isProperty(no))
        return true;
    try {
        if (isOrdinaryProperty(no)) {
            m_camera->setValue(entryOf(no), value);
        } else if (no == prop::Frequency) {
            // The inner handler gives a refused frequency a second write. If that one succeeds the
            // call returns true although the wanted frequency is not set; if it throws too, the
            // outer handler reports it.
            try {
                m_camera->setPowerLineFrequency(value == 50 ? TFPowerLineFrequency::Pf50Hz
                                                            : TFPowerLineFrequency::Pf60Hz);
            } catch (const std::exception&) {
                // The camera refused the setting: switch the filter off.
                m_camera->setPowerLineFrequency(TFPowerLineFrequency::PfUnknown);
            }
        } else {
            try {
                m_camera->setAutoExposurePriority_aka_LowLightComp(value == 1 ? 1 : 0);
            } catch (const std::exception&) {
                // A camera without auto exposure priority: nothing to do.
            }
        }
    } catch (const std::exception& e) {
        if (failure)
            *failure = e.what();
        return false;
    }
    return true;
}

// Empty for the special properties and for a camera that cannot be selected. An error during the
// read itself is thrown.
std::optional<TFRange> CameraControl::GetPropertyRange(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return std::nullopt;
    return m_camera->freshRange(entryOf(no));
}

std::optional<TFRange> CameraControl::GetKnownPropertyRange(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return std::nullopt;
    return m_camera->knownRange(entryOf(no));
}

// An empty list can mean either no events or no selectable camera.
std::vector<ControlEvent> CameraControl::TakeCameraEvents(CamIndex cam) {
    if (!select(cam))
        return {};
    return m_camera->takeEvents();
}

// Binds the camera if needed. A failed selection, a missing filter and an exception while binding
// all end as -1.
int CameraControl::CameraEventHandle(CamIndex cam) {
    if (!select(cam))
        return -1;
    try {
        auto filter = m_camera->captureFilter();
        return filter ? filter->eventHandle() : -1;
    } catch (const std::exception&) {
        return -1;
    }
}

// Minimum, maximum and step each read the range anew, so asking for all three costs three reads;
// GetPropertyRange() delivers them in one.
std::int32_t CameraControl::GetPropertyMin(CamIndex cam, PropNo no) {
    auto range = GetPropertyRange(cam, no);
    return range ? range->Min : kNotAvailable;
}

std::int32_t CameraControl::GetPropertyMax(CamIndex cam, PropNo no) {
    auto range = GetPropertyRange(cam, no);
    return range ? range->Max : kNotAvailable;
}

std::int32_t CameraControl::GetPropertyStep(CamIndex cam, PropNo no) {
    auto range = GetPropertyRange(cam, no);
    return range ? range->Delta : kNotAvailable;
}

std::optional<PropertyReading> CameraControl::ReadProperty(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return std::nullopt;
    return m_camera->read(entryOf(no));
}

// False also covers a property that gave no reading, so it does not prove manual mode.
bool CameraControl::GetPropertyAuto(CamIndex cam, PropNo no) {
    auto reading = ReadProperty(cam, no);
    return reading && reading->inAuto();
}

// Both modes must be offered: a property with Auto true and Manual false has nothing to switch
// between and gives false.
bool CameraControl::IsPropertyAutoCapable(CamIndex cam, PropNo no) {
    auto range = GetPropertyRange(cam, no);
    return range && range->Auto && range->Manual;
}

void CameraControl::SetPropertyAuto(CamIndex cam, PropNo no, bool autoOn) {
    if (isOrdinaryProperty(no) && select(cam))
        m_camera->setAutoMode(entryOf(no), autoOn);
    // The wait follows only a switch to automatic, and it also happens when no write was made. An
    // exception from setAutoMode() skips both the wait and the callback.
    if (autoOn) {
        trace("Sleep 50 " + std::to_string(no));
        m_sleep(std::chrono::milliseconds(50));
    }
    // Nothing after the callback uses the selection, so a handler that calls back in and selects
    // another camera does not disturb this call.
    if (m_processMessages)
        m_processMessages();
}

std::int32_t CameraControl::GetCameraFrequency(CamIndex cam) {
    if (!select(cam))
        return kNotAvailable;
    return m_camera->PowerLineFrequency() == TFPowerLineFrequency::Pf50Hz ? 50 : 60;
}

// Unlike SetPropertyValue(), a refusal here is thrown and no second write switches the filter off.
void CameraControl::SetCameraFrequency(CamIndex cam, std::int32_t hz) {
    if (!select(cam))
        return;
    m_camera->setPowerLineFrequency(hz == 50 ? TFPowerLineFrequency::Pf50Hz : TFPowerLineFrequency::Pf60Hz);
}

// Frequency and low light compensation lie outside the loop and keep their settings. If one write
// throws, the properties before it are already reset and those after it are untouched.
void CameraControl::ResetCameraToDefaults(CamIndex cam) {
    if (!select(cam))
        return;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const auto& entry = entryOf(no);
        if (m_camera->supported(entry))
            m_camera->setValue(entry, m_camera->range(entry).Default);
    }
}

void CameraControl::ShowCameraPropertyDialog(CamIndex cam) {
    if (!select(cam))
        return;
    try {
        m_camera->ShowPropertyDialog();
    } catch (const std::exception&) {
        // Nothing to show: a device without pages, or one that went away.
    }
}

// The caller shares ownership, so the filter object outlives a change of selection or
// FreeCameraComponent() for as long as the pointer is held.
std::shared_ptr<CaptureFilter> CameraControl::BoundDevice(CamIndex cam) {
    if (!select(cam))
        return nullptr;
    return m_camera->captureFilter();
}

// Before the list is built there is no stack to ask, and Log2Seconds is the answer.
ExposureUnit CameraControl::GetExposureUnit() const {
    return m_camera ? m_camera->stack().exposureUnit() : ExposureUnit::Log2Seconds;
}

std::string CameraControl::GetStackName() const { return m_camera ? m_camera->stack().name() : std::string(); }

// Built on the first call and kept until the program ends. Its methods take no lock.
CameraControl& cameraControl() {
    static CameraControl facade;
    return facade;
}

void InitCameraList() { cameraControl().InitCameraList(); }
void FreeCameraComponent() { cameraControl().FreeCameraComponent(); }
std::int32_t GetCameraCount() { return cameraControl().GetCameraCount(); }
std::string GetCameraIdentity(CamIndex cam, std::int32_t kind) { return cameraControl().GetCameraIdentity(cam, kind); }
bool IsCameraConfigurable(CamIndex cam, const std::string& caller, bool trace) {
    return cameraControl().IsCameraConfigurable(cam, caller, trace);
}
bool IsPropertySupported(CamIndex cam, PropNo no) { return cameraControl().IsPropertySupported(cam, no); }
std::int32_t GetPropertyValue(CamIndex cam, PropNo no) { return cameraControl().GetPropertyValue(cam, no); }
// This form passes no failure string, so the caller learns that a write failed but not why.
bool SetPropertyValue(CamIndex cam, PropNo no, std::int32_t value) {
    return cameraControl().SetPropertyValue(cam, no, value);
}
std::int32_t GetPropertyMin(CamIndex cam, PropNo no) { return cameraControl().GetPropertyMin(cam, no); }
std::int32_t GetPropertyMax(CamIndex cam, PropNo no) { return cameraControl().GetPropertyMax(cam, no); }
std::int32_t GetPropertyStep(CamIndex cam, PropNo no) { return cameraControl().GetPropertyStep(cam, no); }
bool GetPropertyAuto(CamIndex cam, PropNo no) { return cameraControl().GetPropertyAuto(cam, no); }
bool IsPropertyAutoCapable(CamIndex cam, PropNo no) { return cameraControl().IsPropertyAutoCapable(cam, no); }
void SetPropertyAuto(CamIndex cam, PropNo no, bool autoOn) { cameraControl().SetPropertyAuto(cam, no, autoOn); }
std::int32_t GetCameraFrequency(CamIndex cam) { return cameraControl().GetCameraFrequency(cam); }
void SetCameraFrequency(CamIndex cam, std::int32_t hz) { cameraControl().SetCameraFrequency(cam, hz); }
void ResetCameraToDefaults(CamIndex cam) { cameraControl().ResetCameraToDefaults(cam); }
void ShowCameraPropertyDialog(CamIndex cam) { cameraControl().ShowCameraPropertyDialog(cam); }

} // namespace tavelo
