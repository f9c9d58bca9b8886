/*
 * Lists video inputs as monikers and binds them to capture filters. The stack's constructor enters
 * the thread's COM apartment, and enumeration wraps the monikers in objects that open their
 * property bag on first use. bindVideoInput searches the same enumeration without a stack and does
 * not enter the apartment, so its caller must have COM ready.
 */
#include "camera/dshow/DShowCameraStack.h"

#include "camera/dshow/ComApartment.h"
#include "camera/dshow/DShowErrors.h"
#include "camera/dshow/DShowFilter.h"
#include "system/win/WideString.h"

namespace tavelo {

std::unique_ptr<CameraStack> createPlatformCameraStack() {
    return std::make_unique<dshow::DShowCameraStack>();
}

// The stack's objects live in the single-threaded apartment of the thread
// that made them, and may not be called from another without marshalling.
bool platformCameraStackChangesThreads() {
    return false;
}

namespace dshow {

DShowMoniker::DShowMoniker(ComPtr<IMoniker> moniker) : m_moniker(std::move(moniker)) {}

// An open bag is reused, while a failed attempt is repeated on the next call. The result is kept
// for readProperty, and a success without a bag becomes E_POINTER so that it cannot pass for a
// read value.
bool DShowMoniker::openPropertyBag() {
    if (m_bag)
        return true;
    m_bagResult = m_moniker ? m_moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, m_bag.putVoid()) : E_POINTER;
    if (FAILED(m_bagResult))
        m_bag.reset();
    else if (!m_bag)
        m_bagResult = E_POINTER;
    return bool(m_bag);
}

HResult DShowMoniker::readProperty(std::string_view key, std::string& value) {
    if (!openPropertyBag())
        return m_bagResult;
    return readBagString(m_bag.get(), win::toWide(key).c_str(), value);
}

std::shared_ptr<CaptureFilter> DShowMoniker::bind(HResult& result) {
    if (!m_moniker) {
        result = E_POINTER;
        return nullptr;
    }
    ComPtr<IBaseFilter> filter;
    result = m_moniker->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.putVoid());
    if (FAILED(result) || !filter) {
        // A success code without a filter is turned into a failure, so a null return comes with a
        // failing result.
        if (SUCCEEDED(result))
            result = E_POINTER;
        return nullptr;
    }
    return std::make_shared<DShowFilter>(std::move(filter));
}

DShowCameraStack::DShowCameraStack(DeviceEnumeratorSource source) : m_source(std::move(source)) {
    // The apartment belongs to the thread, not to this object, so destroying the stack does not
    // leave it.
    ComApartment::forThisThread();
}

HResult DShowCameraStack::enumerateVideoInputs(std::vector<std::unique_ptr<DeviceMoniker>>& devices) {
    // Cleared first, so the list is empty when enumeration fails.
    devices.clear();
    std::vector<ComPtr<IMoniker>> monikers;
    const HRESULT hr = enumerateVideoInputMonikers(m_source, monikers);
    if (FAILED(hr))
        return hr;
    for (auto& moniker : monikers)
        devices.push_back(std::make_unique<DShowMoniker>(std::move(moniker)));
    return S_OK;
}

std::optional<std::string> DShowCameraStack::errorText(HResult code) const {
    return directShowErrorText(code);
}

HRESULT bindVideoInput(const DeviceEnumeratorSource& source, std::string_view path, std::string_view name,
                       ComPtr<IBaseFilter>& filter) {
    filter.reset();
    std::vector<ComPtr<IMoniker>> monikers;
    HRESULT hr = enumerateVideoInputMonikers(source, monikers);
    if (FAILED(hr))
        return hr;
    const std::wstring widePath = win::toWide(path);
    ComPtr<IMoniker> byPath;
    ComPtr<IMoniker> byName;
    for (auto& moniker : monikers) {
        ComPtr<IPropertyBag> bag;
        // A device whose bag cannot be opened is skipped and does not end the search.
        if (FAILED(moniker->BindToStorage(nullptr, nullptr, IID_IPropertyBag, bag.putVoid())) || !bag)
            continue;
        std::string text;
        if (!widePath.empty() && SUCCEEDED(readBagString(bag.get(), L"DevicePath", text))) {
            const std::wstring candidate = win::toWide(text);
            if (::CompareStringOrdinal(candidate.c_str(), static_cast<int>(candidate.size()), widePath.c_str(),
                                       static_cast<int>(widePath.size()), TRUE) == CSTR_EQUAL) {
                // A path match ends the search. A name match is only remembered, since a later
                // device may still match the path: of two cameras with the same name, the path
                // picks the right one.
                byPath = moniker;
                break;
            }
        }
        if (!byName && !name.empty() && SUCCEEDED(readBagString(bag.get(), L"FriendlyName", text)) && text == name)
            byName = moniker;
    }
    IMoniker* chosen = byPath ? byPath.get() : byName.get();
    if (!chosen)
        return DeviceNotFound;
    hr = chosen->BindToObject(nullptr, nullptr, IID_IBaseFilter, filter.putVoid());
    if (FAILED(hr))
        filter.reset();
    return hr;
}

} // namespace dshow
} // namespace tavelo
