/*
 * Wraps a bound capture filter and hands out its property interfaces and its property page dialog.
 * The constructor asks for IKsControl first, because both property sets receive it for their
 * fallback; queryInterface later just picks one of the two stored pointers. The page methods query
 * the filter afresh on each call, and the dialog takes its owner from one process-wide variable.
 */
#include "camera/dshow/DShowFilter.h"

#include "camera/dshow/DShowPropertySet.h"
#include "system/win/WideString.h"

#include "camera/dshow/KsHeaders.h"

#include <olectl.h>

namespace tavelo::dshow {

namespace {
HWND& ownerWindow() {
    static HWND owner = nullptr;
    return owner;
}

// Frees the page list of ISpecifyPropertyPages::GetPages on every path.
class PageList {
public:
    // Null until GetPages fills it, so the destructor has nothing to free when that call fails.
    PageList() { m_pages.cElems = 0, m_pages.pElems = nullptr; }
    ~PageList() { ::CoTaskMemFree(m_pages.pElems); }
    PageList(const PageList&) = delete;
    PageList& operator=(const PageList&) = delete;
    CAUUID* get() { return &m_pages; }

private:
    CAUUID m_pages;
};
} // namespace

void setPropertyPageOwner(HWND owner) {
    ownerWindow() = owner;
}

DShowFilter::DShowFilter(ComPtr<IBaseFilter> filter) : m_filter(std::move(filter)) {
    ComPtr<IKsControl> ks;
    // The result is not checked: the property sets test the pointer and work without the fallback
    // when it is null.
    m_filter.query(IID_IKsControl, ks);
    ComPtr<IAMVideoProcAmp> procAmp;
    if (SUCCEEDED(m_filter.query(IID_IAMVideoProcAmp, procAmp)) && procAmp)
        m_procAmp = std::make_shared<DShowPropertySet>(std::move(procAmp), ks);
    ComPtr<IAMCameraControl> cameraControl;
    if (SUCCEEDED(m_filter.query(IID_IAMCameraControl, cameraControl)) && cameraControl)
        m_cameraControl = std::make_shared<DShowPropertySet>(std::move(cameraControl), ks);
}

std::shared_ptr<PropertySet> DShowFilter::queryInterface(PropertyInterface which) {
    return which == PropertyInterface::VideoProcAmp ? m_procAmp : m_cameraControl;
}

bool DShowFilter::hasPropertyPages() {
    ComPtr<ISpecifyPropertyPages> specify;
    if (FAILED(m_filter.query(IID_ISpecifyPropertyPages, specify)))
        return false;
    PageList pages;
    return SUCCEEDED(specify->GetPages(pages.get())) && pages.get()->cElems > 0;
}

HResult DShowFilter::showPropertyPages(const std::string& caption) {
    ComPtr<ISpecifyPropertyPages> specify;
    HRESULT hr = m_filter.query(IID_ISpecifyPropertyPages, specify);
    if (FAILED(hr))
        return hr;
    PageList pages;
    hr = specify->GetPages(pages.get());
    if (FAILED(hr))
        return hr;
    // S_FALSE is a success code, so a caller that must know whether a dialog was shown has to
    // compare for it.
    if (pages.get()->cElems == 0)
        return S_FALSE;
    // The call takes the address of an array of objects; this local is that array, with one
    // element.
    IUnknown* object = m_filter.get();
    const std::wstring title = win::toWide(caption);
    HWND owner = ownerWindow() ? ownerWindow() : ::GetActiveWindow();
    return ::OleCreatePropertyFrame(owner, 0, 0, title.c_str(), 1, &object, pages.get()->cElems, pages.get()->pElems,
                                    ::GetUserDefaultLCID(), 0, nullptr);
}

} // namespace tavelo::dshow
