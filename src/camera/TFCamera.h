#pragma once

// The device layer: the one component that talks to a camera stack. It lists
// the devices, binds one by friendly name or device path (caching the binding
// until another device is selected) and reads and writes every catalogue
// property through the stack's primitives.

#include "camera/CameraErrors.h"
#include "camera/CameraStack.h"
#include "camera/Catalogue.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

struct TFVideoCaptureDevice {
    std::string Name;        // "FriendlyName"; empty when the device has none
    std::string Description; // "Description"; empty when the device has none
    std::string Path;        // "DevicePath"; never empty
    // "Problem": why the device cannot be used (e.g. no permission to open
    // it, with the fix); empty when it can.
    std::string Problem;
};
using TFVideoCaptureDevices = std::vector<TFVideoCaptureDevice>;

struct TFRange {
    std::int32_t Min = 0;
    std::int32_t Max = 0;
    std::int32_t Delta = 0;
    std::int32_t Default = 0;
    bool Auto = false;   // capability bit 0
    bool Manual = false; // capability bit 1
};

enum class TFPowerLineFrequency { PfUnknown, PfDisabled, Pf50Hz, Pf60Hz, PfAuto };

// One Get: the value and the current mode flags.
struct PropertyReading {
    std::int32_t value = 0;
    std::int32_t flags = 0;
    bool inAuto() const { return flags == modeflags::Auto; }
};

class TFCamera {
public:
    explicit TFCamera(std::unique_ptr<CameraStack> stack);
    ~TFCamera();
    TFCamera(const TFCamera&) = delete;
    TFCamera& operator=(const TFCamera&) = delete;

    CameraStack& stack() { return *m_stack; }
    const CameraStack& stack() const { return *m_stack; }

    // Enumerates anew on every call; never raises.
    TFVideoCaptureDevices Devices();

    const std::string& DeviceName() const { return m_deviceName; }
    // Selects a device by friendly name or device path. Selecting the current
    // name keeps the binding; another name drops it. label, when given, names
    // the device in messages and captions in place of the name.
    void setDeviceName(const std::string& name, const std::string& label = {});

    // Binds a filter by friendly name or device path (first match wins);
    // null when none matches or binding fails.
    std::shared_ptr<CaptureFilter> GetDevice(const std::string& name);

    // Cached binding of DeviceName, bound on first use.
    std::shared_ptr<CaptureFilter> captureFilter();
    std::shared_ptr<PropertySet> AMVideoProcAmp();
    std::shared_ptr<PropertySet> AMCameraControl();

    // The property operations, for any catalogue entry (ordinary or special).
    PropertyReading read(const CatalogueEntry& property);
    std::int32_t value(const CatalogueEntry& property) { return read(property).value; }
    void setValue(const CatalogueEntry& property, std::int32_t value);
    bool autoMode(const CatalogueEntry& property) { return read(property).inAuto(); }
    void setAutoMode(const CatalogueEntry& property, bool on);
    TFRange range(const CatalogueEntry& property);
    // Reads the range and keeps it as the binding's known range.
    TFRange freshRange(const CatalogueEntry& property);
    // The range as this binding last read it; read once per binding, and
    // again after forgetRanges().
    TFRange knownRange(const CatalogueEntry& property);
    void forgetRanges();
    bool supported(const CatalogueEntry& property);

    // Changes the bound device reported on its own since the last call; a
    // range change makes the known ranges stale.
    std::vector<ControlEvent> takeEvents();

    TFPowerLineFrequency PowerLineFrequency();
    void setPowerLineFrequency(TFPowerLineFrequency frequency);
    bool PowerLineFrequencySupported();

    std::int32_t AutoExposurePriority_aka_LowLightComp();
    void setAutoExposurePriority_aka_LowLightComp(std::int32_t value);

    // The device's own settings dialog; modal.
    void ShowPropertyDialog();

    // One trace line, under "-trace" only.
    void Logme(std::string_view line) const;

private:
    void deviceCheck();
    std::shared_ptr<PropertySet> interfaceCheck(PropertyInterface which);
    std::shared_ptr<PropertySet> propertyInterface(PropertyInterface which);
    const std::string& displayName() const { return m_label.empty() ? m_deviceName : m_label; }

    std::unique_ptr<CameraStack> m_stack;
    std::string m_deviceName;
    std::string m_label;
    std::shared_ptr<CaptureFilter> m_filter;
    std::shared_ptr<PropertySet> m_videoProcAmp;
    std::shared_ptr<PropertySet> m_cameraControl;
    std::array<std::optional<TFRange>, PropertyCount> m_knownRanges;
};

} // namespace tavelo
