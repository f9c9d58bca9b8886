/*
 * Serves camera calls by list index and property number, and hands device errors back as
 * CameraResult or CameraOutcome values instead of exceptions. initCameraList() comes first, since
 * it builds the device layer and the list behind the indexes. A typical call checks the property
 * number, lets select() point the shared device layer at the camera, and runs the device call
 * inside attempt() or attemptAction(). Failures keep their kind: Unavailable when there is nothing
 * to ask, CameraGone when the device was lost, Refused for other errors.
 */
#include "camera/CameraControl.h"

#include "camera/CameraNames.h"
#include "camera/OtherControls.h"

#include <algorithm>

#include <thread>

namespace tavelo {

namespace {
// The lookup is not checked, so the property number must already be known to be in the catalogue.
const CatalogueEntry& entryOf(PropNo no) {
    return *catalogueEntry(no);
}

// An error that does not mean a lost camera counts as Refused, whatever its type, and its text is
// kept for the caller.
CameraProblem problemOf(const std::exception& error) {
    return {meansCameraGone(error) ? CameraFailure::CameraGone : CameraFailure::Refused, error.what()};
}

// A camera that cannot be selected for a write: the index has left the list.
CameraOutcome notSelectable() {
    return CameraOutcome::failure(CameraFailure::CameraGone);
}
} // namespace

// The one place where the device layer's errors become results.
template <typename Call> auto CameraControl::attempt(Call&& call) -> CameraResult<decltype(call())> {
    // The result type follows the callable's return type. Only exceptions derived from
    // std::exception are converted; others pass through.
    try {
        return call();
    } catch (const std::exception& e) {
        return problemOf(e);
    }
}

// For calls that yield no value; an empty outcome means success.
template <typename Call> CameraOutcome CameraControl::attemptAction(Call&& call) {
    try {
        call();
        return {};
    } catch (const std::exception& e) {
        return problemOf(e);
    }
}

CameraControl::CameraControl(StackFactory factory)
    : m_factory(std::move(factory)), m_sleep([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }) {}

CameraControl::~CameraControl() = default;

void CameraControl::initCameraList() {
    // Releases the old device layer and its binding before the factory creates the next one.
    m_camera.reset();
    m_camera = std::make_unique<DeviceLayer>(m_factory());
    // A reading pass may have begun before this layer existed, so its state is carried over from
    // the counter.
    m_camera->setReadingPass(m_readingPasses > 0);
    // Names are filled in right after listing because select() refuses an empty one: without that
    // a nameless camera would be listed but could not be used.
    m_list = m_camera->devices();
    // A device without a name is still a camera to show and to use.
    for (auto& device : m_list)
        if (device.name.empty())
            device.name = nameForNamelessCamera(device);
}

// The list is kept, so cameraCount() and cameraIdentity() still answer while select() refuses each
// index.
void CameraControl::freeDeviceLayer() {
    m_camera.reset();
}

void CameraControl::beginReadingPass() {
    // Passes nest, and only the outermost begin and end reach the device layer. After two begins,
    // the first end lowers the count from 2 to 1 and the pass stays on; the second switches it
    // off.
    if (m_readingPasses++ == 0 && m_camera)
        m_camera->setReadingPass(true);
}

void CameraControl::endReadingPass() {
    // The test for a positive count makes an end without a begin do nothing, instead of driving
    // the counter below zero.
    if (m_readingPasses > 0 && --m_readingPasses == 0 && m_camera)
        m_camera->setReadingPass(false);
}

std::int32_t CameraControl::cameraCount() const {
    return static_cast<std::int32_t>(m_list.size());
}

std::string CameraControl::cameraIdentity(CamIndex cam, CameraIdentity kind) const {
    if (cam < 0 || cam >= cameraCount())
        return "NIL - Driver error";
    const auto& entry = m_list[static_cast<std::size_t>(cam)];
    switch (kind) {
    case CameraIdentity::FriendlyName:
        return entry.name;
    case CameraIdentity::DevicePath:
        return entry.path;
    case CameraIdentity::Description:
        return entry.description;
    }
    // Reached only when kind holds a value outside the three enumerators.
    return {};
}

// Must return true before m_camera is used. The device layer has one selection, shared by all
// indexes, so each method selects again instead of relying on an earlier call.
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

// Looks at all ordinary properties even after finding a supported one, because a driver failure at
// a later one makes the whole answer false. A camera that cannot be selected also gives false.
bool CameraControl::isCameraConfigurable(CamIndex cam) {
    bool result = false;
    for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
        const CameraResult<bool> supported = isPropertySupported(cam, no);
        if (supported.driverFailed())
            return false;
        if (supported.valueOr(false))
            result = true;
    }
    return result;
}

