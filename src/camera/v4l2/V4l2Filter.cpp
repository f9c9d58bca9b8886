/*
 * Lists a camera's controls, writes them by raw id and turns driver events into property events.
 * All work goes through one shared session, whose gone state stops further driver calls as soon as
 * a call or poll shows that the camera has left. Events flow only after eventHandle has been
 * called, because that call makes the subscriptions; takeEvents then drains the queue and passes
 * each event to translate. Writes to a catalogue property's value control are routed through
 * V4l2PropertySet, other writes go straight to the session.
 */
#include "camera/v4l2/V4l2Filter.h"

#include "camera/Catalogue.h"
#include "camera/v4l2/V4l2Errors.h"
#include "camera/v4l2/V4l2PropertyMap.h"
#include "camera/v4l2/V4l2PropertySet.h"

#include <poll.h>

#include <cerrno>
#include <cstring>
#include <set>

namespace tavelo {

namespace {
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

// True for types whose value is a single number. listControls does not read the others, such as
// buttons, strings and compound controls.
bool hasValue(std::uint32_t type) {
    switch (type) {
    case V4L2_CTRL_TYPE_INTEGER:
    case V4L2_CTRL_TYPE_BOOLEAN:
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
    case V4L2_CTRL_TYPE_INTEGER64:
    case V4L2_CTRL_TYPE_BITMASK:
        return true;
    default:
        return false;
    }
}

// The length is bounded by the array size, so a name that fills the array without a final zero is
// still read correctly.
std::string controlName(const char* name, std::size_t size) {
    return std::string(name, strnlen(name, size));
}

constexpr std::uint32_t kNext = V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
// Bounds both the control walk and the event loop, so a driver that keeps answering cannot hold
// the caller forever.
constexpr int kMaxControls = 1024;
} // namespace

V4l2Filter::V4l2Filter(std::shared_ptr<V4l2Session> session) : m_session(std::move(session)) {}

// Once the camera is gone there is nothing left to unsubscribe, so the device is not called.
V4l2Filter::~V4l2Filter() {
    if (m_subscribed && !m_session->gone())
        m_session->device().unsubscribeAll();
}

std::shared_ptr<PropertySet> V4l2Filter::queryInterface(PropertyInterface which) {
    return std::make_shared<V4l2PropertySet>(m_session, which);
}

// Walks the controls in rising id order by asking for the one after the last id. With last at
// 0x00980900, for example, the driver may answer 0x00980901. The list is empty whenever
// DeviceNotConnected is returned.
HResult V4l2Filter::listControls(std::vector<DeviceControl>& controls) {
    controls.clear();
    if (m_session->gone())
        return hr::DeviceNotConnected;
    V4l2Device& device = m_session->device();
    bool extended = true;
    std::uint32_t last = 0;
    for (int n = 0; n < kMaxControls; ++n) {
        v4l2_query_ext_ctrl q{};
        int result = 0;
        if (extended) {
            q.id = last | kNext;
            result = device.queryExtCtrl(q);
            // Only the very first query may choose the older ioctl. The same pass then repeats the
            // question with it, and the choice holds for the rest of the walk.
            if (result == -ENOTTY && n == 0)
                extended = false;
        }
        if (!extended) {
            v4l2_queryctrl old{};
            old.id = last | V4L2_CTRL_FLAG_NEXT_CTRL;
            result = device.queryCtrl(old);
            // Converted to the extended form so that the code below handles one structure for both
            // ioctls.
            if (result == 0)
                q = extendedQuery(old);
        }
        if (result == -ENODEV || result == -ENXIO) {
            m_session->markGone();
            controls.clear();
            return hr::DeviceNotConnected;
        }
        // An id that does not rise would make the walk repeat itself, so it ends the list just as
        // an error does.
        if (result != 0 || q.id <= last)
            break; // EINVAL: no more controls
        // Moved on before any skip below; otherwise a class heading or disabled control would be
        // asked for again.
        last = q.id;
        if (q.type == V4L2_CTRL_TYPE_CTRL_CLASS)
            continue;
        DeviceControl control;
        control.id = q.id;
        control.name = controlName(q.name, sizeof q.name);
        control.type = controlType(q.type);
        control.min = q.minimum;
        control.max = q.maximum;
        // A step of 0 is reported as 1, so users of the list can divide by it.
        control.step = q.step == 0 ? 1 : static_cast<std::int64_t>(q.step);
        control.defaultValue = q.default_value;
        control.readOnly = (q.flags & V4L2_CTRL_FLAG_READ_ONLY) != 0;
        control.writeOnly = (q.flags & V4L2_CTRL_FLAG_WRITE_ONLY) != 0;
        control.inactive = (q.flags & V4L2_CTRL_FLAG_INACTIVE) != 0;
        control.grabbed = (q.flags & V4L2_CTRL_FLAG_GRABBED) != 0;
        if (q.flags & V4L2_CTRL_FLAG_DISABLED)
            continue;
        if (q.type == V4L2_CTRL_TYPE_MENU || q.type == V4L2_CTRL_TYPE_INTEGER_MENU) {
            for (std::int64_t index : m_session->menuIndexes(q.id))
                control.menu.emplace_back(index,
                                          m_session->menuText(q.id, index, q.type == V4L2_CTRL_TYPE_INTEGER_MENU));
        }
        if (hasValue(q.type) && !control.writeOnly) {
            // Only a lost camera ends the listing here. After another read error the control is
            // still listed.
            const int got = m_session->get(q.id, control.value);
            if (got == -ENODEV || got == -ENXIO) {
                controls.clear();
                return hr::DeviceNotConnected;
            }
        }
        controls.push_back(std::move(control));
    }
    return hr::Ok;
}

HResult V4l2Filter::setControl(std::uint32_t id, std::int64_t value) {
    if (m_session->gone())
        return hr::DeviceNotConnected;
    // A value control of one of the nineteen properties: written as the
    // property, so an auto companion is switched off first.
    for (const auto& entry : catalogue()) {
        const V4l2Property& property = v4l2Properties()[static_cast<std::size_t>(entry.number - 1)];
        // Id 0 must not match, since 0 marks an absent control or fallback in the table.
        // ColorEnable is left out because its property value is 0 or 1, while a raw write carries
        // the index of a colour effect.
        if (id != 0 && (property.control == id || property.fallback == id) && entry.number != prop::ColorEnable) {
            V4l2PropertySet set(m_session, entry.interface);
            return set.set(entry.propertyId, clampToInt32(value), modeflags::Manual);
        }
    }
    // Auto companions and controls outside the catalogue arrive here and are written unchanged.
    const int result = m_session->set(id, value);
    return result == 0 ? hr::Ok : v4l2err::fromErrno(-result);
}

// Tries once and remembers the outcome, even a failure. One accepted subscription is enough for
// true. The flags are mutable because the const eventHandle triggers this.
bool V4l2Filter::subscribe() const {
    if (m_subscribeTried)
        return m_subscribed;
    m_subscribeTried = true;
    if (m_session->gone())
        return false;
    // A set, because Exposure and Iris share one companion, which would otherwise be subscribed
    // twice.
    std::set<std::uint32_t> ids;
    for (const auto& property : v4l2Properties())
        for (std::uint32_t id : {property.control, property.fallback, property.companion})
            if (id != 0)
                ids.insert(id);
    for (std::uint32_t id : ids) {
        v4l2_query_ext_ctrl q{};
        if (m_session->query(id, q) != 0)
            continue;
        // The initial flag makes the driver queue an event with the present state, so the first
        // events can arrive without any change.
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

// One driver event can yield several entries. A new exposure mode, for example, gives a Flags
// event for Exposure and another for Iris, as both have that control as companion.
void V4l2Filter::translate(const v4l2_event& event, std::vector<ControlEvent>& out) {
    if (event.type != V4L2_EVENT_CTRL)
        return;
    const std::uint32_t changes = event.u.ctrl.changes;
    // Forgotten before the events go out, so a receiver that asks for the range or flags again
    // does not get the old description.
    if (changes & (V4L2_EVENT_CTRL_CH_RANGE | V4L2_EVENT_CTRL_CH_FLAGS))
        m_session->forget(event.id);
    bool concerned = false;
    auto emit = [&](ControlEvent::Kind kind, std::optional<PropertyInterface> which, std::int32_t propertyId) {
        ControlEvent e;
        e.kind = kind;
        e.interface = which;
        e.propertyId = propertyId;
        e.controlId = event.id;
        e.value = event.u.ctrl.type == V4L2_CTRL_TYPE_INTEGER64 ? event.u.ctrl.value64 : event.u.ctrl.value;
        out.push_back(e);
    };
    for (const auto& entry : catalogue()) {
        const V4l2Property& property = v4l2Properties()[static_cast<std::size_t>(entry.number - 1)];
        if (!controlConcerns(property, event.id))
            continue;
        concerned = true;
        // A new companion value means that auto went on or off, so it is reported as Flags and not
        // as a new property value.
        const bool companion = property.companion == event.id;
        if (changes & V4L2_EVENT_CTRL_CH_VALUE) {
            emit(companion ? ControlEvent::Kind::Flags : ControlEvent::Kind::Value, entry.interface, entry.propertyId);
            // Translated from effect index to the property's 0 or 1: black and white gives 0, any
            // other effect 1.
            if (!companion && entry.number == prop::ColorEnable)
                out.back().value = out.back().value == V4L2_COLORFX_BW ? 0 : 1;
        }
        if (changes & V4L2_EVENT_CTRL_CH_FLAGS)
            emit(ControlEvent::Kind::Flags, entry.interface, entry.propertyId);
        if ((changes & V4L2_EVENT_CTRL_CH_RANGE) && !companion)
            emit(ControlEvent::Kind::Range, entry.interface, entry.propertyId);
    }
    // Controls outside the catalogue are reported by control id alone, with no interface and
    // property id -1.
    if (!concerned) {
        if (changes & V4L2_EVENT_CTRL_CH_VALUE)
            emit(ControlEvent::Kind::Value, std::nullopt, -1);
        if (changes & V4L2_EVENT_CTRL_CH_FLAGS)
            emit(ControlEvent::Kind::Flags, std::nullopt, -1);
        if (changes & V4L2_EVENT_CTRL_CH_RANGE)
            emit(ControlEvent::Kind::Range, std::nullopt, -1);
    }
}

// Polls once, then dequeues until the driver reports nothing pending. Without a successful
// subscription only the loss of the camera can be reported.
std::vector<ControlEvent> V4l2Filter::takeEvents() {
    std::vector<ControlEvent> events;
    if (!m_session->gone() && m_subscribed) {
        // Dequeued only while the driver says an event is pending: an empty
        // queue is never asked.
        const short ready = m_session->device().pollNow();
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
            if (event.pending == 0)
                break;
        }
    }
    // Also covers a loss noticed elsewhere, such as in listControls. The flag limits DeviceGone to
    // one event per filter.
    if (m_session->gone() && !m_goneReported) {
        m_goneReported = true;
        ControlEvent gone;
        gone.kind = ControlEvent::Kind::DeviceGone;
        events.push_back(gone);
    }
    return events;
}

} // namespace tavelo
