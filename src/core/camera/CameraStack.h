#pragma once

// The camera-stack seam: the few platform primitives that the device layer
// (DeviceLayer) is written over. A stack (V4L2, simulated, DirectShow) implements
// only these; the device filter's use, binding cache, error texts and traces
// live once in DeviceLayer.

#include "camera/HResult.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// The two property interfaces a bound device may offer.
enum class PropertyInterface { VideoProcAmp, CameraControl };

// "IAMVideoProcAmp" or "IAMCameraControl": the names error messages use.
std::string_view interfaceName(PropertyInterface which);

// Mode and capability flag bits of Get / Set / GetRange.
namespace modeflags {
inline constexpr std::int32_t Auto = 1;
inline constexpr std::int32_t Manual = 2;
} // namespace modeflags

// What GetRange delivers, raw.
struct RawRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t step = 0;
    std::int32_t defaultValue = 0;
    std::int32_t caps = 0; // modeflags bits
};

// One Get within a batched read: its result and, when it succeeded, the value
// and mode flags.
struct PropertyValue {
    HResult result = hr::Fail;
    std::int32_t value = 0;
    std::int32_t flags = 0;
};

// One property interface of one bound device.
class PropertySet {
public:
    virtual ~PropertySet() = default;
    virtual HResult get(std::int32_t id, std::int32_t& value, std::int32_t& flags) = 0;
    virtual HResult set(std::int32_t id, std::int32_t value, std::int32_t flags) = 0;
    virtual HResult getRange(std::int32_t id, RawRange& range) = 0;
    // Several Gets at once: out[i] answers ids[i] as get() would. A stack that
    // can read several values in one driver call overrides it; this one asks
    // one by one.
    virtual HResult getMany(const std::vector<std::int32_t>& ids, std::vector<PropertyValue>& out) {
        out.assign(ids.size(), {});
        for (std::size_t i = 0; i < ids.size(); ++i)
            out[i].result = get(ids[i], out[i].value, out[i].flags);
        return hr::Ok;
    }
    // Whether the device has the property: Ok, PropIdUnsupported (or
    // PropSetUnsupported), or the failure that keeps it from saying. This one
    // asks get(); a stack that knows its controls without reading a value
    // overrides it.
    virtual HResult availability(std::int32_t id) {
        std::int32_t value = 0;
        std::int32_t flags = 0;
        return get(id, value, flags);
    }
    // Writes a value and leaves the property's mode as it is: a property in
    // AUTO stays in AUTO. This one reads the mode with get() first; a stack
    // that knows the mode more cheaply overrides it.
    virtual HResult setKeepingMode(std::int32_t id, std::int32_t value) {
        std::int32_t current = 0;
        std::int32_t flags = 0;
        if (const HResult result = get(id, current, flags); hr::failed(result))
            return result;
        return set(id, value, flags);
    }
};

// Every control a device offers, for the camera's own settings dialog (not
// only the catalogue's nineteen).
struct DeviceControl {
    enum class Type { Integer, Boolean, Menu, IntegerMenu, Button, Integer64, String, Bitmask, Other };
    std::uint32_t id = 0;
    std::string name;
    Type type = Type::Integer;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t step = 1;
    std::int64_t defaultValue = 0;
    std::int64_t value = 0;
    std::string text;                                       // a string control's value
    std::vector<std::pair<std::int64_t, std::string>> menu; // index or value, text
    bool readOnly = false;
    bool writeOnly = false;
    bool inactive = false; // e.g. a value while its auto companion is on
    bool grabbed = false;  // held by another program
    // The camera's other controls (those beyond the catalogue's nineteen):
    // what the window, profiles and the command line need to know of them.
    bool volatileValue = false;        // the hardware changes the value by itself
    bool updatesOthers = false;        // writing it can change other controls
    bool driverPrivate = false;        // the driver's own control, not a standard one
    std::uint32_t governedBy = 0;      // the AUTO master that makes it inactive; 0 when none
    std::string governedByName;        // that master's name as the camera lists it
    std::int32_t catalogueNumber = -1; // the catalogue setting it serves (value or AUTO), -1 when none
};

