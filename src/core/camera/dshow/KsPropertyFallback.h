#pragma once

// The kernel-streaming route to a camera property: the same property sets
// that IAMVideoProcAmp and IAMCameraControl front, asked through the
// filter's IKsControl. Used only for the power-line frequency (video
// processing id 13) and the auto-exposure priority (camera control id 19)
// when the interface answers that it does not know the id.

#include "camera/CameraStack.h"
#include "camera/dshow/ComPtr.h"

#include "camera/dshow/KsHeaders.h"

namespace tavelo::dshow {

// Id 13 of the video processing set.
inline constexpr long PowerLineFrequencyId = 13;
// Id 19 of the camera control set (auto-exposure priority: the frame rate
// may drop so that exposure can grow). Older SDK headers end the set at 18.
inline constexpr long AutoExposurePriorityId = 19;

// Whether a failed call for this id is retried through IKsControl.
bool hasKsFallback(PropertyInterface which, long id);
// The results that mean "the interface does not know the id or set".
bool isUnsupported(HRESULT hr);

class KsPropertyFallback {
public:
    KsPropertyFallback(ComPtr<IKsControl> control, PropertyInterface which);

    HRESULT get(long id, long& value, long& flags);
    HRESULT set(long id, long value, long flags);
    HRESULT getRange(long id, RawRange& range);

private:
    ComPtr<IKsControl> m_control;
    PropertyInterface m_which;
};

} // namespace tavelo::dshow
