/*
 * Reads and writes camera properties by sending kernel-streaming requests through IKsControl. A
 * request is a zeroed structure with set, id and type filled in; for get and set it is also the
 * data buffer, while the range queries read into structures of their own. getRange sends three
 * requests, of which only the first has to succeed. The two free functions tell DShowPropertySet
 * when this route is worth a try.
 */
#include "camera/dshow/KsPropertyFallback.h"

#include <cstring>

namespace tavelo::dshow {

namespace {

// KSPROPERTY_VIDEOPROCAMP_S and KSPROPERTY_CAMERACONTROL_S have the same
// layout: the property header, then value, flags and capabilities.
static_assert(sizeof(KSPROPERTY_VIDEOPROCAMP_S) == sizeof(KSPROPERTY_CAMERACONTROL_S));
using PropertyValue = KSPROPERTY_VIDEOPROCAMP_S;

// What BASICSUPPORT returns for a stepped range of LONGs.
struct RangeDescription {
    // The parts lie in the order of the returned bytes, so the structure itself can be the output
    // buffer.
    KSPROPERTY_DESCRIPTION description;
    KSPROPERTY_MEMBERSHEADER members;
    KSPROPERTY_STEPPING_LONG stepping;
};
// What DEFAULTVALUES returns.
struct DefaultDescription {
    KSPROPERTY_DESCRIPTION description;
    KSPROPERTY_MEMBERSHEADER members;
    LONG value;
};

GUID propertySet(PropertyInterface which) {
    return which == PropertyInterface::VideoProcAmp ? PROPSETID_VIDCAP_VIDEOPROCAMP : PROPSETID_VIDCAP_CAMERACONTROL;
}

PropertyValue request(PropertyInterface which, long id, ULONG type) {
    PropertyValue p;
    // Fields that the caller does not set, and any padding, go out as zero.
    std::memset(&p, 0, sizeof p);
    p.Property.Set = propertySet(which);
    p.Property.Id = static_cast<ULONG>(id);
    p.Property.Flags = type;
    return p;
}

} // namespace

bool hasKsFallback(PropertyInterface which, long id) {
    return (which == PropertyInterface::VideoProcAmp && id == PowerLineFrequencyId) ||
           (which == PropertyInterface::CameraControl && id == AutoExposurePriorityId);
}

bool isUnsupported(HRESULT hr) {
    return hr == HRESULT_FROM_WIN32(ERROR_NOT_FOUND) /* E_PROP_ID_UNSUPPORTED */ ||
           hr == HRESULT_FROM_WIN32(ERROR_SET_NOT_FOUND) /* E_PROP_SET_UNSUPPORTED */;
}

KsPropertyFallback::KsPropertyFallback(ComPtr<IKsControl> control, PropertyInterface which)
    : m_control(std::move(control)), m_which(which) {}

HRESULT KsPropertyFallback::get(long id, long& value, long& flags) {
    if (!m_control)
        return E_NOINTERFACE;
    PropertyValue p = request(m_which, id, KSPROPERTY_TYPE_GET);
    ULONG returned = 0;
    const HRESULT hr = m_control->KsProperty(&p.Property, sizeof p, &p, sizeof p, &returned);
    if (FAILED(hr))
        return hr;
    // After a short answer the rest of p would still hold the request's zeros, and a value of 0
    // would look like a real one.
    if (returned < sizeof p)
        return E_UNEXPECTED;
    value = p.Value;
    flags = static_cast<long>(p.Flags);
    return hr;
}

HRESULT KsPropertyFallback::set(long id, long value, long flags) {
    if (!m_control)
        return E_NOINTERFACE;
    PropertyValue p = request(m_which, id, KSPROPERTY_TYPE_SET);
    p.Value = value;
    p.Flags = static_cast<ULONG>(flags);
    ULONG returned = 0;
    // A SET brings no data to read, so the returned size is not checked.
    return m_control->KsProperty(&p.Property, sizeof p, &p, sizeof p, &returned);
}

HRESULT KsPropertyFallback::getRange(long id, RawRange& range) {
    if (!m_control)
        return E_NOINTERFACE;
    PropertyValue p = request(m_which, id, KSPROPERTY_TYPE_BASICSUPPORT);
    RangeDescription r;
    std::memset(&r, 0, sizeof r);
    ULONG returned = 0;
    HRESULT hr = m_control->KsProperty(&p.Property, sizeof p, &r, sizeof r, &returned);
    if (FAILED(hr))
        return hr;
    // With any other kind of members the bytes read as stepping would mean something else.
    if (returned < sizeof r || r.members.MembersFlags != KSPROPERTY_MEMBER_STEPPEDRANGES)
        return E_UNEXPECTED;
    // range is written from here on only, so the failures above leave it as it was.
    range.min = r.stepping.Bounds.SignedMinimum;
    range.max = r.stepping.Bounds.SignedMaximum;
    range.step = static_cast<std::int32_t>(r.stepping.SteppingDelta);

    PropertyValue d = request(m_which, id, KSPROPERTY_TYPE_DEFAULTVALUES);
    DefaultDescription def;
    std::memset(&def, 0, sizeof def);
    returned = 0;
    hr = m_control->KsProperty(&d.Property, sizeof d, &def, sizeof def, &returned);
    // Without a usable default the minimum stands in: for a range of 1 to 3 the default becomes 1.
    range.defaultValue = SUCCEEDED(hr) && returned >= sizeof def ? def.value : range.min;

    // The capabilities: what a GET reports.
    PropertyValue c = request(m_which, id, KSPROPERTY_TYPE_GET);
    returned = 0;
    if (SUCCEEDED(m_control->KsProperty(&c.Property, sizeof c, &c, sizeof c, &returned)) && returned >= sizeof c)
        range.caps = static_cast<std::int32_t>(c.Capabilities);
    else
        range.caps = modeflags::Manual;
    // hr may still hold the failure of the default query, which has been made good above, so it is
    // not returned.
    return S_OK;
}

} // namespace tavelo::dshow
