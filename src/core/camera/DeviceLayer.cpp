/*
 * Turns property requests into calls on a camera stack's filters and interfaces, and remembers the
 * results per selected device name. A property read or write runs through deviceCheck, which binds
 * or rebinds the device, then interfaceCheck, the driver call and checkResult, which raises on
 * failure. Each binding holds three kinds of memory: pass answers serve only a reading pass, while
 * support flags and known ranges last longer, until a change or a new binding. A device must be
 * selected with setDeviceName first, and devices() drops the bindings.
 */
#include "camera/DeviceLayer.h"

#include "system/Trace.h"

#include <exception>
#include <typeinfo>

namespace tavelo {

namespace {
constexpr std::string_view kFriendlyName = "FriendlyName";
constexpr std::string_view kDescription = "Description";
constexpr std::string_view kDevicePath = "DevicePath";
constexpr std::string_view kProblem = "Problem";

// An answer the device will give again: a reading, or that it does not have
// the property (not a failure of the moment).
bool settledAnswer(HResult code) {
    // A lost connection or other failure is not settled, so neither a reading pass nor the support
    // flags keep it and the driver is asked again.
    return hr::succeeded(code) || code == hr::PropIdUnsupported || code == hr::PropSetUnsupported;
}

// Error class name for the enumeration's trace line.
std::string exceptionClassName(const std::exception& e) {
    if (const auto* cameraError = dynamic_cast<const CameraError*>(&e))
        return cameraError->className();
    return typeid(e).name();
}
} // namespace

DeviceLayer::DeviceLayer(std::unique_ptr<CameraStack> stack) : m_stack(std::move(stack)) {}

DeviceLayer::~DeviceLayer() = default;

void DeviceLayer::trace(std::string_view line) const {
    if (!traceOn())
        return;
    std::string text = "---------------> TBrennCamera ";
    text += line;
    traceLine(text);
}

// Failures are contained per device: one without a usable bag or path is skipped and the loop goes
// on. The selected name survives the call but its binding does not, so the next operation binds it
// again.
CaptureDeviceList DeviceLayer::devices() {
    CaptureDeviceList list;
    trace("Entered GetDevices");
    // Cleared before enumerating, so that after a failed enumeration bindDevice finds nothing here
    // and enumerates for itself.
    m_listed.clear();
    // A new listing binds every device afresh.
    m_bindings.clear();
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    try {
        if (hr::failed(m_stack->enumerateVideoInputs(monikers)) || monikers.empty())
            return list;
    } catch (const std::exception&) {
        return list;
    }

    // Index of the last accepted device, -1 while there is none; the list size is itemIndex + 1.
    // With three monikers of which the second has no path, it goes from -1 to 0 and then 1, giving
    // two entries.
    long itemIndex = -1;
    trace("Entering While EnumMoniker");
    for (auto& moniker : monikers) {
        trace(" ");
        trace("Loop....., ItemIndex is " + std::to_string(itemIndex));
        if (!moniker)
            continue;
        try {
            if (!moniker->openPropertyBag())
                continue;
            bool addedThisOne = false;
            try {
                std::string path;
                if (hr::failed(moniker->readProperty(kDevicePath, path))) {
                    trace("Does not even have a device path, ignoring..");
                    continue;
                }
                trace("We have a valid device path, now seeking for \"usb\" in DevicePath :" + path);
                if (m_stack->acceptsDevicePath(path)) {
                    ++itemIndex;
                    trace("Found \"usb\" or \"display#int\" in " + path);
                    trace("ItemIndex inccreased to " + std::to_string(itemIndex));
                    list.resize(static_cast<std::size_t>(itemIndex + 1));
                    addedThisOne = true;
                    trace("Camera List number of items is now " + std::to_string(list.size()));
                    auto& entry = list.back();
                    entry.path = path;
                    std::string text;
                    if (hr::succeeded(moniker->readProperty(kFriendlyName, text))) {
                        entry.name = text;
                        trace("FriendlyName=" + text);
                    }
                    text.clear();
                    if (hr::succeeded(moniker->readProperty(kDescription, text))) {
                        entry.description = text;
                        trace("Description=" + text);
                    }
                    text.clear();
                    if (hr::succeeded(moniker->readProperty(kProblem, text))) {
                        entry.problem = text;
                        trace("Problem=" + text);
                    }
                } else {
                    trace("Has device path but neither \"USB\" nor \"display#int\", ignoring...");
                }
            } catch (const std::exception& e) {
                trace("#### PropertyBag exception, ClassName : " + exceptionClassName(e) + ", Message : " + e.what());
                // Only the device under examination goes; those accepted
                // before it stay.
                if (addedThisOne) {
                    // Takes back the append: a throw while filling the third device moves the
                    // index from 2 to 1 and cuts the list from three entries to two.
                    --itemIndex;
                    list.resize(static_cast<std::size_t>(itemIndex + 1));
                }
                trace("Camera List number of items set back to " + std::to_string(list.size()));
            }
        } catch (...) {
            trace(" ");
            trace("EnumMoniker exception");
        }
    }
    trace("Exited While EnumMoniker");
    trace("Clean Exit from GetDevices");
    // Kept for binding the listed devices.
    m_listed = std::move(monikers);
    return list;
}

// The exact string given is also the key of m_bindings, so a camera's friendly name and its path
// hold separate bindings. Selecting does not bind by itself. The label is replaced even when the
// name is unchanged, so leaving it out clears the earlier one.
void DeviceLayer::setDeviceName(const std::string& name, const std::string& label) {
    m_label = label;
    if (name == m_deviceName)
        return;
    m_deviceName = name;
    if (name.empty())
        return;
    // A binding kept from before: what the device reported while another
    // was selected is taken now, as a new binding would not report it either.
    // One whose device went away is bound afresh.
    Binding& kept = binding();
    if (!kept.filter)
        return;
    if (kept.gone) {
        // After the erase, kept refers to nothing, hence the immediate return here and in the
        // loop.
        m_bindings.erase(m_deviceName);
        return;
    }
    for (const auto& event : kept.filter->takeEvents()) {
        if (event.kind == ControlEvent::Kind::DeviceGone) {
            m_bindings.erase(m_deviceName);
            return;
        }
        if (event.kind == ControlEvent::Kind::Range)
            forgetRanges();
        forgetReadings();
    }
}

std::shared_ptr<CaptureFilter> DeviceLayer::bindDevice(const std::string& name) {
    // The devices of the last listing first: selecting a listed camera needs
    // no new enumeration. One that cannot be bound from there (gone, or
    // plugged in since) is looked for anew.
    if (auto filter = bindFrom(m_listed, name))
        return filter;
    std::vector<std::unique_ptr<DeviceMoniker>> monikers;
    try {
        if (hr::failed(m_stack->enumerateVideoInputs(monikers)))
            return nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
    return bindFrom(monikers, name);
}

// Tries the friendly name, then the path, on each moniker before moving to the next. Of two
// cameras sharing a friendly name, that name gives the first that binds; the path picks a
// particular one. A match that fails to bind does not end the search.
std::shared_ptr<CaptureFilter> DeviceLayer::bindFrom(const std::vector<std::unique_ptr<DeviceMoniker>>& monikers,
                                                     const std::string& name) {
    for (const auto& moniker : monikers) {
        if (!moniker)
            continue;
        try {
            if (!moniker->openPropertyBag())
                continue;
            std::string text;
            HResult bound = hr::Ok;
            if (hr::succeeded(moniker->readProperty(kFriendlyName, text)) && text == name) {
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

std::shared_ptr<CaptureFilter> DeviceLayer::captureFilter() {
    Binding& bound = binding();
    if (!bound.filter) {
        bound.filter = bindDevice(m_deviceName);
    } else if (bound.gone) {
        // Bound afresh once the device is back; until then the old binding
        // answers, as the device's calls did when it went.
        if (auto fresh = bindDevice(m_deviceName)) {
            // Resetting the whole binding also drops the interfaces, ranges, support flags and
            // pass answers that came from the old filter. It is assigned in place, so references
            // that callers hold into this binding stay valid.
            bound = Binding{};
            bound.filter = std::move(fresh);
        }
    }
    return bound.filter;
}

// Queries the interface on first use and caches it in the binding; a null result is queried again
// next time. A cached one is returned without looking at gone, so callers rely on captureFilter
// having renewed the binding beforehand.
std::shared_ptr<PropertySet> DeviceLayer::propertyInterface(PropertyInterface which) {
    Binding& bound = binding();
    auto& cache = which == PropertyInterface::VideoProcAmp ? bound.videoProcAmp : bound.cameraControl;
    if (!cache) {
        if (auto filter = captureFilter())
            cache = filter->queryInterface(which);
    }
    return cache;
}

// Besides checking, this binds on first use and retries a device marked gone. If the retry fails,
// the old filter still passes, and it is left to the driver call that follows to report the error.
void DeviceLayer::deviceCheck() {
    if (m_deviceName.empty())
        throw DeviceLayerError("Camera device not selected");
    if (!captureFilter())
        throw DeviceLayerError("Camera device '" + displayName() + "' not found");
}

std::shared_ptr<PropertySet> DeviceLayer::interfaceCheck(PropertyInterface which) {
    auto set = propertyInterface(which);
    if (!set)
        throw DeviceLayerError("Cannot retrieve '" + std::string(interfaceName(which)) + "' interface");
    return set;
}

void DeviceLayer::checkResult(HResult code) {
    // Marked before the check below, which may raise and would skip it; the next captureFilter
    // then tries to bind again.
    if (code == hr::DeviceNotConnected)
        binding().gone = true;
    checkDriverResult(m_stack.get(), code);
}

// Outside a pass this is a plain get. During one, the first settled answer is stored with its
// code, so a repeat returns the same reading or the same "unsupported" without a driver call.
HResult DeviceLayer::getOnce(const CatalogueEntry& property, PropertySet& set, PropertyReading& reading) {
    auto& answer = binding().passAnswers[property.number];
    if (m_readingPass && answer) {
        reading = answer->reading;
        return answer->code;
    }
    const HResult code = set.get(property.propertyId, reading.value, reading.flags);
    if (m_readingPass && settledAnswer(code))
        answer = PassAnswer{code, reading};
    return code;
}

void DeviceLayer::setReadingPass(bool on) {
    m_readingPass = on;
    // Covers every binding, since the selection may have changed while the pass ran.
    if (!on)
        for (auto& [name, bound] : m_bindings)
            bound.passAnswers.fill(std::nullopt);
}

PropertyReading DeviceLayer::read(const CatalogueEntry& property) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    PropertyReading reading;
    checkResult(getOnce(property, *set, reading));
    return reading;
}

void DeviceLayer::setValue(const CatalogueEntry& property, std::int32_t value) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    // Forgotten before the write, so that even a failed write leaves no old answer for later
    // reads.
    forgetPassAnswers();
    // A property in AUTO stays in AUTO.
    checkResult(set->setKeepingMode(property.propertyId, value));
}

void DeviceLayer::setManualValue(const CatalogueEntry& property, std::int32_t value) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    forgetPassAnswers();
    checkResult(set->set(property.propertyId, value, modeflags::Manual));
}

// The driver's set takes value and mode together, so the current value is read and written back:
// at 40, switching on sends 40 with Auto. The read bypasses getOnce, so it is current during a
// reading pass too.
void DeviceLayer::setAutoMode(const CatalogueEntry& property, bool on) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    forgetPassAnswers();
    PropertyReading current;
    checkResult(set->get(property.propertyId, current.value, current.flags));
    checkResult(set->set(property.propertyId, current.value, on ? modeflags::Auto : modeflags::Manual));
}

PropertyRange DeviceLayer::range(const CatalogueEntry& property) {
    deviceCheck();
    auto set = interfaceCheck(property.interface);
    RawRange raw;
    checkResult(set->getRange(property.propertyId, raw));
    return {raw.min,
            raw.max,
            raw.step,
            raw.defaultValue,
            (raw.caps & modeflags::Auto) != 0,
            (raw.caps & modeflags::Manual) != 0};
}

PropertyRange DeviceLayer::freshRange(const CatalogueEntry& property) {
    // Read first: range may renew the binding, which clears the known ranges, and a failure raises
    // before anything is stored.
    const PropertyRange fresh = range(property);
    binding().knownRanges[property.number] = fresh;
    return fresh;
}

PropertyRange DeviceLayer::knownRange(const CatalogueEntry& property) {
    // A known range is returned without a device check, so it costs no driver call and does not
    // notice that the device went away.
    const auto known = binding().knownRanges[property.number];
    return known ? *known : freshRange(property);
}

void DeviceLayer::forgetRanges() {
    binding().knownRanges.fill(std::nullopt);
}

// Asks only a filter that is already bound, so polling never enumerates or binds. The empty-name
// test also keeps binding() from creating an entry under an empty key.
std::vector<ControlEvent> DeviceLayer::takeEvents() {
    if (m_deviceName.empty())
        return {};
    const auto filter = binding().filter;
    if (!filter)
        return {};
    auto events = filter->takeEvents();
    if (!events.empty())
        forgetReadings();
    for (const auto& event : events)
        if (event.kind == ControlEvent::Kind::Range || event.kind == ControlEvent::Kind::DeviceGone)
            forgetRanges();
    return events;
}

bool DeviceLayer::supported(const CatalogueEntry& property) {
    deviceCheck();
    // Whether a bound device has a property does not change until it
    // reports a change: asked once per binding.
    auto& known = binding().support[property.number];
    if (known)
        return *known;
    auto set = propertyInterface(property.interface);
    if (!set)
        return false;
    // A reading pass keeps the reading for the reads that follow.
    PropertyReading reading;
    const HResult result = m_readingPass ? getOnce(property, *set, reading) : set->availability(property.propertyId);
    // A device that went away answers nothing about its properties.
    if (result == hr::DeviceNotConnected)
        checkResult(result);
    // Only the two unsupported codes mean no. Another failure counts as yes for this call, but the
    // test below does not store it.
    const bool has = result != hr::PropIdUnsupported && result != hr::PropSetUnsupported;
    // A failing device is asked again.
    if (settledAnswer(result))
        known = has;
    return has;
}

// A raw value outside 0 to 3 becomes Unknown, while a failed read raises. The entry pointer needs
// no null test because 18 lies within the catalogue.
PowerLineFrequency DeviceLayer::powerLineFrequency() {
    switch (value(*catalogueEntry(prop::Frequency))) {
    case 0:
        return PowerLineFrequency::Disabled;
    case 1:
        return PowerLineFrequency::Hz50;
    case 2:
        return PowerLineFrequency::Hz60;
    case 3:
        return PowerLineFrequency::Auto;
    default:
        return PowerLineFrequency::Unknown;
    }
}

void DeviceLayer::setPowerLineFrequency(PowerLineFrequency frequency) {
    std::int32_t raw = 0;
    switch (frequency) {
    case PowerLineFrequency::Disabled:
        raw = 0;
        break;
    case PowerLineFrequency::Hz50:
        raw = 1;
        break;
    case PowerLineFrequency::Hz60:
        raw = 2;
        break;
    case PowerLineFrequency::Auto:
        raw = 3;
        break;
    case PowerLineFrequency::Unknown:
        raw = 0;
        break;
    }
    setValue(*catalogueEntry(prop::Frequency), raw);
}

std::int32_t DeviceLayer::lowLightCompensation() {
    return value(*catalogueEntry(prop::LowLightCompensation));
}

void DeviceLayer::setLowLightCompensation(std::int32_t value) {
    setValue(*catalogueEntry(prop::LowLightCompensation), value);
}

void DeviceLayer::showPropertyDialog() {
    deviceCheck();
    trace(" ");
    // Our own reference: a device change during the dialog leaves it alive.
    std::shared_ptr<CaptureFilter> filter = captureFilter();
    if (!filter->hasPropertyPages())
        throw DeviceLayerError("Cannot retrieve 'ISpecifyPropertyPages' interface");
    // The user may change anything there.
    forgetPassAnswers();
    const HResult shown = filter->showPropertyPages(displayName());
    // Repeated because reads made while the dialog was open may have stored answers, and done
    // before checkResult so that a failure does not skip it.
    forgetPassAnswers();
    checkResult(shown);
    trace(" ");
}

// Groups the properties by interface, makes one getMany call for each and puts the results back in
// the caller's order. For Exposure then Brightness, the first round sends id 0 for position 1, the
// second id 4 for position 0. The pointers must not be null.
std::vector<PropertyValue> DeviceLayer::readMany(const std::vector<const CatalogueEntry*>& properties) {
    std::vector<PropertyValue> out(properties.size());
    try {
        if (m_deviceName.empty() || !captureFilter())
            return out;
        auto& answers = binding().passAnswers;
        for (PropertyInterface which : {PropertyInterface::VideoProcAmp, PropertyInterface::CameraControl}) {
            std::vector<std::int32_t> ids;
            std::vector<std::size_t> at;
            for (std::size_t i = 0; i < properties.size(); ++i) {
                if (properties[i]->interface != which)
                    continue;
                const auto& answer = answers[properties[i]->number];
                if (m_readingPass && answer) {
                    out[i] = {answer->code, answer->reading.value, answer->reading.flags};
                    continue;
                }
                ids.push_back(properties[i]->propertyId);
                at.push_back(i);
            }
            if (ids.empty())
                continue;
            auto set = propertyInterface(which);
            // Preset to the answer for a missing interface, which stands when set is null.
            std::vector<PropertyValue> values(ids.size(), PropertyValue{hr::PropSetUnsupported, 0, 0});
            if (set)
                set->getMany(ids, values);
            for (std::size_t k = 0; k < at.size(); ++k) {
                const PropertyValue& value = values[k];
                out[at[k]] = value;
                // Testing set keeps that preset out of the pass, so only answers from the driver
                // are stored.
                if (m_readingPass && set && settledAnswer(value.result))
                    answers[properties[at[k]]->number] = PassAnswer{value.result, {value.value, value.flags}};
            }
        }
    } catch (const std::exception&) {
        // One exception discards the whole batch, including results already placed; the output
        // keeps its size but holds defaults.
        out.assign(properties.size(), {});
    }
    return out;
}

std::vector<DeviceControl> DeviceLayer::controls() {
    deviceCheck();
    std::vector<DeviceControl> listed;
    const HResult code = captureFilter()->listControls(listed);
    // A stack that cannot list controls is no error here, unlike other failure codes.
    if (code == hr::NotImpl)
        return {};
    checkResult(code);
    return listed;
}

std::optional<std::int64_t> DeviceLayer::controlValue(std::uint32_t id) {
    deviceCheck();
    std::int64_t value = 0;
    const HResult code = captureFilter()->getControl(id, value);
    // A control the device lacks gives nullopt; other failures go to checkResult, so nullopt does
    // not stand for a read that went wrong.
    if (code == hr::PropIdUnsupported)
        return std::nullopt;
    checkResult(code);
    return value;
}

void DeviceLayer::setControl(std::uint32_t id, std::int64_t value) {
    deviceCheck();
    const HResult code = captureFilter()->setControl(id, value);
    // A control may change others (an AUTO master, one flagged to update them).
    forgetReadings();
    // Checked last, so the readings are forgotten even when the write failed.
    checkResult(code);
}

} // namespace tavelo
