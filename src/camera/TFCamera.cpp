/*
 * Lists capture devices and gives property access to one selected device. The selection is a name,
 * and the filter, its two interfaces and the known ranges are cached for that name alone and
 * dropped together when it changes. Binding is lazy: deviceCheck or propertyInterface reaches
 * captureFilter, which enumerates and binds if there is no filter yet. Property operations run
 * deviceCheck, then interfaceCheck, then the driver call, whose code goes to comCheck. Readings
 * are not cached, so each read and support check asks the driver.
 */
#include "camera/TFCamera.h"

#include "system/Trace.h"

#include <exception>
#include <typeinfo>

namespace tavelo {

namespace {
constexpr std::string_view kFriendlyName = "FriendlyName";
constexpr std::string_view kDescription = "Description";
constexpr std::string_view kDevicePath = "DevicePath";
constexpr std::string_view kProblem = "Problem";

// Error class name for the enumeration's trace line.
std::string exceptionClassName(const std::exception& e) {
    // Our own errors supply their class name; others fall back to the runtime type name, whose
    // spelling depends on the compiler.
    if (const auto* cameraError = dynamic_cast<const CameraError*>(&e))
        return cameraError->className();
    return typeid(e).name();
}
} // namespace

TFCamera::TFCamera(std::unique_ptr<CameraStack> stack) : m_stack(std::move(stack)) {}

TFCamera::~TFCamera() = default;

void TFCamera::Logme(std::string_view line) const {
    // Tested first so that no text is assembled when tracing is off, although callers have already
    // built their argument.
    if (!traceOn())
        return;
    std::string text = "---------------> TBrennCamera ";
    text += line;
    traceLine(text);
}

// Builds the list from a new enumeration on each call and leaves the selected device and its
// cached filter untouched. A failed, empty or raising enumeration gives an empty list.
TFVideoCaptureDevices TFCamera::Devices() {
    TFVideoCaptureDevices list;
    Logme("Entered GetDevices");
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    try {
        if (hr::failed(m_stack->enumerateVideoInputs(monikers)) || monikers.empty())
            return list;
    } catch (const std::exception&) {
        return list;
    }

    // Always one less than the list size, hence the start at -1: the first accepted device makes
    // it 0 and the size 1.
    long itemIndex = -1;
    Logme("Entering While EnumMoniker");
    for (auto& moniker : monikers) {
        Logme(" ");
        Logme("Loop....., ItemIndex is " + std::to_string(itemIndex));
        if (!moniker)
            continue;
        try {
            if (!moniker->openPropertyBag())
                continue;
            bool addedThisOne = false;
            try {
                std::string path;
                if (hr::failed(moniker->readProperty(kDevicePath, path))) {
                    Logme("Does not even have a device path, ignoring..");
                    continue;
                }
                Logme("We have a valid device path, now seeking for \"usb\" in DevicePath :" + path);
                // Acceptance rests on the stack's answer alone, whatever substrings the trace
                // texts mention.
                if (m_stack->acceptsDevicePath(path)) {
                    ++itemIndex;
                    Logme("Found \"usb\" or \"display#int\" in " + path);
                    Logme("ItemIndex inccreased to " + std::to_string(itemIndex));
                    list.resize(static_cast<std::size_t>(itemIndex + 1));
                    addedThisOne = true;
                    Logme("Camera List number of items is now " + std::to_string(list.size()));
                    auto& entry = list.back();
                    entry.Path = path;
                    std::string text;
                    if (hr::succeeded(moniker->readProperty(kFriendlyName, text))) {
                        entry.Name = text;
                        Logme("FriendlyName=" + text);
                    }
                    // Emptied so that the friendly name cannot carry over into the description;
                    // the same is done before the problem text.
                    text.clear();
                    if (hr::succeeded(moniker->readProperty(kDescription, text))) {
                        entry.Description = text;
                        Logme("Description=" + text);
                    }
                    text.clear();
                    if (hr::succeeded(moniker->readProperty(kProblem, text))) {
                        entry.Problem = text;
                        Logme("Problem=" + text);
                    }
                } else {
                    Logme("Has device path but neither \"USB\" nor \"display#int\", ignoring...");
                }
            } catch (const std::exception& e) {
                Logme("#### PropertyBag exception, ClassName : " + exceptionClassName(e) + ", Message : " + e.what());
                // Only the device under examination goes; those accepted
                // before it stay.
                if (addedThisOne) {
                    // If the third device raises after being accepted, the index returns from 2 to
                    // 1 and the list keeps its first two entries.
                    --itemIndex;
                    list.resize(static_cast<std::size_t>(itemIndex + 1));
                }
                Logme("Camera List number of items set back to " + std::to_string(list.size()));
            }
        } catch (...) {
            // Reached by exceptions the inner handler does not cover, for example one from
            // openPropertyBag; the loop goes on with the next device.
            Logme(" ");
            Logme("EnumMoniker exception");
        }
    }
    Logme("Exited While EnumMoniker");
    Logme("Clean Exit from GetDevices");
    return list;
}

void TFCamera::setDeviceName(const std::string& name, const std::string& label) {
    // The label is taken even when the name is unchanged, so only the displayed name changes and
    // the binding survives.
    m_label = label;
    if (name == m_deviceName)
        return;
    m_deviceName = name;
    // Ranges and interfaces belong to the device selected before. If any were kept, calls for the
    // new name would reach the old camera. The new one is bound on first use, so an unknown name
    // is accepted here without an error.
    forgetRanges();
    m_videoProcAmp.reset();
    m_cameraControl.reset();
    m_filter.reset();
}

// Enumerates on every call and returns the first device that matches by friendly name or path and
// also binds. The caller receives the filter; nothing is cached here.
std::shared_ptr<CaptureFilter> TFCamera::GetDevice(const std::string& name) {
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    try {
        if (hr::failed(m_stack->enumerateVideoInputs(monikers)))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    for (auto& moniker : monikers) {
        if (!moniker)
            continue;
        try {
            if (!moniker->openPropertyBag())
                continue;
            std::string text;
            HResult bound = hr::Ok;
            // The path is compared only when the friendly name is unreadable or different. A
            // device that matches by name but fails to bind is passed over, and a later one with
            // the same name can still be returned.
            if (hr::succeeded(moniker->readProperty(kFriendlyName, text)) && text == name) {
                // A filter counts only together with a success code.
                if (auto filter = moniker->bind(bound); filter && hr::succeeded(bound))
                    return filter;
            } else {
                text.clear();
                if (hr::succeeded(moniker->readProperty(kDevicePath, text)) && text == name) {
                    if (auto filter = moniker->bind(bound); filter && hr::succeeded(bound))
                        return filter;
                }
            }
        } catch (const std::exception&) {
            // A broken property bag: skip the device.
        }
    }
    return nullptr;
}

std::shared_ptr<CaptureFilter> TFCamera::captureFilter() {
    // A failed bind leaves m_filter null, so the next call enumerates again and can find a camera
    // plugged in since. Once bound, the filter is reused without a check that the device is still
    // there.
    if (!m_filter)
        m_filter = GetDevice(m_deviceName);
    return m_filter;
}

std::shared_ptr<PropertySet> TFCamera::propertyInterface(PropertyInterface which) {
    // A reference, so the interface queried below lands directly in the matching member. If the
    // query gives null, the next call repeats it.
    auto& cache = which == PropertyInterface::VideoProcAmp ? m_videoProcAmp : m_cameraControl;
    if (!cache) {
        if (auto filter = captureFilter())
            cache = filter->queryInterface(which);
    }
    return cache;
}

std::shared_ptr<PropertySet> TFCamera::AMVideoProcAmp() { return propertyInterface(PropertyInterface::VideoProcAmp); }

std::shared_ptr<PropertySet> TFCamera::AMCameraControl() {
    return propertyInterface(PropertyInterface::CameraControl);
}

// Binds as a side effect, so operations call it before anything that needs the filter. An empty
// name is refused first, without an enumeration.
void TFCamera::deviceCheck() {
    if (m_deviceName.empty())
        throw EFCameraError("Camera device not selected");
    if (!captureFilter())
        throw EFCameraError("Camera device '" + displayName() + "' not found");
}

// Turns a missing interface into an error that names it; supported() calls propertyInterface
// directly because there a missing interface simply means no.
std::shared_ptr<PropertySet> TFCamera::interfaceCheck(PropertyInterface which) {
    auto set = propertyInterface(which);
    if (!set)
        throw EFCameraError("Cannot retrieve '" + std::string(interfaceName(which)) + "' interface");
    return set;
}

PropertyReading TFCamera::read(const CatalogueEntry& property) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    PropertyReading reading;
    comCheck(m_stack.get(), set->get(property.propertyId, reading.value, reading.flags));
    return reading;
}

void TFCamera::setValue(const CatalogueEntry& property, std::int32_t value) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    PropertyReading current;
    // Read for its flags: writing them back with the new value keeps an automatic property
    // automatic. A failure here is checked before anything is written.
    comCheck(m_stack.get(), set->get(property.propertyId, current.value, current.flags));
    comCheck(m_stack.get(), set->set(property.propertyId, value, current.flags));
}

