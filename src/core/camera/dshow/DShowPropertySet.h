#pragma once

// One property interface of a bound DirectShow device: IAMVideoProcAmp or
// IAMCameraControl called with the raw id, answering the raw HRESULT. The
// power-line frequency and the auto-exposure priority are retried through
// IKsControl when the interface does not know them.

#include "camera/CameraStack.h"
#include "camera/dshow/ComPtr.h"
#include "camera/dshow/KsPropertyFallback.h"

#include <dshow.h>

namespace tavelo::dshow {

class DShowPropertySet final : public PropertySet {
public:
    DShowPropertySet(ComPtr<IAMVideoProcAmp> procAmp, ComPtr<IKsControl> ks);
    DShowPropertySet(ComPtr<IAMCameraControl> cameraControl, ComPtr<IKsControl> ks);

    HResult get(std::int32_t id, std::int32_t& value, std::int32_t& flags) override;
    HResult set(std::int32_t id, std::int32_t value, std::int32_t flags) override;
    HResult getRange(std::int32_t id, RawRange& range) override;

private:
    HRESULT directGet(long id, long& value, long& flags);
    HRESULT directSet(long id, long value, long flags);
    HRESULT directRange(long id, long& min, long& max, long& step, long& def, long& caps);
    bool retryThroughKs(long id, HRESULT hr) const;

    PropertyInterface m_which;
    ComPtr<IAMVideoProcAmp> m_procAmp;
    ComPtr<IAMCameraControl> m_cameraControl;
    bool m_hasKs;
    KsPropertyFallback m_ks;
};

} // namespace tavelo::dshow