// A change the device reports on its own (another program, the camera's auto
// modes, unplugging).
struct ControlEvent {
    enum class Kind { Value, Flags, Range, DeviceGone };
    Kind kind = Kind::Value;
    // The catalogue property the change concerns, when it concerns one.
    std::optional<PropertyInterface> interface;
    std::int32_t propertyId = -1;
    std::uint32_t controlId = 0; // the stack's own control id
    std::int64_t value = 0;
};

class CaptureFilter;

// Shows a device's own settings. The window installs one on platforms whose
// camera stack has no property pages of its own.
using PropertyPageHost = std::function<HResult(CaptureFilter& filter, const std::string& caption)>;
void setPropertyPageHost(PropertyPageHost host);
const PropertyPageHost& propertyPageHost();

// A bound device (the capture filter).
class CaptureFilter {
public:
    virtual ~CaptureFilter() = default;

    // The property interface, or null when the device does not offer it.
    virtual std::shared_ptr<PropertySet> queryInterface(PropertyInterface which) = 0;

    // Whether the device has settings pages (a modal dialog) at all.
    virtual bool hasPropertyPages() { return true; }
    // Shows them; returns when the user closes them. The default hands the
    // device to the installed PropertyPageHost.
    virtual HResult showPropertyPages(const std::string& caption);

    // Every control, for the settings dialog; NotImpl where the stack cannot list them.
    virtual HResult listControls(std::vector<DeviceControl>& controls);
    virtual HResult setControl(std::uint32_t id, std::int64_t value);
    // One control's value. This one lists every control; a stack that can
    // read one alone overrides it.
    virtual HResult getControl(std::uint32_t id, std::int64_t& value);

    // Change events. A stack without events answers -1 / nothing.
    virtual int eventHandle() const { return -1; } // pollable descriptor
    // How the descriptor signals pending events: readable data, or priority
    // data (POLLPRI, as V4L2 control events do).
    enum class EventSignal { Readable, Priority };
    virtual EventSignal eventSignal() const { return EventSignal::Readable; }
    virtual std::vector<ControlEvent> takeEvents() { return {}; }
};

// One device as the enumerator hands it out: its property bag and the means
// to bind it.
class DeviceMoniker {
public:
    virtual ~DeviceMoniker() = default;
    // False when the property bag cannot be obtained.
    virtual bool openPropertyBag() { return true; }
    // Reads "FriendlyName", "Description", "DevicePath" or "Problem" (why a
    // listed device cannot be used, with the fix). A failed code when the bag
    // has no such value. May throw std::exception for a broken bag.
    virtual HResult readProperty(std::string_view key, std::string& value) = 0;
    // Binds the device's capture filter; null (and a failed code) on failure.
    virtual std::shared_ptr<CaptureFilter> bind(HResult& result) = 0;
};

// How a stack reports exposure values.
enum class ExposureUnit {
    Log2Seconds,        // value v means 2^v seconds
    HundredMicroseconds // value v means v * 100 µs
};

class CameraStack {
public:
    virtual ~CameraStack() = default;

    // Short name for texts ("V4L2", "simulated", "DirectShow").
    virtual std::string name() const = 0;

    // All video input devices in the enumerator's order. A failed code when
    // the enumerator cannot be created; Ok with an empty list when there are
    // no devices. May throw std::exception.
    virtual HResult enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) = 0;

    // The device filter of the camera list. The default keeps devices whose
    // path contains "usb" or "display#int" (plain, case-sensitive).
    virtual bool acceptsDevicePath(std::string_view path) const;

    // The stack's own text for a code; nullopt when it has none.
    virtual std::optional<std::string> errorText(HResult code) const;

    virtual ExposureUnit exposureUnit() const { return ExposureUnit::Log2Seconds; }
};

// The stack for this process: the simulated stack when TAVELO_SIM_CAMERAS
// names its file, otherwise the platform's.
std::unique_ptr<CameraStack> createCameraStack();
// The platform's stack; defined by the platform's source file.
std::unique_ptr<CameraStack> createPlatformCameraStack();

} // namespace tavelo