void TFCamera::setAutoMode(const CatalogueEntry& property, bool on) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    PropertyReading current;
    // The driver takes value and mode in one call, so the current value is fetched to be written
    // back unchanged with the new mode.
    comCheck(m_stack.get(), set->get(property.propertyId, current.value, current.flags));
    comCheck(m_stack.get(),
             set->set(property.propertyId, current.value, on ? modeflags::Auto : modeflags::Manual));
}

TFRange TFCamera::range(const CatalogueEntry& property) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    RawRange raw;
    comCheck(m_stack.get(), set->getRange(property.propertyId, raw));
    // Min, max, step and default pass through unchanged, while caps is split into bits: caps 1
    // means automatic only, caps 3 both modes.
    return {raw.min,
            raw.max,
            raw.step,
            raw.defaultValue,
            (raw.caps & modeflags::Auto) != 0,
            (raw.caps & modeflags::Manual) != 0};
}

TFRange TFCamera::freshRange(const CatalogueEntry& property) {
    const TFRange fresh = range(property);
    // Numbers start at 1 and slots at 0, so Zoom, 17, uses slot 16. The slot is written only after
    // a successful read.
    m_knownRanges[static_cast<std::size_t>(property.number - 1)] = fresh;
    return fresh;
}

TFRange TFCamera::knownRange(const CatalogueEntry& property) {
    // An empty slot makes freshRange fill it, so the driver is asked once until forgetRanges or a
    // device change empties it again.
    const auto& known = m_knownRanges[static_cast<std::size_t>(property.number - 1)];
    return known ? *known : freshRange(property);
}

