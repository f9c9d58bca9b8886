/*
 * Lists the video input devices as monikers and reads string values from a property bag. The
 * enumerator comes from a function the caller passes in, which is called once per listing. Output
 * lists are cleared first, while readBagString writes its output only on success.
 */
#include "camera/dshow/DeviceEnumerator.h"

#include "system/win/WideString.h"

#include <oleauto.h>

namespace tavelo::dshow {

namespace {
// Clears a VARIANT on every path.
class VariantGuard {
public:
    VariantGuard() { ::VariantInit(&m_value); }
    ~VariantGuard() { ::VariantClear(&m_value); }
    VariantGuard(const VariantGuard&) = delete;
    VariantGuard& operator=(const VariantGuard&) = delete;
    VARIANT* get() { return &m_value; }

private:
    VARIANT m_value;
};
} // namespace

HRESULT systemDeviceEnumerator(ComPtr<ICreateDevEnum>& out) {
    return ::CoCreateInstance(CLSID_SystemDeviceEnum, nullptr, CLSCTX_INPROC_SERVER, IID_ICreateDevEnum, out.putVoid());
}

HRESULT enumerateVideoInputMonikers(const DeviceEnumeratorSource& source, std::vector<ComPtr<IMoniker>>& out) {
    out.clear();
    ComPtr<ICreateDevEnum> devices;
    // Calling an empty std::function would throw, so it is turned into an error code here.
    HRESULT hr = source ? source(devices) : E_POINTER;
    if (FAILED(hr))
        return hr;
    if (!devices)
        return E_POINTER;
    ComPtr<IEnumMoniker> monikers;
    hr = devices->CreateClassEnumerator(CLSID_VideoInputDeviceCategory, monikers.put(), 0);
    if (FAILED(hr))
        return hr;
    // S_FALSE is a success code and passes the FAILED test above, so it needs a check of its own.
    if (hr == S_FALSE || !monikers)
        return S_OK; // the category is empty
    ComPtr<IMoniker> moniker;
    ULONG fetched = 0;
    // Next answers S_FALSE at the end of the list, which is why the test is for S_OK and not for
    // success.
    while (monikers->Next(1, moniker.put(), &fetched) == S_OK && fetched == 1) {
        if (moniker)
            out.push_back(std::move(moniker));
        fetched = 0;
    }
    return S_OK;
}

HRESULT readBagString(IPropertyBag* bag, const wchar_t* key, std::string& out) {
    if (!bag)
        return E_POINTER;
    VariantGuard value;
    const HRESULT hr = bag->Read(key, value.get(), nullptr);
    if (FAILED(hr))
        return hr;
    if (value.get()->vt != VT_BSTR)
        return DISP_E_TYPEMISMATCH;
    const BSTR text = value.get()->bstrVal;
    // A null BSTR stands for an empty string by convention. SysStringLen gives the stored length,
    // so the text need not be scanned for its end.
    out = text ? win::toUtf8(text, ::SysStringLen(text)) : std::string();
    return S_OK;
}

} // namespace tavelo::dshow
