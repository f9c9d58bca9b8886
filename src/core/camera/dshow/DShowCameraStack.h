#pragma once

// The Windows camera stack: DirectShow's video input category, its property
// bags, and the capture filters' IAMVideoProcAmp / IAMCameraControl.

#include "camera/CameraStack.h"
#include "camera/dshow/ComPtr.h"
#include "camera/dshow/DeviceEnumerator.h"

namespace tavelo::dshow {

// One enumerated device: its moniker and, once opened, its property bag.
class DShowMoniker final : public DeviceMoniker {
public:
    explicit DShowMoniker(ComPtr<IMoniker> moniker);

    bool openPropertyBag() override;
    HResult readProperty(std::string_view key, std::string& value) override;
    // A fresh filter object on every call (BindToObject for IBaseFilter).
    std::shared_ptr<CaptureFilter> bind(HResult& result) override;

private:
    ComPtr<IMoniker> m_moniker;
    ComPtr<IPropertyBag> m_bag;
    HRESULT m_bagResult = E_POINTER;
};

class DShowCameraStack final : public CameraStack {
public:
    // Enters the calling thread's COM apartment (once per thread).
    explicit DShowCameraStack(DeviceEnumeratorSource source = systemDeviceEnumerator);

    std::string name() const override { return "DirectShow"; }
    HResult enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) override;
    std::optional<std::string> errorText(HResult code) const override;
    ExposureUnit exposureUnit() const override { return ExposureUnit::Log2Seconds; }

private:
    DeviceEnumeratorSource m_source;
};

// No device matched (VFW_E_NOT_FOUND; not HRESULT_FROM_WIN32(ERROR_NOT_FOUND),
// which is the code for an unknown property id).
inline constexpr HRESULT DeviceNotFound = static_cast<HRESULT>(0x80040216u);

// Binds the device whose DevicePath matches (ordinal, ignoring case), or
// when path is empty or matches none, the first whose FriendlyName is name
// exactly. DeviceNotFound when nothing matches.
HRESULT bindVideoInput(const DeviceEnumeratorSource& source, std::string_view path, std::string_view name,
                       ComPtr<IBaseFilter>& filter);

} // namespace tavelo::dshow