void TFCamera::forgetRanges() { m_knownRanges.fill(std::nullopt); }

std::vector<ControlEvent> TFCamera::takeEvents() {
    // Without a bound filter there is nothing to collect, and polling does not bind one.
    if (m_deviceName.empty() || !m_filter)
        return {};
    auto events = m_filter->takeEvents();
    // Other kinds of event leave the ranges alone; the whole list is returned to the caller either
    // way.
    for (const auto& event : events)
        if (event.kind == ControlEvent::Kind::Range || event.kind == ControlEvent::Kind::DeviceGone)
            forgetRanges();
    return events;
}

// Finds out by attempting a Get and judging its code; the value and flags read are discarded.
bool TFCamera::supported(const CatalogueEntry& property) {
    deviceCheck();
    auto set = propertyInterface(property.interface);
    if (!set)
        return false;
    std::int32_t value = 0;
    std::int32_t flags = 0;
    const HResult result = set->get(property.propertyId, value, flags);
    // A device that went away answers nothing about its properties.
    if (result == hr::DeviceNotConnected)
        comCheck(m_stack.get(), result);
    // Any other code counts as having the property, failures included: Busy gives true,
    // PropIdUnsupported false.
    return result != hr::PropIdUnsupported && result != hr::PropSetUnsupported;
}

TFPowerLineFrequency TFCamera::PowerLineFrequency() {
    // The entry pointer can be dereferenced without a test because 18 lies within the catalogue's
    // range. Raw numbers other than 0 to 3 are reported as PfUnknown.
    switch (value(*catalogueEntry(prop::Frequency))) {
    case 0: return TFPowerLineFrequency::PfDisabled;
    case 1: return TFPowerLineFrequency::Pf50Hz;
    case 2: return TFPowerLineFrequency::Pf60Hz;
    case 3: return TFPowerLineFrequency::PfAuto;
    default: return TFPowerLineFrequency::PfUnknown;
    }
}

void TFCamera::setPowerLineFrequency(TFPowerLineFrequency frequency) {
    std::int32_t raw = 0;
    switch (frequency) {
    case TFPowerLineFrequency::PfDisabled: raw = 0; break;
    case TFPowerLineFrequency::Pf50Hz: raw = 1; break;
    case TFPowerLineFrequency::Pf60Hz: raw = 2; break;
    case TFPowerLineFrequency::PfAuto: raw = 3; break;
    // PfUnknown shares raw 0 with PfDisabled, so setting it writes the disabled value.
    case TFPowerLineFrequency::PfUnknown: raw = 0; break;
    }
    setValue(*catalogueEntry(prop::Frequency), raw);
}

bool TFCamera::PowerLineFrequencySupported() { return supported(*catalogueEntry(prop::Frequency)); }

std::int32_t TFCamera::AutoExposurePriority_aka_LowLightComp() {
    return value(*catalogueEntry(prop::LowLightCompensation));
}

void TFCamera::setAutoExposurePriority_aka_LowLightComp(std::int32_t value) {
    setValue(*catalogueEntry(prop::LowLightCompensation), value);
}

void TFCamera::ShowPropertyDialog() {
    deviceCheck();
    Logme(" ");
    // Our own reference: a device change during the dialog leaves it alive.
    std::shared_ptr<CaptureFilter> filter = captureFilter();
    if (!filter->hasPropertyPages())
        throw EFCameraError("Cannot retrieve 'ISpecifyPropertyPages' interface");
    // The code is checked only once showPropertyPages has returned; the caption is the label, or
    // the device name if no label was given.
    comCheck(m_stack.get(), filter->showPropertyPages(displayName()));
    Logme(" ");
}

} // namespace tavelo
