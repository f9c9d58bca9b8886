/*
 * Translates property reads, writes and range questions into operations on V4L2 controls. Calls
 * start at resolve(), which picks the usable control and its description, and those that need the
 * auto mode go on to autoState(), which interprets the companion. A manual write keeps a fixed
 * order: switch auto off, write the fitted value, then bring back iris auto if it was on before.
 * Exposure and Iris share one menu control, so a change to either has to take the other's state
 * into account.
 */
#include "camera/v4l2/V4l2PropertySet.h"

#include "camera/v4l2/V4l2Errors.h"

#include <algorithm>
#include <cerrno>
#include <map>

namespace tavelo {

namespace {
namespace em = exposuremode;

// One menu value carries two auto states, so each property tests it for its own half: mode 3 is
// auto for Exposure but manual for Iris.
bool exposureAutoIn(std::int64_t mode) {
    return mode == em::Auto || mode == em::AperturePriority;
}
bool irisAutoIn(std::int64_t mode) {
    return mode == em::Auto || mode == em::ShutterPriority;
}

bool offers(const std::vector<std::int64_t>& offered, std::int64_t mode) {
    return std::find(offered.begin(), offered.end(), mode) != offered.end();
}

// These answers mean that the control is not there, which lets resolve() try the fallback; other
// errors are reported as failures. The session's usable() also gives -EINVAL for a disabled
// control or one of an unfit type.
bool unsupportedAnswer(int result) {
    return result == -EINVAL || result == -ENOTTY;
}

// Session results are negative errnos, so the sign is turned before the conversion. Call it only
// with a nonzero result.
HResult failure(int result) {
    return v4l2err::fromErrno(-result);
}
} // namespace

V4l2PropertySet::V4l2PropertySet(std::shared_ptr<V4l2Session> session, PropertyInterface which)
    : m_session(std::move(session)), m_interface(which) {}

// Builds a list of acceptable modes, best first, and takes the first one offered. Without an iris
// only the exposure half counts. With an iris, the second choice may give up the other half:
// exposure auto with iris manual wishes {3, 0}, so a camera offering only {0, 1} gets mode 0 and
// its iris goes to auto as well. Both manual has no substitute for mode 1.
std::optional<std::int64_t> V4l2PropertySet::chooseExposureMode(bool exposureAuto, bool irisAuto, bool hasIris,
                                                                const std::vector<std::int64_t>& offered) {
    std::vector<std::int64_t> wished;
    if (!hasIris)
        wished = exposureAuto ? std::vector<std::int64_t>{em::AperturePriority, em::Auto}
                              : std::vector<std::int64_t>{em::Manual, em::ShutterPriority};
    else if (exposureAuto && irisAuto)
        wished = {em::Auto, em::AperturePriority};
    else if (exposureAuto)
        wished = {em::AperturePriority, em::Auto};
    else if (irisAuto)
        wished = {em::ShutterPriority, em::Auto};
    else
        wished = {em::Manual};
    for (const std::int64_t mode : wished)
        if (offers(offered, mode))
            return mode;
    return std::nullopt;
}

// On success out holds the table row, the control really in use and its description. Later reads
// and writes must use out.control, not the row's control, because the fallback may have been
// taken.
HResult V4l2PropertySet::resolve(std::int32_t id, Resolved& out) {
    out.property = v4l2Property(m_interface, id);
    if (!out.property || out.property->control == 0)
        return hr::PropIdUnsupported;
    int result = m_session->usable(out.property->control, out.query);
    out.control = out.property->control;
    // Only the Exposure row has a fallback: V4L2_CID_EXPOSURE stands in when
    // V4L2_CID_EXPOSURE_ABSOLUTE is not usable. The query is overwritten too, so that range and
    // control belong together.
    if (unsupportedAnswer(result) && out.property->fallback != 0) {
        result = m_session->usable(out.property->fallback, out.query);
        out.control = out.property->fallback;
    }
    if (unsupportedAnswer(result))
        return hr::PropIdUnsupported;
    if (result != 0)
        return failure(result);
    // Switching colour on and off writes these two menu items, so both must be offered.
    // menuOffers() also answers false when the camera disappears while the menu is read, hence the
    // look at gone().
    if (out.property->number == prop::ColorEnable && (!m_session->menuOffers(out.control, V4L2_COLORFX_NONE) ||
                                                      !m_session->menuOffers(out.control, V4L2_COLORFX_BW)))
        return m_session->gone() ? hr::DeviceNotConnected : hr::PropIdUnsupported;
    return hr::Ok;
}

bool V4l2PropertySet::hasIris() {
    v4l2_query_ext_ctrl q{};
    return m_session->usable(V4L2_CID_IRIS_ABSOLUTE, q) == 0;
}

HResult V4l2PropertySet::autoState(const Resolved& r, AutoState& state) {
    return autoState(r, state, [this](std::uint32_t id, std::int64_t& value) { return m_session->get(id, value); });
}

// Fills the state from the companion's description and the mode that read delivers. The reader is
// a parameter so that getMany() can supply batched values and getRange() can avoid a device read.
HResult V4l2PropertySet::autoState(const Resolved& r, AutoState& state, const Reader& read) {
    state = {};
    const V4l2Property& p = *r.property;
    if (p.companionKind == AutoCompanion::None)
        return hr::Ok;
    v4l2_query_ext_ctrl q{};
    const int found = m_session->usable(p.companion, q);
    // A lost camera is an error, while any other failed lookup just means that the property has no
    // auto mode.
    if (found == -ENODEV || found == -ENXIO)
        return hr::DeviceNotConnected;
    if (found != 0)
        return hr::Ok; // no companion: manual only
    state.exists = true;
    const bool writable = !(q.flags & V4L2_CTRL_FLAG_READ_ONLY);
    if (const int result = read(p.companion, state.mode); result != 0)
        return failure(result);
    if (p.companionKind == AutoCompanion::Switch) {
        state.capable = writable;
        state.inAuto = state.mode == 1;
        return hr::Ok;
    }
    const auto& offered = m_session->menuIndexes(p.companion);
    const bool manualOffered = offers(offered, em::Manual);
    if (p.number == prop::Exposure) {
        // Capable means that both directions are possible. With {1, 3} offered, Exposure can go
        // between 1 and 3 and is capable; Iris finds neither 0 nor 2 to turn auto on and is not.
        state.capable =
            writable && manualOffered && (offers(offered, em::Auto) || offers(offered, em::AperturePriority));
        state.inAuto = exposureAutoIn(state.mode);
    } else {
        state.capable = writable && (manualOffered || offers(offered, em::AperturePriority)) &&
                        (offers(offered, em::Auto) || offers(offered, em::ShutterPriority));
        state.inAuto = irisAutoIn(state.mode);
    }
    return hr::Ok;
}

HResult V4l2PropertySet::get(std::int32_t id, std::int32_t& value, std::int32_t& flags) {
    return getWith(id, value, flags,
                   [this](std::uint32_t control, std::int64_t& raw) { return m_session->get(control, raw); });
}

// Works in two passes: the first collects the controls to read, the second runs the same code as
// get() for each id, with the batch as its source. The call itself returns Ok, and each id's own
// success or failure is in out[i].result.
HResult V4l2PropertySet::getMany(const std::vector<std::int32_t>& ids, std::vector<PropertyValue>& out) {
    std::vector<std::uint32_t> controls;
    for (const std::int32_t id : ids) {
        Resolved r;
        if (hr::failed(resolve(id, r)))
            continue; // answered below, as get() answers it
        controls.push_back(r.control);
        v4l2_query_ext_ctrl q{};
        // Exposure and Iris both add the exposure menu here; the session's getMany() skips ids it
        // has already taken.
        if (r.property->companionKind != AutoCompanion::None && m_session->usable(r.property->companion, q) == 0)
            controls.push_back(r.property->companion);
    }
    std::map<std::uint32_t, std::pair<int, std::int64_t>> values;
    m_session->getMany(controls, values);
    const Reader fromBatch = [&](std::uint32_t control, std::int64_t& raw) {
        auto it = values.find(control);
        // A control that the first pass did not collect is read from the camera directly.
        if (it == values.end())
            return m_session->get(control, raw);
        raw = it->second.second;
        return it->second.first;
    };
    out.assign(ids.size(), {});
    for (std::size_t i = 0; i < ids.size(); ++i)
        out[i].result = getWith(ids[i], out[i].value, out[i].flags, fromBatch);
    return hr::Ok;
}

// value and flags are assigned only at the end, so a failure leaves the caller's variables as they
// were.
HResult V4l2PropertySet::getWith(std::int32_t id, std::int32_t& value, std::int32_t& flags, const Reader& read) {
    Resolved r;
    if (HResult result = resolve(id, r); hr::failed(result))
        return result;
    std::int64_t raw = 0;
    if (const int result = read(r.control, raw); result != 0)
        return failure(result);
    AutoState state;
    if (HResult result = autoState(r, state, read); hr::failed(result))
        return result;
    // Black and white reads as 0; any other effect, not just V4L2_COLORFX_NONE, reads as 1.
    if (r.property->number == prop::ColorEnable)
        raw = raw == V4L2_COLORFX_BW ? 0 : 1;
    value = clampToInt32(raw);
    flags = state.inAuto ? modeflags::Auto : modeflags::Manual;
    return hr::Ok;
}

HResult V4l2PropertySet::getRange(std::int32_t id, RawRange& range) {
    Resolved r;
    if (HResult result = resolve(id, r); hr::failed(result))
        return result;
    // Whether AUTO can be switched follows from the companion's description
    // alone: its current mode is not read.
    AutoState state;
    // The zero is only a filler: state.capable does not depend on the mode, and state.inAuto must
    // not be used after this call.
    const Reader modeNotNeeded = [](std::uint32_t, std::int64_t& mode) {
        mode = 0;
        return 0;
    };
    if (HResult result = autoState(r, state, modeNotNeeded); hr::failed(result))
        return result;
    if (r.property->number == prop::ColorEnable) {
        // The menu's own limits are replaced by a plain 0 to 1 switch, matching what getWith() and
        // fit() use.
        range = {0, 1, 1, r.query.default_value == V4L2_COLORFX_BW ? 0 : 1, modeflags::Manual};
        return hr::Ok;
    }
    range.min = clampToInt32(r.query.minimum);
    range.max = clampToInt32(r.query.maximum);
    // A step of 0 is reported as 1, and fit() makes the same substitution to avoid dividing by
    // zero.
    range.step = r.query.step == 0 ? 1 : clampToInt32(static_cast<std::int64_t>(r.query.step));
    range.defaultValue = clampToInt32(r.query.default_value);
    range.caps = modeflags::Manual | (state.capable ? modeflags::Auto : 0);
    return hr::Ok;
}

// Turns a requested value into one the control can take, using the description in r. Its result is
// therefore only as current as that query.
std::int64_t V4l2PropertySet::fit(const Resolved& r, std::int64_t value) const {
    const auto& q = r.query;
    // This has to come before the menu test, since the colour effects control is itself a menu and
    // the 0 or 1 would otherwise be taken as an index.
    if (r.property->number == prop::ColorEnable)
        return value == 0 ? V4L2_COLORFX_BW : V4L2_COLORFX_NONE;
    if (q.type == V4L2_CTRL_TYPE_MENU)
        return value; // checked against the offered items
    value = std::clamp<std::int64_t>(value, q.minimum, q.maximum);
    const auto step = static_cast<std::int64_t>(q.step == 0 ? 1 : q.step);
    // Rounds to the nearest step counted from the minimum. With a range of 0 to 10 and step 4, 5
    // becomes (5 + 2) / 4 * 4 = 4, while 10 becomes 12, which is past the maximum and drops back
    // to 8.
    std::int64_t snapped = q.minimum + (value - q.minimum + step / 2) / step * step;
    if (snapped > q.maximum)
        snapped -= step;
    return snapped;
}

HResult V4l2PropertySet::switchOn(const Resolved& r, const AutoState& state) {
    const V4l2Property& p = *r.property;
    std::int64_t target = 1;
    if (p.companionKind == AutoCompanion::ExposureMenu) {
        const bool exposure = p.number == prop::Exposure;
        // The property being switched asks for auto and the other one keeps its current state.
        // Turning Exposure on from mode 1 on a camera with an iris and all four modes asks for
        // auto and manual, which gives mode 3.
        auto mode =
            chooseExposureMode(exposure ? true : exposureAutoIn(state.mode), exposure ? irisAutoIn(state.mode) : true,
                               hasIris(), m_session->menuIndexes(p.companion));
        if (!mode)
            return hr::InvalidArg;
        target = *mode;
    }
    if (target == state.mode)
        return hr::Ok;
    const int result = m_session->set(p.companion, target);
    return result == 0 ? hr::Ok : failure(result);
}

// Reads the companion again instead of taking the caller's state, because writeValue() calls it
// after a refused write, when the earlier state may be out of date.
HResult V4l2PropertySet::switchOff(const Resolved& r) {
    AutoState state;
    if (HResult result = autoState(r, state); hr::failed(result))
        return result;
    const V4l2Property& p = *r.property;
    if (!state.exists)
        return hr::Ok;
    std::int64_t target = state.mode;
    if (p.companionKind == AutoCompanion::Switch) {
        target = 0;
    } else if (p.number == prop::Exposure) {
        // The exposure time takes writes only in MANUAL; a priority mode that
        // keeps the iris in auto is restored after the write.
        target = em::Manual;
    } else if (irisAutoIn(state.mode)) {
        // Leaving mode 0 for mode 3 stops only the iris and keeps the exposure time automatic.
        // From mode 2 the exposure time is manual already, so Manual changes nothing but the iris.
        // An iris that is already manual skips this branch and nothing is written.
        target = state.mode == em::Auto && offers(m_session->menuIndexes(p.companion), em::AperturePriority)
                     ? em::AperturePriority
                     : em::Manual;
    }
    if (target == state.mode)
        return hr::Ok;
    const int result = m_session->set(p.companion, target);
    return result == 0 ? hr::Ok : failure(result);
}

HResult V4l2PropertySet::writeValue(std::int32_t id, const Resolved& r, std::int64_t value) {
    // A menu index that is not offered is refused, since rounding it to a neighbour would select
    // an unrelated item. ColorEnable is exempt because its value is 0 or 1, not an index;
    // resolve() has checked its items.
    if (r.query.type == V4L2_CTRL_TYPE_MENU && r.property->number != prop::ColorEnable &&
        !m_session->menuOffers(r.control, value))
        return m_session->gone() ? hr::DeviceNotConnected : hr::InvalidArg;
    std::int64_t written = fit(r, value);
    int result = m_session->set(r.control, written);
    if (result == -EACCES && r.property->companionKind != AutoCompanion::None) {
        // Another program may have switched auto on since we looked.
        if (HResult off = switchOff(r); hr::failed(off))
            return off;
        // set() takes the number by reference, so it is worked out afresh before the second
        // attempt.
        written = fit(r, value);
        result = m_session->set(r.control, written);
    } else if (result == -ERANGE) {
        // The range changed under us: ask again and retry once.
        Resolved fresh;
        // Without this, resolve() would get the cached description and fit the value to the same
        // old range again.
        m_session->forget(r.control);
        if (HResult again = resolve(id, fresh); hr::failed(again))
            return again;
        written = fit(fresh, value);
        result = m_session->set(fresh.control, written);
    }
    return result == 0 ? hr::Ok : failure(result);
}

HResult V4l2PropertySet::resolveWithMode(std::int32_t id, Resolved& r, AutoState& state) {
    if (HResult result = resolve(id, r); hr::failed(result))
        return result;
    return autoState(r, state);
}

HResult V4l2PropertySet::set(std::int32_t id, std::int32_t value, std::int32_t flags) {
    Resolved r;
    AutoState state;
    if (HResult result = resolveWithMode(id, r, state); hr::failed(result))
        return result;
    return setResolved(id, r, state, value, flags);
}

HResult V4l2PropertySet::availability(std::int32_t id) {
    Resolved r;
    return resolve(id, r);
}

// When the property is in auto, the given value is not written: setResolved() then deals with the
// companion alone.
HResult V4l2PropertySet::setKeepingMode(std::int32_t id, std::int32_t value) {
    Resolved r;
    AutoState state;
    if (HResult result = resolveWithMode(id, r, state); hr::failed(result))
        return result;
    // The flags get() would have answered.
    return setResolved(id, r, state, value, state.inAuto ? modeflags::Auto : modeflags::Manual);
}

HResult V4l2PropertySet::setResolved(std::int32_t id, const Resolved& r, const AutoState& state, std::int32_t value,
                                     std::int32_t flags) {
    // Only flags exactly equal to Auto take this path; any other combination is handled as a
    // manual write.
    if (flags == modeflags::Auto) {
        // Auto: only the companion is written; the camera picks the value.
        if (!state.capable)
            return hr::InvalidArg;
        return switchOn(r, state);
    }

    // This must be worked out before switchOff(), which puts the menu in Manual and so ends iris
    // auto. From mode 0, with an iris and mode 2 offered, the writes are mode 1, the value, then
    // mode 2.
    const bool irisStaysAuto = r.property->number == prop::Exposure && state.exists && irisAutoIn(state.mode) &&
                               hasIris() && offers(m_session->menuIndexes(r.property->companion), em::ShutterPriority);
    // Mode 2 does not count as auto for Exposure, yet the time cannot be written in it, so
    // Exposure leaves every mode other than Manual first.
    if (state.inAuto || (r.property->number == prop::Exposure && state.exists && state.mode != em::Manual)) {
        if (HResult result = switchOff(r); hr::failed(result))
            return result;
    }
    if (HResult result = writeValue(id, r, value); hr::failed(result))
        return result;
    if (irisStaysAuto) {
        std::int64_t mode = em::ShutterPriority;
        if (const int result = m_session->set(r.property->companion, mode); result != 0)
            return failure(result);
    }
    return hr::Ok;
}

} // namespace tavelo
