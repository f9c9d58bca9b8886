#pragma once

// The device layer: the one component that talks to a camera stack. It lists
// the devices, binds one by friendly name or device path (keeping the binding
// of every device bound since the last listing, until that device answers
// that it is gone) and reads and writes every catalogue property through the
// stack's primitives.

#include "camera/CameraErrors.h"
#include "camera/CameraStack.h"
#include "camera/Catalogue.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

struct CaptureDeviceInfo {
    std::string name;        // "FriendlyName"; empty when the device has none
    std::string description; // "Description"; empty when the device has none
    std::string path;        // "DevicePath"; never empty
    // "Problem": why the device cannot be used (e.g. no permission to open
    // it, with the fix); empty when it can.
    std::string problem;
};
using CaptureDeviceList = std::vector<CaptureDeviceInfo>;

struct PropertyRange {
    std::int32_t min = 0;
    std::int32_t max = 0;
    std::int32_t step = 0;
    std::int32_t defaultValue = 0;
    bool autoCapable = false;   // capability bit 0
    bool manualCapable = false; // capability bit 1
};

enum class PowerLineFrequency { Unknown, Disabled, Hz50, Hz60, Auto };

// One Get: the value and the current mode flags.
struct PropertyReading {
    std::int32_t value = 0;
    std::int32_t flags = 0;
    bool inAuto() const { return flags == modeflags::Auto; }
};

class DeviceLayer {
public:
    explicit DeviceLayer(std::unique_ptr<CameraStack> stack);
    ~DeviceLayer();
    DeviceLayer(const DeviceLayer&) = delete;
    DeviceLayer& operator=(const DeviceLayer&) = delete;

    CameraStack& stack() { return *m_stack; }
    const CameraStack& stack() const { return *m_stack; }

    // Enumerates anew on every call; never raises. The devices listed are
    // kept for bindDevice; the bindings of the listing before are dropped.
    CaptureDeviceList devices();

    // Selects a device by friendly name or device path. A device bound since
    // the last listing keeps its binding (interfaces and known ranges) when
    // it is selected again; changes it reported meanwhile are taken then (a
    // range change makes its known ranges stale). label, when given, names
    // the device in messages and captions in place of the name.
    void setDeviceName(const std::string& name, const std::string& label = {});

    // Binds a filter by friendly name or device path (first match wins),
    // from the devices of the last listing and else from a new enumeration;
    // null when none matches or binding fails.
    std::shared_ptr<CaptureFilter> bindDevice(const std::string& name);

    // Cached binding of the selected device, bound on first use and again after the
    // device answered that it is gone (the old binding stays while binding
    // fails).
    std::shared_ptr<CaptureFilter> captureFilter();

    // The property operations, for any catalogue entry (ordinary or special).
    PropertyReading read(const CatalogueEntry& property);
    std::int32_t value(const CatalogueEntry& property) { return read(property).value; }
    void setValue(const CatalogueEntry& property, std::int32_t value);
    // A value for a property the caller knows is out of AUTO: written with
    // the manual mode, so no read of the mode comes first.
    void setManualValue(const CatalogueEntry& property, std::int32_t value);
    bool autoMode(const CatalogueEntry& property) { return read(property).inAuto(); }
    void setAutoMode(const CatalogueEntry& property, bool on);
    PropertyRange range(const CatalogueEntry& property);
    // Reads the range and keeps it as the binding's known range.
    PropertyRange freshRange(const CatalogueEntry& property);
    // The range as this binding last read it; read once per binding, and
    // again after forgetRanges().
    PropertyRange knownRange(const CatalogueEntry& property);
    void forgetRanges();
    bool supported(const CatalogueEntry& property);

    // The Gets of several catalogue properties of the selected device, one
    // batched read per property interface where the stack has one (during a
    // reading pass, only of those the pass has not read yet); out[i] answers
    // properties[i]. Never raises: an interface the device lacks answers
    // PropSetUnsupported, a device that cannot be bound Fail (the single
    // operations tell why).
    std::vector<PropertyValue> readMany(const std::vector<const CatalogueEntry*>& properties);

    // Changes the bound device reported on its own since the last call; a
    // range change makes the known ranges stale.
    std::vector<ControlEvent> takeEvents();

    // While a reading pass runs (a window's start-up), each property of a
    // device is read from the driver once: later reads and support checks of
    // the pass take that answer, until something is written to the device or
    // it reports a change. Ending the pass forgets the answers.
    void setReadingPass(bool on);

    PowerLineFrequency powerLineFrequency();
    void setPowerLineFrequency(PowerLineFrequency frequency);

    std::int32_t lowLightCompensation();
    void setLowLightCompensation(std::int32_t value);

    // The device's own settings dialog; modal.
    void showPropertyDialog();

    // Every control the selected device lists (the nineteen's included),
    // in the stack's order; empty where the stack cannot list controls.
    std::vector<DeviceControl> controls();
    // One control's value, as the stack reads it; nullopt when the device
    // has no such control.
    std::optional<std::int64_t> controlValue(std::uint32_t id);
    // Writes one control as it is; what was read of the device is stale then.
    void setControl(std::uint32_t id, std::int64_t value);

    // One trace line, under "-trace" only.
    void trace(std::string_view line) const;

private:
    // What one Get answered during a reading pass.
    struct PassAnswer {
        HResult code = hr::Ok;
        PropertyReading reading;
    };
    // Everything kept of one bound device.
    struct Binding {
        std::shared_ptr<CaptureFilter> filter;
        std::shared_ptr<PropertySet> videoProcAmp;
        std::shared_ptr<PropertySet> cameraControl;
        PropertyArray<std::optional<PropertyRange>> knownRanges;
        PropertyArray<std::optional<PassAnswer>> passAnswers;
        // Whether the device has each property, once a Get told; forgotten
        // when the device reports a change.
        PropertyArray<std::optional<bool>> support;
        bool gone = false; // a call answered that the device is not connected
    };

    static std::shared_ptr<CaptureFilter> bindFrom(const std::vector<std::unique_ptr<DeviceMoniker>>& monikers,
                                                   const std::string& name);
    Binding& binding() { return m_bindings[m_deviceName]; }
    // Raises for a failed code; a device that answers it is gone is bound
    // afresh on its next use (and when it is selected again).
    void checkResult(HResult code);
    // Get, or during a reading pass the answer the pass already has.
    HResult getOnce(const CatalogueEntry& property, PropertySet& set, PropertyReading& reading);
    void forgetPassAnswers() { binding().passAnswers.fill(std::nullopt); }
    // The device reported a change: what was read of it may be stale.
    void forgetReadings() {
        forgetPassAnswers();
        binding().support.fill(std::nullopt);
    }
    void deviceCheck();
    std::shared_ptr<PropertySet> interfaceCheck(PropertyInterface which);
    std::shared_ptr<PropertySet> propertyInterface(PropertyInterface which);
    const std::string& displayName() const { return m_label.empty() ? m_deviceName : m_label; }

    std::unique_ptr<CameraStack> m_stack;
    std::vector<std::unique_ptr<DeviceMoniker>> m_listed; // of the last devices()
    std::string m_deviceName;
    std::string m_label;
    std::map<std::string, Binding> m_bindings; // by device name, since the last listing
    bool m_readingPass = false;
};

} // namespace tavelo
