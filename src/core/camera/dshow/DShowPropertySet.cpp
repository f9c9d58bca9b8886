/*
 * Sends property calls to the one DirectShow interface the object was built with and repeats some
 * failed calls through IKsControl. The direct helpers choose the interface by testing m_procAmp,
 * so a null there means m_cameraControl must be set. The direct call comes first, and a failure of
 * the second route is dropped, so the caller then sees the interface's own code.
 */
#include "camera/dshow/DShowPropertySet.h"

namespace tavelo::dshow {

// m_hasKs must be read from ks before ks is moved into m_ks. Members are initialised in the order
// of their declaration, so m_hasKs has to stay declared before m_ks.
DShowPropertySet::DShowPropertySet(ComPtr<IAMVideoProcAmp> procAmp, ComPtr<IKsControl> ks)
    : m_which(PropertyInterface::VideoProcAmp), m_procAmp(std::move(procAmp)), m_hasKs(bool(ks)),
      m_ks(std::move(ks), PropertyInterface::VideoProcAmp) {}

DShowPropertySet::DShowPropertySet(ComPtr<IAMCameraControl> cameraControl, ComPtr<IKsControl> ks)
    : m_which(PropertyInterface::CameraControl), m_cameraControl(std::move(cameraControl)), m_hasKs(bool(ks)),
      m_ks(std::move(ks), PropertyInterface::CameraControl) {}

HRESULT DShowPropertySet::directGet(long id, long& value, long& flags) {
    return m_procAmp ? m_procAmp->Get(id, &value, &flags) : m_cameraControl->Get(id, &value, &flags);
}

HRESULT DShowPropertySet::directSet(long id, long value, long flags) {
    return m_procAmp ? m_procAmp->Set(id, value, flags) : m_cameraControl->Set(id, value, flags);
}

HRESULT DShowPropertySet::directRange(long id, long& min, long& max, long& step, long& def, long& caps) {
    return m_procAmp ? m_procAmp->GetRange(id, &min, &max, &step, &def, &caps)
                     : m_cameraControl->GetRange(id, &min, &max, &step, &def, &caps);
}

bool DShowPropertySet::retryThroughKs(long id, HRESULT hr) const {
    // Id 13 of the video processing set is retried after ERROR_NOT_FOUND, but not after E_FAIL,
    // and id 12 is not retried at all.
    return m_hasKs && isUnsupported(hr) && hasKsFallback(m_which, id);
}

HResult DShowPropertySet::get(std::int32_t id, std::int32_t& value, std::int32_t& flags) {
    long v = 0;
    long f = 0;
    HRESULT hr = directGet(id, v, f);
    if (retryThroughKs(id, hr)) {
        const HRESULT viaKs = m_ks.get(id, v, f);
        if (SUCCEEDED(viaKs))
            hr = viaKs;
    }
    // The outputs are written on success alone; on failure the caller's variables keep their
    // values.
    if (SUCCEEDED(hr)) {
        value = static_cast<std::int32_t>(v);
        flags = static_cast<std::int32_t>(f);
    }
    return hr;
}

HResult DShowPropertySet::set(std::int32_t id, std::int32_t value, std::int32_t flags) {
    HRESULT hr = directSet(id, value, flags);
    if (retryThroughKs(id, hr)) {
        const HRESULT viaKs = m_ks.set(id, value, flags);
        if (SUCCEEDED(viaKs))
            hr = viaKs;
    }
    return hr;
}

HResult DShowPropertySet::getRange(std::int32_t id, RawRange& range) {
    long min = 0, max = 0, step = 0, def = 0, caps = 0;
    HRESULT hr = directRange(id, min, max, step, def, caps);
    if (SUCCEEDED(hr)) {
        range =
            RawRange{static_cast<std::int32_t>(min), static_cast<std::int32_t>(max), static_cast<std::int32_t>(step),
                     static_cast<std::int32_t>(def), static_cast<std::int32_t>(caps)};
        return hr;
    }
    if (retryThroughKs(id, hr)) {
        // Filled apart from range, so that the caller's structure stays untouched when this route
        // fails too.
        RawRange viaKs;
        if (const HRESULT ksHr = m_ks.getRange(id, viaKs); SUCCEEDED(ksHr)) {
            range = viaKs;
            return ksHr;
        }
    }
    return hr;
}

} // namespace tavelo::dshow