CameraResult<bool> CameraControl::isPropertySupported(CamIndex cam, PropNo no) {
    if (!isProperty(no) || !select(cam))
        return false;
    // Reported as supported without asking the camera; hasLowLightCompensation() is the call that
    // really asks.
    if (no == prop::LowLightCompensation)
        return true;
    return attempt([&] { return m_camera->supported(entryOf(no)); });
}

CameraResult<bool> CameraControl::hasLowLightCompensation(CamIndex cam) {
    if (!select(cam))
        return false;
    return attempt([&] { return m_camera->supported(entryOf(prop::LowLightCompensation)); });
}

CameraResult<std::int32_t> CameraControl::propertyValue(CamIndex cam, PropNo no) {
    if (!isProperty(no) || !select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    // Special properties are reduced to fixed values: a frequency other than 50 Hz, including a
    // disabled filter, reads as 60, and low light compensation reads as 1 or 0.
    return attempt([&]() -> std::int32_t {
        if (no == prop::Frequency)
            return m_camera->powerLineFrequency() == PowerLineFrequency::Hz50 ? 50 : 60;
        if (no == prop::LowLightCompensation)
            return m_camera->lowLightCompensation() == 1 ? 1 : 0;
        return m_camera->value(entryOf(no));
    });
}

// A camera that cannot be selected is reported as CameraGone, while a number outside the catalogue
// counts as success with nothing written.
CameraOutcome CameraControl::setPropertyValue(CamIndex cam, PropNo no, std::int32_t value) {
    if (!select(cam))
        return notSelectable();
    if (!isProperty(no))
        return {};
    return attemptAction([&] {
        if (isOrdinaryProperty(no)) {
            m_camera->setValue(entryOf(no), value);
        } else if (no == prop::Frequency) {
            setFrequencyOrSwitchOff(value);
        } else if (m_camera->supported(entryOf(prop::LowLightCompensation))) {
            // A camera without auto exposure priority has nothing to set; one
            // that has it and refuses the write fails like any other setting.
            m_camera->setLowLightCompensation(value == 1 ? 1 : 0);
        }
    });
}

// Ordinary properties use the device layer's manual write; the special ones take the same path as
// setPropertyValue().
CameraOutcome CameraControl::setManualPropertyValue(CamIndex cam, PropNo no, std::int32_t value) {
    if (!isOrdinaryProperty(no))
        return setPropertyValue(cam, no, value);
    if (!select(cam))
        return notSelectable();
    return attemptAction([&] { m_camera->setManualValue(entryOf(no), value); });
}

// The second write may throw as well, so this must run inside attemptAction(). If it succeeds, the
// caller sees success although the requested frequency was refused.
void CameraControl::setFrequencyOrSwitchOff(std::int32_t hz) {
    try {
        m_camera->setPowerLineFrequency(hz == 50 ? PowerLineFrequency::Hz50 : PowerLineFrequency::Hz60);
    } catch (const std::exception&) {
        // The camera refused the setting: switch the filter off.
        m_camera->setPowerLineFrequency(PowerLineFrequency::Unknown);
    }
}

// Unavailable means that the question does not apply, such as a special property or a bad index;
// an error while reading comes back as CameraGone or Refused.
CameraResult<PropertyRange> CameraControl::propertyRange(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return attempt([&] { return m_camera->freshRange(entryOf(no)); });
}

CameraResult<PropertyRange> CameraControl::knownPropertyRange(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return attempt([&] { return m_camera->knownRange(entryOf(no)); });
}

CameraResult<std::vector<ControlEvent>> CameraControl::takeCameraEvents(CamIndex cam) {
    // Nothing selectable counts as no events, not as a failure.
    if (!select(cam))
        return std::vector<ControlEvent>{};
    return attempt([&] { return m_camera->takeEvents(); });
}

CameraResult<int> CameraControl::cameraEventHandle(CamIndex cam) {
    if (!select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    const CameraResult<int> handle = attempt([&] {
        auto filter = m_camera->captureFilter();
        return filter ? filter->eventHandle() : -1;
    });
    // Turns a negative handle into Unavailable, so a successful result always holds a handle of
    // zero or more.
    if (handle.ok() && handle.value() < 0)
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return handle;
}

// A missing filter or a failed binding gives false, the same answer as events that are not
// signalled as priority.
bool CameraControl::cameraEventsArePriority(CamIndex cam) {
    if (!select(cam))
        return false;
    return attempt([&] {
               auto filter = m_camera->captureFilter();
               return filter && filter->eventSignal() == CaptureFilter::EventSignal::Priority;
           })
        .valueOr(false);
}

CameraResult<PropertyReading> CameraControl::readProperty(CamIndex cam, PropNo no) {
    if (!isOrdinaryProperty(no) || !select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return attempt([&] { return m_camera->read(entryOf(no)); });
}

CameraResult<bool> CameraControl::propertyAuto(CamIndex cam, PropNo no) {
    const CameraResult<PropertyReading> reading = readProperty(cam, no);
    // A property that cannot be asked is simply not in automatic mode, but a real device failure
    // is passed on so that it is not mistaken for manual mode.
    if (reading.unavailable())
        return false;
    if (reading.failed())
        return CameraOutcome(reading);
    return reading->inAuto();
}

CameraResult<bool> CameraControl::isPropertyAutoCapable(CamIndex cam, PropNo no) {
    // Uses the known range, so repeated questions do not need a new read from the driver each
    // time.
    const CameraResult<PropertyRange> range = knownPropertyRange(cam, no);
    if (range.unavailable())
        return false;
    if (range.failed())
        return CameraOutcome(range);
    return range->autoCapable && range->manualCapable;
}

CameraOutcome CameraControl::setPropertyAuto(CamIndex cam, PropNo no, bool autoOn) {
    CameraOutcome outcome;
    if (isOrdinaryProperty(no) && select(cam))
        outcome = attemptAction([&] { m_camera->setAutoMode(entryOf(no), autoOn); });
    // A failed write returns before the wait and the callback. With a special property or an
    // unselectable camera nothing is written, the outcome stays a success, and both steps still
    // run.
    if (outcome.failed())
        return outcome;
    if (autoOn)
        m_sleep(std::chrono::milliseconds(50));
    if (m_processMessages)
        m_processMessages();
    return outcome;
}

CameraResult<std::int32_t> CameraControl::cameraFrequency(CamIndex cam) {
    if (!select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return attempt([&] { return m_camera->powerLineFrequency() == PowerLineFrequency::Hz50 ? 50 : 60; });
}

// Does not fall back to switching the filter off: a refusal is returned as it is. An unselectable
// camera counts as success here, unlike in setPropertyValue().
CameraOutcome CameraControl::setCameraFrequency(CamIndex cam, std::int32_t hz) {
    if (!select(cam))
        return {};
    return attemptAction(
        [&] { m_camera->setPowerLineFrequency(hz == 50 ? PowerLineFrequency::Hz50 : PowerLineFrequency::Hz60); });
}

CameraOutcome CameraControl::resetCameraToDefaults(CamIndex cam) {
    if (!select(cam))
        return {};
    return attemptAction([&] {
        // The first exception ends the loop and becomes the outcome, so a failed reset may leave
        // earlier properties at their defaults and later ones unchanged. Frequency and low light
        // compensation are not reset.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no) {
            const auto& entry = entryOf(no);
            if (m_camera->supported(entry))
                m_camera->setValue(entry, m_camera->range(entry).defaultValue);
        }
    });
}

void CameraControl::showCameraPropertyDialog(CamIndex cam) {
    if (!select(cam))
        return;
    // Nothing to show: a device without pages, or one that went away.
    static_cast<void>(attemptAction([&] { m_camera->showPropertyDialog(); }));
}

// Null stands for both an unselectable camera and a failed binding. The shared pointer keeps the
// filter object alive after the selection changes.
std::shared_ptr<CaptureFilter> CameraControl::boundDevice(CamIndex cam) {
    if (!select(cam))
        return nullptr;
    return attempt([&] { return m_camera->captureFilter(); }).valueOr(nullptr);
}

ExposureUnit CameraControl::exposureUnit() const {
    return m_camera ? m_camera->stack().exposureUnit() : ExposureUnit::Log2Seconds;
}

std::string CameraControl::stackName() const {
    return m_camera ? m_camera->stack().name() : std::string();
}

// The answer has one entry per requested number, in the same order. Numbers outside the catalogue,
// or all of them when the camera cannot be selected, keep a default PropertyValue.
std::vector<PropertyValue> CameraControl::readProperties(CamIndex cam, const std::vector<PropNo>& nos) {
    std::vector<PropertyValue> out(nos.size());
    std::vector<const CatalogueEntry*> entries;
    // Holds, for each catalogue entry, its position in nos. If the second of three numbers is
    // unknown, at is 0, 2 and the second value read goes to out[2].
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
    // Relies on readMany() returning one value per entry in the order given.
    for (std::size_t k = 0; k < at.size(); ++k)
        out[at[k]] = values[k];
    return out;
}

CameraResult<std::vector<DeviceControl>> CameraControl::listControls(CamIndex cam) {
    if (!select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return attempt([&] { return m_camera->controls(); });
}

// A failed listing is returned unchanged, so an empty list means that the camera answered and has
// no such controls.
CameraResult<std::vector<DeviceControl>> CameraControl::otherControls(CamIndex cam) {
    CameraResult<std::vector<DeviceControl>> all = listControls(cam);
    if (all.failed())
        return all;
    std::vector<DeviceControl> others;
    for (const DeviceControl& control : all.value())
        if (isOtherControl(control))
            others.push_back(control);
    return others;
}

CameraResult<std::int64_t> CameraControl::controlValue(CamIndex cam, std::uint32_t id) {
    if (!select(cam))
        return CameraOutcome::failure(CameraFailure::Unavailable);
    // Two layers: the result tells whether the device call failed, the optional inside whether
    // there was a value. An empty optional becomes Unavailable.
    const CameraResult<std::optional<std::int64_t>> value = attempt([&] { return m_camera->controlValue(id); });
    if (value.failed())
        return CameraOutcome(value);
    if (!value.value())
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return *value.value();
}

// Lists the controls on each call to find the description that the value is checked against. A
// caller that already holds the description can use the other overload and save that step.
CameraOutcome CameraControl::setControlValue(CamIndex cam, std::uint32_t id, std::int64_t value) {
    const CameraResult<std::vector<DeviceControl>> all = listControls(cam);
    if (all.failed())
        return all;
    const auto it = std::find_if(all->begin(), all->end(), [&](const DeviceControl& c) { return c.id == id; });
    if (it == all->end())
        return CameraOutcome::failure(CameraFailure::Unavailable);
    return setControlValue(cam, *it, value);
}

CameraOutcome CameraControl::setControlValue(CamIndex cam, const DeviceControl& control, std::int64_t value) {
    // Checked before selecting, so an unfit value is refused with its reason even when the camera
    // is gone. The check uses the description passed in, not a fresh one.
    if (const auto problem = valueProblem(control, value))
        return CameraOutcome::failure(CameraFailure::Refused, *problem);
    if (!select(cam))
        return notSelectable();
    return attemptAction([&] { m_camera->setControl(control.id, value); });
}

} // namespace tavelo
