#pragma once

// A bound DirectShow capture filter. Its property interfaces are asked for
// once, right after binding; a family the device lacks stays null.

#include "camera/CameraStack.h"
#include "camera/dshow/ComPtr.h"

#include <dshow.h>

namespace tavelo::dshow {

// The window that owns the device's property pages (the main window); when
// none is set the active window of the thread is used.
void setPropertyPageOwner(HWND owner);

class DShowFilter final : public CaptureFilter {
public:
    explicit DShowFilter(ComPtr<IBaseFilter> filter);

    std::shared_ptr<PropertySet> queryInterface(PropertyInterface which) override;
    bool hasPropertyPages() override;
    // The device's own pages in a modal frame (OleCreatePropertyFrame);
    // S_FALSE when the device has none.
    HResult showPropertyPages(const std::string& caption) override;

    IBaseFilter* filter() const { return m_filter.get(); }

private:
    ComPtr<IBaseFilter> m_filter;
    std::shared_ptr<PropertySet> m_procAmp;
    std::shared_ptr<PropertySet> m_cameraControl;
};

} // namespace tavelo::dshow
