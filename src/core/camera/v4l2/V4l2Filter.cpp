/*
 * Lists, reads and writes the controls of one camera and turns the driver's control events into
 * the application's own. Everything goes through the shared session, which keeps the walked
 * control descriptions and knows whether the camera is gone; each operation checks that state,
 * because any driver call may be the one that discovers the loss. Writes and range or flag events
 * drop kept descriptions, so the next listing sees fresh ones. Control events flow only after
 * eventHandle has been called, since that is what subscribes; takeEvents then drains the queue
 * through translate.
 */
#include "camera/v4l2/V4l2Filter.h"

#include "camera/Catalogue.h"
#include "camera/OtherControls.h"
#include "camera/v4l2/V4l2Errors.h"
#include "camera/v4l2/V4l2PropertyMap.h"
#include "camera/v4l2/V4l2PropertySet.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

namespace tavelo {

namespace {
// Types without a case here, such as compound ones, become Other, so the control is still listed.
DeviceControl::Type controlType(std::uint32_t type) {
    switch (type) {
    case V4L2_CTRL_TYPE_INTEGER:
        return DeviceControl::Type::Integer;
    case V4L2_CTRL_TYPE_BOOLEAN:
        return DeviceControl::Type::Boolean;
    case V4L2_CTRL_TYPE_MENU:
        return DeviceControl::Type::Menu;
    case V4L2_CTRL_TYPE_INTEGER_MENU:
        return DeviceControl::Type::IntegerMenu;
    case V4L2_CTRL_TYPE_BUTTON:
        return DeviceControl::Type::Button;
    case V4L2_CTRL_TYPE_INTEGER64:
        return DeviceControl::Type::Integer64;
    case V4L2_CTRL_TYPE_STRING:
        return DeviceControl::Type::String;
    case V4L2_CTRL_TYPE_BITMASK:
        return DeviceControl::Type::Bitmask;
    default:
        return DeviceControl::Type::Other;
    }
}

// The driver's name field is a fixed array; the bounded length keeps the read inside it even when
// no terminator is present.
std::string controlName(const char* name, std::size_t size) {
    return std::string(name, strnlen(name, size));
}

// The most events one takeEvents call dequeues, so a driver that keeps producing them cannot hold
// the caller in the loop.
constexpr int kMaxControls = 1024;

// The AUTO masters of standard controls: while the master is in automatic
// mode the driver marks the control inactive.
struct MasterOf {
    std::uint32_t control;
    std::uint32_t master;
};
constexpr MasterOf kMasters[] = {
    {V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO},
    {V4L2_CID_EXPOSURE, V4L2_CID_EXPOSURE_AUTO},
    {V4L2_CID_IRIS_ABSOLUTE, V4L2_CID_EXPOSURE_AUTO},
    {V4L2_CID_IRIS_RELATIVE, V4L2_CID_EXPOSURE_AUTO},
    {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_RED_BALANCE, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_BLUE_BALANCE, V4L2_CID_AUTO_WHITE_BALANCE},
    {V4L2_CID_FOCUS_ABSOLUTE, V4L2_CID_FOCUS_AUTO},
    {V4L2_CID_FOCUS_RELATIVE, V4L2_CID_FOCUS_AUTO},
    {V4L2_CID_HUE, V4L2_CID_HUE_AUTO},
    {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN},
    {V4L2_CID_BRIGHTNESS, V4L2_CID_AUTOBRIGHTNESS},
    {V4L2_CID_ISO_SENSITIVITY, V4L2_CID_ISO_SENSITIVITY_AUTO},
};

// 0 stands for "no master"; the caller tests for it before searching the list.
std::uint32_t masterOf(std::uint32_t id) {
    for (const MasterOf& pair : kMasters)
        if (pair.control == id)
            return pair.master;
    return 0;
}

// The catalogue setting a listed control serves on this camera: a value
// control (a fallback only where the first choice is missing), an AUTO
// companion of a setting whose value the camera has, or the colour-effects
// menu where it offers both items the setting uses. -1 for the camera's
// other controls.
std::int32_t catalogueNumberOf(const DeviceControl& control, const std::vector<DeviceControl>& listed) {
    // Whether the camera has a control is judged from the list passed in, so that list must
    // already be complete.
    const auto lists = [&](std::uint32_t id) {
        return std::any_of(listed.begin(), listed.end(), [&](const DeviceControl& c) { return c.id == id; });
    };
    for (const auto& property : v4l2Properties()) {
        if (property.control == 0)
            continue;
        // The setting is a switch between two menu items, so a menu lacking either cannot serve it
        // and the control stays among the others. The continue keeps this property out of the
        // general rule below.
        if (property.number == prop::ColorEnable) {
            if (control.id == property.control) {
                const auto offers = [&](std::int64_t index) {
                    return std::any_of(control.menu.begin(), control.menu.end(),
                                       [&](const auto& item) { return item.first == index; });
                };
                if (offers(V4L2_COLORFX_NONE) && offers(V4L2_COLORFX_BW))
                    return property.number;
            }
            continue;
        }
        // Either value control is enough for the companion to count. The fallback itself gets the
        // number only while the first choice is absent, so the two never both claim this setting.
        const bool hasValueControl = lists(property.control) || (property.fallback != 0 && lists(property.fallback));
        // An AUTO switch serves the setting only where the camera has the
        // setting's value: otherwise (white balance, automatic on a camera
        // with red and blue balance instead of a temperature) it is another
        // control.
        if (control.id == property.control ||
            (property.companion != 0 && control.id == property.companion && hasValueControl) ||
            (property.fallback != 0 && control.id == property.fallback && !lists(property.control)))
            return property.number;
    }
    return -1;
}
} // namespace

V4l2Filter::V4l2Filter(std::shared_ptr<V4l2Session> session) : m_session(std::move(session)) {}

// The session is shared and may outlive this filter, so the subscriptions made on its device are
// taken back here. A camera that is gone is not asked.
V4l2Filter::~V4l2Filter() {
    if (m_subscribed && !m_session->gone())
        m_session->device().unsubscribeAll();
}

std::shared_ptr<PropertySet> V4l2Filter::queryInterface(PropertyInterface which) {
    return std::make_shared<V4l2PropertySet>(m_session, which);
}

// Works in three passes: describe each enabled control, link the controls to each other, then fill
// in the numeric values. If the camera disappears on the way the list is emptied, so a caller
// never gets half a listing together with an error.
HResult V4l2Filter::listControls(std::vector<DeviceControl>& controls) {
    controls.clear();
    std::vector<v4l2_query_ext_ctrl> queries;
    if (m_session->controls(queries) != 0)
        return hr::DeviceNotConnected;
    std::vector<std::uint32_t> valued;
    for (const v4l2_query_ext_ctrl& q : queries) {
        if (q.flags & V4L2_CTRL_FLAG_DISABLED)
            continue;
        DeviceControl control;
        control.id = q.id;
        control.name = controlName(q.name, sizeof q.name);
        // An array control has no single value to show or edit, so it is listed as Other whatever
        // its element type.
        control.type = q.nr_of_dims == 0 ? controlType(q.type) : DeviceControl::Type::Other;
        control.min = q.minimum;
        control.max = q.maximum;
        // A step of 0, which some control types report, becomes 1 so that users of the list can
        // count or divide by it.
        control.step = q.step == 0 ? 1 : static_cast<std::int64_t>(q.step);
        control.defaultValue = q.default_value;
        control.readOnly = (q.flags & V4L2_CTRL_FLAG_READ_ONLY) != 0;
        control.writeOnly = (q.flags & V4L2_CTRL_FLAG_WRITE_ONLY) != 0;
        control.inactive = (q.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
        control.grabbed = (q.flags & V4L2_CTRL_FLAG_GRABBED) != 0;
        control.volatileValue = (q.flags & V4L2_CTRL_FLAG_VOLATILE) != 0;
        control.updatesOthers = (q.flags & V4L2_CTRL_FLAG_UPDATE) != 0;
        control.driverPrivate = isDriverPrivateControlId(q.id);
        if (control.type == DeviceControl::Type::Menu || control.type == DeviceControl::Type::IntegerMenu)
            control.menu = m_session->menuItems(q.id);
        if (!control.writeOnly && hasNumericValue(control.type))
            valued.push_back(q.id);
        // A text that cannot be read is shown as empty; the control itself stays in the list.
        if (!control.writeOnly && control.type == DeviceControl::Type::String &&
            m_session->getText(q.id, control.text) != 0)
            control.text.clear();
        // The menu and text reads above talk to the driver and may have found the camera gone.
        if (m_session->gone()) {
            controls.clear();
            return hr::DeviceNotConnected;
        }
        controls.push_back(std::move(control));
    }
    // This needs a second pass: a control's catalogue number and its master's name depend on other
    // controls, which may come later in the list. A master the camera does not list leaves
    // governedBy untouched.
    for (DeviceControl& control : controls) {
        control.catalogueNumber = catalogueNumberOf(control, controls);
        if (const std::uint32_t master = masterOf(control.id); master != 0)
            for (const DeviceControl& other : controls)
                if (other.id == master) {
                    control.governedBy = master;
                    control.governedByName = other.name;
                }
    }
    // The values in one read per control class (a 64-bit one on its own).
    std::map<std::uint32_t, std::pair<int, std::int64_t>> values;
    // The overall result is not needed: each entry carries its own error beside its value, so one
    // unreadable control does not cost the others theirs.
    m_session->getMany(valued, values);
    if (m_session->gone()) {
        controls.clear();
        return hr::DeviceNotConnected;
    }
    for (DeviceControl& control : controls) {
        const auto it = values.find(control.id);
        if (it == values.end() || it->second.first != 0)
            continue;
        control.value = it->second.second;
        // A mask with the top bit set arrives sign-extended: -2147483648 becomes 2147483648.
        if (control.type == DeviceControl::Type::Bitmask) // 32 bits, never negative
            control.value = static_cast<std::uint32_t>(control.value);
    }
    return hr::Ok;
}

HResult V4l2Filter::setControl(std::uint32_t id, std::int64_t value) {
    if (m_session->gone())
        return hr::DeviceNotConnected;
    // The kept descriptions are dropped below even when this fails, because a property write can
    // take several steps and may have changed something before the failing one.
    const HResult result = writeControl(id, value);
    // A write may change other controls' flags and ranges (an auto master,
    // a control with the UPDATE flag): the next question walks again.
    if (!m_session->gone())
        m_session->forgetAll();
    return result;
}

HResult V4l2Filter::getControl(std::uint32_t id, std::int64_t& value) {
    if (m_session->gone())
        return hr::DeviceNotConnected;
    v4l2_query_ext_ctrl q{};
    // Asking for the description first lets an unknown or disabled id be reported as unsupported
    // instead of as a driver error. The second look at gone() tells that case from a camera lost
    // during the query itself.
    if (const int found = m_session->query(id, q); found != 0 || (q.flags & V4L2_CTRL_FLAG_DISABLED))
        return m_session->gone() ? hr::DeviceNotConnected : hr::PropIdUnsupported;
    const int result = m_session->get(id, value);
    // The session returns negative errno values; fromErrno is documented for positive ones.
    if (result != 0)
        return v4l2err::fromErrno(-result);
    if (q.type == V4L2_CTRL_TYPE_BITMASK)
        value = static_cast<std::uint32_t>(value);
    return hr::Ok;
}

HResult V4l2Filter::writeControl(std::uint32_t id, std::int64_t value) {
    // A value control of one of the nineteen properties: written as the
    // property, so an auto companion is switched off first.
    for (const auto& entry : catalogue()) {
        // The property table is indexed by catalogue number, so its entries must stay in that
        // order.
        const V4l2Property& property = v4l2Properties()[entry.number];
        // Unused slots in the table hold 0, hence the test of id. The colour-effects control is
        // left out because its property value is a switch of 0 or 1, while callers here pass a
        // menu index. Companions are not matched either: an auto switch is written directly below.
        if (id != 0 && (property.control == id || property.fallback == id) && entry.number != prop::ColorEnable) {
            V4l2PropertySet set(m_session, entry.interface);
            // Properties carry 32-bit values, so a larger request is limited to that range rather
            // than cut to its low bits.
            return set.set(entry.propertyId, clampToInt32(value), modeflags::Manual);
        }
    }
    const int result = m_session->set(id, value);
    return result == 0 ? hr::Ok : v4l2err::fromErrno(-result);
}

// Runs once per filter and remembers the outcome, failure included, so repeated calls to
// eventHandle cost nothing. The two flags are mutable because that caller is const.
bool V4l2Filter::subscribe() const {
    if (m_subscribeTried)
        return m_subscribed;
    m_subscribeTried = true;
    if (m_session->gone())
        return false;
    // A set, because properties may share a companion and the walk below repeats the catalogue's
    // own controls; each id is subscribed once.
    std::set<std::uint32_t> ids;
    for (const auto& property : v4l2Properties())
        for (std::uint32_t id : {property.control, property.fallback, property.companion})
            if (id != 0)
                ids.insert(id);
    // The camera's other controls too (the LED, privacy, the maker's own),
    // from the walk the session keeps: their changes come as events, not by
    // asking at every tick.
    std::vector<v4l2_query_ext_ctrl> listed;
    if (m_session->controls(listed) == 0)
        for (const v4l2_query_ext_ctrl& q : listed)
            if (q.type != V4L2_CTRL_TYPE_CTRL_CLASS && !(q.flags & V4L2_CTRL_FLAG_DISABLED))
                ids.insert(q.id);
    for (std::uint32_t id : ids) {
        v4l2_query_ext_ctrl q{};
        // The catalogue names controls this camera may lack; the query sorts those out.
        if (m_session->query(id, q) != 0)
            continue;
        // The initial event makes the driver queue the present state at once, so a listener starts
        // from current values. One accepted subscription is enough for the handle to be worth
        // watching.
        if (m_session->device().subscribe(id, V4L2_EVENT_SUB_FL_SEND_INITIAL) == 0)
            m_subscribed = true;
    }
    return m_subscribed;
}

int V4l2Filter::eventHandle() const {
    if (!subscribe())
        return -1;
    return m_session->device().pollHandle();
}

// One driver event can yield several events: one for each kind of change, and that again for each
// catalogue entry the control concerns.
void V4l2Filter::translate(const v4l2_event& event, std::vector<ControlEvent>& out) {
    if (event.type != V4L2_EVENT_CTRL)
        return;
    const std::uint32_t changes = event.u.ctrl.changes;
    // The kept description holds the old range and flags; it goes before the events are handed
    // out, so a listener that asks again gets the new ones.
    if (changes & (V4L2_EVENT_CTRL_CH_RANGE | V4L2_EVENT_CTRL_CH_FLAGS))
        m_session->forget(event.id);
    bool concerned = false;
    auto emit = [&](ControlEvent::Kind kind, std::optional<PropertyInterface> which, std::int32_t propertyId) {
        ControlEvent e;
        e.kind = kind;
        e.interface = which;
        e.propertyId = propertyId;
        e.controlId = event.id;
        // The payload is a union, and the control's type says which member is filled.
        e.value = event.u.ctrl.type == V4L2_CTRL_TYPE_INTEGER64 ? event.u.ctrl.value64 : event.u.ctrl.value;
        out.push_back(e);
    };
    for (const auto& entry : catalogue()) {
        const V4l2Property& property = v4l2Properties()[entry.number];
        if (!controlConcerns(property, event.id))
            continue;
        concerned = true;
        // A changed auto switch alters the mode of the setting, not its value, so it is reported
        // as Flags. The switch's own range says nothing about the setting's range and is not
        // passed on.
        const bool companion = property.companion == event.id;
        if (changes & V4L2_EVENT_CTRL_CH_VALUE) {
            emit(companion ? ControlEvent::Kind::Flags : ControlEvent::Kind::Value, entry.interface, entry.propertyId);
            // The event carries a menu index, the property a switch: black and white means colour
            // off (0), and any other effect means colour on (1).
            if (!companion && entry.number == prop::ColorEnable)
                out.back().value = out.back().value == V4L2_COLORFX_BW ? 0 : 1;
        }
        if (changes & V4L2_EVENT_CTRL_CH_FLAGS)
            emit(ControlEvent::Kind::Flags, entry.interface, entry.propertyId);
        if ((changes & V4L2_EVENT_CTRL_CH_RANGE) && !companion)
            emit(ControlEvent::Kind::Range, entry.interface, entry.propertyId);
    }
    // A control outside the catalogue has no interface or property id; the receiver recognises it
    // by controlId.
    if (!concerned) {
        if (changes & V4L2_EVENT_CTRL_CH_VALUE)
            emit(ControlEvent::Kind::Value, std::nullopt, -1);
        if (changes & V4L2_EVENT_CTRL_CH_FLAGS)
            emit(ControlEvent::Kind::Flags, std::nullopt, -1);
        if (changes & V4L2_EVENT_CTRL_CH_RANGE)
            emit(ControlEvent::Kind::Range, std::nullopt, -1);
    }
}

std::vector<ControlEvent> V4l2Filter::takeEvents() {
    std::vector<ControlEvent> events;
    if (!m_session->gone() && m_subscribed) {
        // Dequeued only while the driver says an event is pending: an empty
        // queue is never asked.
        const short ready = m_session->device().pollNow();
        // Marking the session gone also keeps the loop from starting and leads to the report
        // below.
        if (ready & (POLLERR | POLLHUP))
            m_session->markGone();
        for (int n = 0; n < kMaxControls && !m_session->gone() && (ready & POLLPRI); ++n) {
            v4l2_event event{};
            const int result = m_session->device().dequeueEvent(event);
            if (result == -ENODEV || result == -ENXIO) {
                m_session->markGone();
                break;
            }
            if (result != 0)
                break; // ENOENT / EAGAIN: drained
            translate(event, events);
            // The driver counts the events still queued; stopping at 0 avoids a dequeue on an
            // empty queue, since ready is not refreshed inside the loop.
            if (event.pending == 0)
                break;
        }
    }
    // Reported once per filter, after any events already taken, and also when another user of the
    // session noticed the loss or nothing was subscribed.
    if (m_session->gone() && !m_goneReported) {
        m_goneReported = true;
        ControlEvent gone;
        gone.kind = ControlEvent::Kind::DeviceGone;
        events.push_back(gone);
    }
    return events;
}

} // namespace tavelo
