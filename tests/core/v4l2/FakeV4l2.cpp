/*
 * Simulates V4L2 cameras in memory, so that code which talks to a V4l2Device can run without
 * hardware. A FakeCamera holds the state that its open handles share: controls, injected errors,
 * call counters and the one stream. Each FakeV4l2Device adds its own subscriptions, pending events
 * and an eventfd that wakes its poller. A control write runs from setControl through
 * FakeCamera::write, which stores the value and queues events on the subscribed handles. Streaming
 * goes setFormat, requestBuffers, queueBuffer and streamOn; after that deliverFrame fills buffers
 * and dequeueBuffer hands them back. FakeNodeSource lists and opens the cameras, and the functions
 * between it and the streaming part build typical ones.
 */
#include "FakeV4l2.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavelo::test {

namespace {
// Fills a fixed-size V4L2 text field and cuts what does not fit. The size must be at least 1,
// because size - 1 would wrap around at 0.
void copyText(std::uint8_t* to, std::size_t size, const std::string& text) {
    // Clearing the whole field first supplies the terminator: a 32-byte name takes at most 31
    // bytes of text and the last byte stays 0.
    std::memset(to, 0, size);
    std::memcpy(to, text.data(), std::min(size - 1, text.size()));
}

bool isMenu(std::uint32_t type) {
    return type == V4L2_CTRL_TYPE_MENU || type == V4L2_CTRL_TYPE_INTEGER_MENU;
}

// Tells whether a menu has an item at this index. An empty offered set means that the whole range
// exists; otherwise the set leaves gaps, so {1, 3} in the range 0 to 3 refuses 0 and 2.
bool offered(const FakeControl& c, std::int64_t index) {
    if (index < c.min || index > c.max)
        return false;
    return c.offered.empty() || c.offered.count(index) != 0;
}
} // namespace

// ---- FakeCamera

FakeControl& FakeCamera::add(FakeControl control) {
    const std::uint32_t id = control.id;
    // A control with the same id is replaced. The returned reference is to the stored control, so
    // a caller can go on adjusting it.
    return controls[id] = std::move(control);
}

// A control is inactive while its master holds a value outside manualWhen. With manualWhen {0}, a
// master at 1 makes it inactive and a master at 0 makes it writable. The answer is worked out from
// the master's current value at each call, so there is no flag to keep in step.
bool FakeCamera::inactive(const FakeControl& control) const {
    if (control.master == 0)
        return false;
    auto it = controls.find(control.master);
    // A master that the camera does not have leaves the control active.
    return it != controls.end() && control.manualWhen.count(it->second.value) == 0;
}

// Queues an event for one control on the handles subscribed to it. A null writer means that no
// handle is left out. The id must exist, since at() throws otherwise.
void FakeCamera::notify(std::uint32_t id, std::uint32_t changes, FakeV4l2Device* writer) {
    const FakeControl& control = controls.at(id);
    for (FakeV4l2Device* device : m_devices) {
        if (!device->subscribed(id))
            continue;
        // Flag changes still reach the writer: switching a master changes the state of other
        // controls, which the writing handle did not set itself.
        if (device == writer && !(changes & V4L2_EVENT_CTRL_CH_FLAGS))
            continue; // a handle does not hear its own writes
        device->queue(control, changes, inactive(control));
    }
}

// Applies one write with the checks of a driver and returns 0 or a negative errno. The value is
// passed by reference because clamping and step rounding may change it, and the caller sees what
// was really stored.
int FakeCamera::write(std::uint32_t id, std::int64_t& value, FakeV4l2Device* writer) {
    if (auto hook = beforeWrite.find(id); hook != beforeWrite.end()) {
        // The hook is moved out and erased before it runs, so it fires once and may itself write
        // the same control or install a new hook without calling itself again. It runs before the
        // lookup below, so the checks see whatever it changed.
        auto run = std::move(hook->second);
        beforeWrite.erase(hook);
        run();
    }
    int result = 0;
    auto it = controls.find(id);
    if (it == controls.end()) {
        // Injected errors come before the control's own checks, but an unknown id wins over them.
        result = -EINVAL;
    } else if (auto error = setErrors.find(id); error != setErrors.end()) {
        // A lasting error hides a one-time error for the same id, which then stays unused until
        // the lasting one is removed. Both maps hold positive errno values.
        result = -error->second;
    } else if (auto once = setErrorsOnce.find(id); once != setErrorsOnce.end()) {
        result = -once->second;
        setErrorsOnce.erase(once);
    } else {
        // Menus fail differently by cause: with a range of 0 to 3 and items {1, 3}, writing 4
        // gives -ERANGE and writing 2 gives -EINVAL. A button passes with result 0, but stores
        // nothing and raises no event.
        FakeControl& c = it->second;
        if (c.flags & V4L2_CTRL_FLAG_READ_ONLY)
            result = -EACCES;
        else if (inactive(c))
            result = -EACCES; // uvcvideo refuses writes to inactive slaves
        else if (isMenu(c.type) && (value < c.min || value > c.max))
            result = -ERANGE;
        else if (isMenu(c.type) && !offered(c, value))
            result = -EINVAL;
        // A bit mask takes only the bits it has (its step is 0), as the kernel checks.
        else if (c.type == V4L2_CTRL_TYPE_BITMASK && (value & ~c.max) != 0)
            result = -ERANGE;
        else if (c.type != V4L2_CTRL_TYPE_BUTTON) {
            // Plain numbers are adjusted, not refused. With a range of 2800 to 6500 and step 10,
            // 4637 becomes 2800 + 1837 / 10 * 10 = 4630, and 9000 becomes 6500. Steps count from
            // the minimum, not from zero.
            if (!isMenu(c.type) && c.type != V4L2_CTRL_TYPE_BITMASK) {
                value = std::clamp(value, c.min, c.max);
                if (c.step > 0) // a control that reports no step takes every value
                    value = c.min + (value - c.min) / c.step * c.step;
            }
            // The comparison comes after the rounding, so a write that lands on the stored value
            // succeeds without an event.
            const bool changed = c.value != value;
            c.value = value;
            if (changed) {
                // The value is already stored here, which matters for the loop below: inactive()
                // reads the master's new value when it works out the flags of the dependent
                // controls.
                notify(id, V4L2_EVENT_CTRL_CH_VALUE, writer);
                for (auto& [otherId, other] : controls)
                    if (other.master == id)
                        notify(otherId, V4L2_EVENT_CTRL_CH_FLAGS, nullptr);
            }
        }
    }
    // Refused writes are logged too, with their result. The logged value is the adjusted one, and
    // writes made by a hook come before the write that triggered it.
    writes.push_back({id, value, result});
    return result;
}

// Changes a value as if another program had done it: no range or access check, no entry in writes,
// and no handle counts as the writer, so every subscribed handle hears of it. The event is sent
// even when the value stays the same. The id must exist.
void FakeCamera::changeFromOutside(std::uint32_t id, std::int64_t value) {
    FakeControl& c = controls.at(id);
    c.value = value;
    notify(id, V4L2_EVENT_CTRL_CH_VALUE, nullptr);
    for (auto& [otherId, other] : controls)
        if (other.master == id)
            notify(otherId, V4L2_EVENT_CTRL_CH_FLAGS, nullptr);
}

// The flag is set before the handles are woken, so a poller that wakes up finds the device gone on
// its next call.
void FakeCamera::unplug() {
    unplugged = true;
    for (FakeV4l2Device* device : m_devices) {
        const std::uint64_t one = 1;
        (void)::write(device->pollHandle(), &one, sizeof one);
    }
}

// ---- FakeV4l2Device

FakeV4l2Device::FakeV4l2Device(std::shared_ptr<FakeCamera> camera) : m_camera(std::move(camera)) {
    // The descriptor must not block, because the methods that drain it may read it while its
    // counter is already 0.
    m_eventFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_camera->attach(this);
}

// The stream is given up only if this handle owns it. The camera keeps plain pointers to its
// handles, so detaching has to happen before this object is gone.
FakeV4l2Device::~FakeV4l2Device() {
    m_camera->releaseStream(this); // closing a handle frees its buffers
    m_camera->detach(this);
    ::close(m_eventFd);
}

// Common start of the ioctl-like methods: counts the call and answers -ENODEV after an unplug.
// Callers return at once on a non-zero result, so their own counters, such as queries and reads,
// do not grow for an unplugged camera.
int FakeV4l2Device::enter() {
    ++m_camera->calls;
    return m_camera->unplugged ? -ENODEV : 0;
}

int FakeV4l2Device::queryCap(v4l2_capability& cap) {
    if (int r = enter())
        return r;
    cap = m_camera->cap;
    return 0;
}

// Answers the extended query unless the camera plays an old driver. With noExtQuery set, this one
// gives -ENOTTY and queryCtrl answers in its place, so just one of the two works at a time.
int FakeV4l2Device::queryExtCtrl(v4l2_query_ext_ctrl& query) {
    if (int r = enter())
        return r;
    ++m_camera->queries;
    if (m_camera->noControlIoctls || m_camera->noExtQuery)
        return -ENOTTY;
    return describe(query.id, query);
}

int FakeV4l2Device::queryCtrl(v4l2_queryctrl& query) {
    if (int r = enter())
        return r;
    ++m_camera->queries;
    if (m_camera->noControlIoctls || !m_camera->noExtQuery)
        return -ENOTTY;
    v4l2_query_ext_ctrl extended{};
    // The old query does not walk compound controls, so that bit is dropped while NEXT_CTRL stays.
    // A failure returns before query is touched, and the caller keeps the id it asked with.
    if (const int result = describe(query.id & ~std::uint32_t{V4L2_CTRL_FLAG_NEXT_COMPOUND}, extended); result != 0)
        return result;
    query = {};
    query.id = extended.id;
    query.type = extended.type;
    std::memcpy(query.name, extended.name, sizeof query.name);
    query.flags = extended.flags;
    switch (extended.type) {
    case V4L2_CTRL_TYPE_INTEGER:
    case V4L2_CTRL_TYPE_BOOLEAN:
    case V4L2_CTRL_TYPE_MENU:
    case V4L2_CTRL_TYPE_INTEGER_MENU:
    case V4L2_CTRL_TYPE_STRING:
    case V4L2_CTRL_TYPE_BITMASK:
        query.minimum = static_cast<std::int32_t>(extended.minimum);
        query.maximum = static_cast<std::int32_t>(extended.maximum);
        query.step = static_cast<std::int32_t>(extended.step);
        query.default_value = static_cast<std::int32_t>(extended.default_value);
        break;
    default: // the old query has no room for the rest (64-bit ones among them): zeros, as the kernel answers
        break;
    }
    return 0;
}

// Finds a control for both query calls. Without a NEXT flag the id must match exactly; with one,
// the answer is the first entry above the id. Starting at id 0 and passing each returned id back
// in walks through everything until -EINVAL ends the walk.
int FakeV4l2Device::describe(std::uint32_t asked, v4l2_query_ext_ctrl& query) {
    const std::uint32_t next = asked & (V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    const std::uint32_t id = asked & ~(V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND);
    if (next && m_camera->noWalk)
        return -EINVAL;
    const FakeControl* found = nullptr;
    // Lives outside the branch because found may point to it until the end of the function.
    FakeControl classEntry;
    if (next) {
        // Class pseudo-entries come before the first control of their class.
        std::set<std::uint32_t> ids;
        // The set merges the controls with one entry per class and keeps them sorted. A control
        // 0x00980900 belongs to class 0x00980000 and adds 0x00980001, which sorts before it.
        for (const auto& [cid, c] : m_camera->controls) {
            ids.insert(cid);
            // A camera built from a v4l2-ctl listing has the class entries the listing shows.
            if (!m_camera->classNames.empty() && m_camera->classNames.count(V4L2_CTRL_ID2WHICH(cid)) == 0)
                continue;
            ids.insert(V4L2_CTRL_ID2WHICH(cid) | 1);
        }
        // Strictly greater, so passing back the last id moves on instead of returning the same
        // entry for ever.
        auto it = ids.upper_bound(id);
        if (it == ids.end())
            return -EINVAL;
        // An id that is not among the stored controls can only be one of the class entries added
        // above.
        if (auto c = m_camera->controls.find(*it); c != m_camera->controls.end()) {
            found = &c->second;
        } else {
            classEntry.id = *it;
            classEntry.type = V4L2_CTRL_TYPE_CTRL_CLASS;
            classEntry.name = V4L2_CTRL_ID2WHICH(*it) == V4L2_CTRL_CLASS_CAMERA ? "Camera Controls" : "User Controls";
            // Cameras built from a v4l2-ctl listing name their classes as the listing does.
            if (auto named = m_camera->classNames.find(V4L2_CTRL_ID2WHICH(*it)); named != m_camera->classNames.end())
                classEntry.name = named->second;
            // Both flags together mark an entry that can be neither read nor written, as class
            // headings are.
            classEntry.flags = V4L2_CTRL_FLAG_READ_ONLY | V4L2_CTRL_FLAG_WRITE_ONLY;
            found = &classEntry;
        }
    } else {
        auto it = m_camera->controls.find(id);
        if (it == m_camera->controls.end())
            return -EINVAL;
        found = &it->second;
    }
    query = {};
    query.id = found->id;
    query.type = found->type;
    copyText(reinterpret_cast<std::uint8_t*>(query.name), sizeof query.name, found->name);
    query.minimum = found->min;
    query.maximum = found->max;
    query.step = static_cast<std::uint64_t>(found->step);
    query.default_value = found->defaultValue;
    // The inactive flag is added from the master's present value and is not part of the stored
    // flags.
    query.flags = found->flags | (m_camera->inactive(*found) ? V4L2_CTRL_FLAG_INACTIVE : 0);
    query.elem_size = 4;
    if (found->type == V4L2_CTRL_TYPE_INTEGER64)
        query.elem_size = 8;
    if (found->type == V4L2_CTRL_TYPE_STRING) {
        // For a string the maximum is its length in characters, so an element needs one more byte
        // for the terminator. getText asks for the same max + 1 from its caller.
        query.elem_size = static_cast<std::uint32_t>(found->max + 1);
        query.flags |= V4L2_CTRL_FLAG_HAS_PAYLOAD;
    }
    query.elems = 1;
    return 0;
}

// Describes one menu item. A gap in the menu gives -EINVAL just like an index out of range, so a
// caller has to go on to the maximum and cannot stop at the first failure.
int FakeV4l2Device::queryMenu(v4l2_querymenu& item) {
    if (int r = enter())
        return r;
    ++m_camera->menuQueries;
    auto it = m_camera->controls.find(item.id);
    if (it == m_camera->controls.end() || !isMenu(it->second.type) || !offered(it->second, item.index))
        return -EINVAL;
    const auto text = it->second.texts.find(item.index);
    // An offered item without a text of its own still gets a name, so the caller never sees an
    // empty field for that reason.
    copyText(item.name, sizeof item.name, text == it->second.texts.end() ? "Item" : text->second);
    // Cameras built from a v4l2-ctl listing: an integer menu answers its item's value.
    if (it->second.type == V4L2_CTRL_TYPE_INTEGER_MENU)
        if (auto value = it->second.menuValues.find(item.index); value != it->second.menuValues.end())
            item.value = value->second;
    return 0;
}

// Reads several controls in one call and counts as both a batch read and a read. It stops at the
// first error, and entries before that one have then already been filled in.
int FakeV4l2Device::getControls(std::vector<v4l2_ext_control>& controls) {
    if (int r = enter())
        return r;
    ++m_camera->batchReads;
    ++m_camera->reads;
    // A camera without batch support still accepts a single control through this call.
    if (m_camera->noBatch && controls.size() > 1)
        return -EINVAL;
    for (auto& control : controls) {
        std::int64_t value = 0;
        if (const int result = readValue(control.id, value, false); result != 0)
            return result;
        control.value = static_cast<std::int32_t>(value);
    }
    return 0;
}

int FakeV4l2Device::getControl(std::uint32_t id, std::int64_t& value, bool wide) {
    if (int r = enter())
        return r;
    ++m_camera->reads;
    return readValue(id, value, wide);
}

// Shared by the single and the batch read. The order of the checks decides which error is seen: a
// write-only control gives -EACCES even when a read error is set for it.
int FakeV4l2Device::readValue(std::uint32_t id, std::int64_t& value, bool wide) {
    if (m_camera->noControlIoctls)
        return -ENOTTY;
    auto it = m_camera->controls.find(id);
    if (it == m_camera->controls.end())
        return -EINVAL;
    if (it->second.flags & V4L2_CTRL_FLAG_WRITE_ONLY)
        return -EACCES;
    if (auto error = m_camera->getErrors.find(id); error != m_camera->getErrors.end())
        return -error->second;
    if (it->second.type == V4L2_CTRL_TYPE_STRING)
        return -ENOSPC; // no buffer given
    value = it->second.value;
    // A 64-bit value read through a narrow field keeps only its low 32 bits: 0x100000005 comes
    // back as 5. A caller that needs it whole must pass wide.
    if (it->second.type == V4L2_CTRL_TYPE_INTEGER64 && !wide)
        value = static_cast<std::int32_t>(static_cast<std::uint32_t>(value & 0xffffffff));
    return 0;
}

int FakeV4l2Device::getText(std::uint32_t id, std::uint32_t size, std::string& text) {
    if (int r = enter())
        return r;
    ++m_camera->reads;
    if (m_camera->noControlIoctls)
        return -ENOTTY;
    auto it = m_camera->controls.find(id);
    if (it == m_camera->controls.end() || it->second.type != V4L2_CTRL_TYPE_STRING)
        return -EINVAL;
    // The buffer must hold the longest possible text and its terminator, however short the present
    // text is: a maximum of 16 needs 17 bytes.
    if (size < it->second.max + 1)
        return -ENOSPC;
    text = it->second.text;
    return 0;
}

int FakeV4l2Device::setControl(std::uint32_t id, std::int64_t& value, bool) {
    if (int r = enter())
        return r;
    if (m_camera->noControlIoctls)
        return -ENOTTY;
    // Passes itself as the writer, so that notify can leave this handle out of the value event.
    // The value may come back adjusted.
    return m_camera->write(id, value, this);
}

int FakeV4l2Device::subscribe(std::uint32_t id, std::uint32_t flags) {
    if (int r = enter())
        return r;
    if (m_camera->noEvents || m_camera->noControlIoctls)
        return -ENOTTY;
    auto it = m_camera->controls.find(id);
    if (it == m_camera->controls.end())
        return -EINVAL;
    // Subscribing comes first and is idempotent, as the ids form a set. With SEND_INITIAL, each
    // call still queues the present state, even for a control already subscribed.
    m_subscriptions.insert(id);
    if (flags & V4L2_EVENT_SUB_FL_SEND_INITIAL)
        queue(it->second, V4L2_EVENT_CTRL_CH_VALUE | V4L2_EVENT_CTRL_CH_FLAGS, m_camera->inactive(it->second));
    return 0;
}

int FakeV4l2Device::unsubscribeAll() {
    if (int r = enter())
        return r;
    // Events not yet fetched are dropped with the subscriptions. The pending map and the order
    // list must be cleared together, since dequeueEvent looks up each id from the list in the map.
    // The eventfd may still be readable, and the next dequeueEvent then drains it.
    m_subscriptions.clear();
    m_pending.clear();
    m_order.clear();
    return 0;
}

// Keeps at most one pending event per control. A second change before the reader comes updates the
// waiting event to the newest state but leaves its place in the order, so a slow reader sees the
// last value and misses the steps between.
void FakeV4l2Device::queue(const FakeControl& control, std::uint32_t changes, bool inactive) {
    auto [it, fresh] = m_pending.try_emplace(control.id);
    v4l2_event& e = it->second;
    // Saved before the reset below, so that a value change followed by a flag change is reported
    // with both bits.
    const std::uint32_t before = fresh ? 0 : e.u.ctrl.changes;
    e = {};
    e.type = V4L2_EVENT_CTRL;
    e.id = control.id;
    e.sequence = m_sequence++;
    e.u.ctrl.changes = before | changes;
    e.u.ctrl.type = control.type;
    e.u.ctrl.value64 = control.value;
    // value and value64 share storage in the event, so the narrow one is written last for the
    // controls that are read through it.
    if (control.type != V4L2_CTRL_TYPE_INTEGER64)
        e.u.ctrl.value = static_cast<std::int32_t>(control.value);
    e.u.ctrl.flags = control.flags | (inactive ? V4L2_CTRL_FLAG_INACTIVE : 0);
    e.u.ctrl.minimum = static_cast<std::int32_t>(control.min);
    e.u.ctrl.maximum = static_cast<std::int32_t>(control.max);
    e.u.ctrl.step = static_cast<std::int32_t>(control.step);
    e.u.ctrl.default_value = static_cast<std::int32_t>(control.defaultValue);
    // Only a new entry joins the order; adding a merged one again would leave an id in the list
    // whose event has already been taken.
    if (fresh)
        m_order.push_back(control.id);
    const std::uint64_t one = 1;
    (void)::write(m_eventFd, &one, sizeof one);
}

// Hands out the oldest pending event, or -EAGAIN when there is none.
int FakeV4l2Device::dequeueEvent(v4l2_event& event) {
    if (int r = enter())
        return r;
    if (m_order.empty()) {
        // A read sets the eventfd counter back to 0 whatever it had reached. For events this
        // happens only here, so a reader must fetch until -EAGAIN before the descriptor turns
        // quiet.
        std::uint64_t drained = 0;
        (void)::read(m_eventFd, &drained, sizeof drained);
        return -EAGAIN;
    }
    const std::uint32_t id = m_order.front();
    m_order.erase(m_order.begin());
    event = m_pending.at(id);
    m_pending.erase(id);
    // Counted after the removal, so it is the number of events still waiting: 0 for the last one.
    event.pending = static_cast<std::uint32_t>(m_order.size());
    return 0;
}

// Reports the state without waiting. Only control events give POLLPRI; finished frames are not
// looked at here.
short FakeV4l2Device::pollNow() {
    ++m_camera->calls;
    if (m_camera->unplugged)
        return POLLERR | POLLHUP;
    return m_order.empty() ? 0 : POLLPRI;
}

// ---- FakeNodeSource

std::vector<V4l2Node> FakeNodeSource::nodes() {
    std::vector<V4l2Node> result;
    for (const auto& camera : cameras)
        if (!camera->unplugged)
            result.push_back(camera->node);
    return result;
}

// Opens the first camera with the same devnode. Errors go out as positive errno values, unlike the
// negative results of the device methods. An unplugged camera answers ENOENT, as if its node had
// vanished.
std::unique_ptr<V4l2Device> FakeNodeSource::open(const V4l2Node& node, int& error) {
    for (const auto& camera : cameras) {
        if (camera->node.devnode != node.devnode)
            continue;
        if (camera->unplugged) {
            error = ENOENT;
            return nullptr;
        }
        if (camera->openError) {
            error = camera->openError;
            return nullptr;
        }
        error = 0;
        // The handle shares ownership of the camera, so the camera outlives its removal from the
        // list while a handle is open.
        return std::make_unique<FakeV4l2Device>(camera);
    }
    error = ENOENT;
    return nullptr;
}

// ---- canned cameras

FakeControl fakeControl(std::uint32_t id, const char* name, std::uint32_t type, std::int64_t min, std::int64_t max,
                        std::int64_t step, std::int64_t value) {
    FakeControl c;
    c.id = id;
    c.name = name;
    c.type = type;
    c.min = min;
    c.max = max;
    c.step = step;
    c.defaultValue = value;
    c.value = value;
    return c;
}

namespace {
// Builds a camera with its names and capabilities but without controls or stream formats.
std::shared_ptr<FakeCamera> node(int number, const std::string& devicePath, const std::string& card,
                                 const std::string& driver, const std::string& busInfo, std::uint32_t deviceCaps) {
    auto camera = std::make_shared<FakeCamera>();
    camera->node.sysName = "video" + std::to_string(number);
    camera->node.devnode = "/dev/" + camera->node.sysName;
    camera->node.name = card;
    camera->node.devicePath = devicePath;
    copyText(camera->cap.driver, sizeof camera->cap.driver, driver);
    copyText(camera->cap.card, sizeof camera->cap.card, card);
    copyText(camera->cap.bus_info, sizeof camera->cap.bus_info, busInfo);
    // capabilities speaks for the whole device and so lists more than this node can do;
    // device_caps holds the node's own. Code that looks only at the first would take a metadata
    // node for a capture node.
    camera->cap.capabilities =
        deviceCaps | V4L2_CAP_DEVICE_CAPS | V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING;
    camera->cap.device_caps = deviceCaps;
    return camera;
}

FakeControl integer(std::uint32_t id, const char* name, std::int64_t min, std::int64_t max, std::int64_t step,
                    std::int64_t def) {
    return fakeControl(id, name, V4L2_CTRL_TYPE_INTEGER, min, max, step, def);
}

FakeControl boolean(std::uint32_t id, const char* name, std::int64_t def) {
    FakeControl c = integer(id, name, 0, 1, 1, def);
    c.type = V4L2_CTRL_TYPE_BOOLEAN;
    return c;
}

// An empty offered set makes every index from min to max selectable.
FakeControl menu(std::uint32_t id, const char* name, std::int64_t min, std::int64_t max, std::int64_t def,
                 std::set<std::int64_t> offered, std::map<std::int64_t, std::string> texts) {
    FakeControl c = integer(id, name, min, max, 1, def);
    c.type = V4L2_CTRL_TYPE_MENU;
    c.offered = std::move(offered);
    c.texts = std::move(texts);
    return c;
}

// Ties a control to a master. manualWhen lists the master values that leave the control writable;
// with any other value, writes to it are refused with -EACCES.
FakeControl slave(FakeControl c, std::uint32_t master, std::set<std::int64_t> manualWhen) {
    c.master = master;
    c.manualWhen = std::move(manualWhen);
    return c;
}

const std::map<std::int64_t, std::string> kExposureTexts{
    {0, "Auto Mode"}, {1, "Manual Mode"}, {2, "Shutter Priority Mode"}, {3, "Aperture Priority Mode"}};
} // namespace

std::shared_ptr<FakeCamera> uvcWebcam(int number, const std::string& devicePath, const std::string& card) {
    auto camera = node(number, devicePath, card, "uvcvideo", "usb-0000:00:14.0-1",
                       V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT);
    camera->node.usb = true;
    camera->node.vendorId = "046d";
    camera->node.productId = "0825";
    camera->node.manufacturer = "Logitech";
    camera->node.product = card;
    camera->add(integer(V4L2_CID_BRIGHTNESS, "Brightness", -64, 64, 1, 0));
    camera->add(integer(V4L2_CID_CONTRAST, "Contrast", 0, 95, 1, 32));
    camera->add(integer(V4L2_CID_SATURATION, "Saturation", 0, 100, 1, 55));
    camera->add(integer(V4L2_CID_SHARPNESS, "Sharpness", 0, 7, 1, 2));
    camera->add(integer(V4L2_CID_GAIN, "Gain", 0, 255, 1, 32));
    camera->add(boolean(V4L2_CID_AUTO_WHITE_BALANCE, "White Balance, Automatic", 1));
    // The three automatic modes start switched on here, so white balance temperature, exposure
    // time and focus begin inactive. A test has to set the master first, for example automatic
    // white balance to 0.
    camera->add(slave(integer(V4L2_CID_WHITE_BALANCE_TEMPERATURE, "White Balance Temperature", 2800, 6500, 10, 4600),
                      V4L2_CID_AUTO_WHITE_BALANCE, {0}));
    camera->add(integer(V4L2_CID_BACKLIGHT_COMPENSATION, "Backlight Compensation", 0, 2, 1, 1));
    // The text for 3 lies above the maximum of 2, so queryMenu refuses that index and the text
    // stays unseen.
    camera->add(menu(V4L2_CID_POWER_LINE_FREQUENCY, "Power Line Frequency", 0, 2, 2, {},
                     {{0, "Disabled"}, {1, "50 Hz"}, {2, "60 Hz"}, {3, "Auto"}}));
    // Items 0 and 2 are inside the range but not offered, which gives a menu with gaps.
    camera->add(menu(V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", 0, 3, 3, {1, 3}, kExposureTexts));
    camera->add(slave(integer(V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", 3, 2047, 1, 250),
                      V4L2_CID_EXPOSURE_AUTO, {1}));
    camera->add(boolean(V4L2_CID_EXPOSURE_AUTO_PRIORITY, "Exposure, Dynamic Framerate", 0));
    camera->add(boolean(V4L2_CID_FOCUS_AUTO, "Focus, Automatic Continuous", 1));
    camera->add(slave(integer(V4L2_CID_FOCUS_ABSOLUTE, "Focus, Absolute", 0, 250, 5, 0), V4L2_CID_FOCUS_AUTO, {0}));
    return camera;
}

// Builds the second node of the same camera. It copies the identity and the capabilities of the
// capture node, so the node name, index, device_caps and path suffix are what tell the two apart.
// The controls are not copied, and control calls answer -ENOTTY.
std::shared_ptr<FakeCamera> uvcMetadataTwin(const FakeCamera& capture, int number) {
    auto twin = std::make_shared<FakeCamera>();
    twin->node = capture.node;
    twin->node.sysName = "video" + std::to_string(number);
    twin->node.devnode = "/dev/" + twin->node.sysName;
    twin->node.index = 1;
    twin->cap = capture.cap;
    twin->cap.device_caps = V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_EXT_PIX_FORMAT;
    twin->noControlIoctls = true;
    // its identity ends in index1
    if (auto at = twin->node.devicePath.rfind("index0"); at != std::string::npos)
        twin->node.devicePath.replace(at, 6, "index1");
    return twin;
}

// Here all four exposure modes are offered and the menu starts at 0, so the exposure time,
// writable only at 1, begins inactive.
std::shared_ptr<FakeCamera> irisCamera(int number, const std::string& devicePath) {
    auto camera = node(number, devicePath, "Iris Cam", "uvcvideo", "usb-0000:00:14.0-3",
                       V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_STREAMING);
    camera->node.usb = true;
    camera->add(menu(V4L2_CID_EXPOSURE_AUTO, "Auto Exposure", 0, 3, 0, {}, kExposureTexts));
    camera->add(slave(integer(V4L2_CID_EXPOSURE_ABSOLUTE, "Exposure Time, Absolute", 1, 10000, 1, 156),
                      V4L2_CID_EXPOSURE_AUTO, {1}));
    camera->add(integer(V4L2_CID_IRIS_ABSOLUTE, "Iris, Absolute", 100, 1600, 10, 280));
    camera->add(integer(V4L2_CID_PAN_ABSOLUTE, "Pan, Absolute", -648000, 648000, 3600, 0));
    camera->add(integer(V4L2_CID_TILT_ABSOLUTE, "Tilt, Absolute", -324000, 324000, 3600, 0));
    camera->add(integer(V4L2_CID_ZOOM_ABSOLUTE, "Zoom, Absolute", 100, 500, 1, 100));
    return camera;
}

std::shared_ptr<FakeCamera> loopbackNode(int number) {
    // Offers both capture and output on one node, and its only control lies in the user class but
    // has no V4L2_CID name here.
    auto camera =
        node(number, "platform-v4l2loopback-000-video-index0", "Dummy video device (0x0000)", "v4l2 loopback",
             "platform:v4l2loopback-000", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_OUTPUT | V4L2_CAP_STREAMING);
    camera->add(boolean(0x0098f900, "keep_format", 0));
    return camera;
}

std::shared_ptr<FakeCamera> mediaControllerNode(int number) {
    // Has the capture capability and a working control, so neither of these is enough to recognise
    // a camera; V4L2_CAP_IO_MC is what sets it apart from the others built here.
    auto camera =
        node(number, "pci-0000:00:05.0-video-index" + std::to_string(number), "Intel IPU6 ISYS Capture 0", "isys",
             "PCI:0000:00:05.0", V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_META_CAPTURE | V4L2_CAP_STREAMING | V4L2_CAP_IO_MC);
    camera->add(integer(V4L2_CID_BRIGHTNESS, "Brightness", 0, 255, 1, 128)); // even so: not a camera node
    return camera;
}

// ---- Streaming

namespace {
constexpr std::uint32_t kPage = 4096;
bool capture(std::uint32_t type) {
    return type == V4L2_BUF_TYPE_VIDEO_CAPTURE;
}
} // namespace

// Plays the hardware: puts one frame into the oldest queued buffer and moves that buffer to the
// done list. It returns false, and the frame is lost, when the stream is off or no buffer is
// queued.
bool FakeCamera::deliverFrame(const std::vector<std::uint8_t>& bytes) {
    FakeStreaming& s = streaming;
    if (!s.streaming || !s.owner || s.queued.empty())
        return false;
    const std::uint32_t index = s.queued.front();
    s.queued.pop_front();
    auto& buffer = s.buffers[index];
    // A frame larger than the buffer is cut. A shorter one leaves old bytes behind it, so readers
    // must go by bytesUsed and not by the buffer length.
    const std::size_t size = std::min(bytes.size(), buffer.size());
    std::copy_n(bytes.begin(), size, buffer.begin());
    s.bytesUsed[index] = static_cast<std::uint32_t>(size);
    s.done.push_back(index);
    s.owner->signal();
    return true;
}

// Ends the stream for its owner and does nothing for any other handle, so closing a second handle
// leaves a running stream alone. The chosen format and the counters are kept.
void FakeCamera::releaseStream(FakeV4l2Device* device) {
    FakeStreaming& s = streaming;
    if (s.owner != device)
        return;
    s.owner = nullptr;
    s.streaming = false;
    s.buffers.clear();
    s.bytesUsed.clear();
    s.queued.clear();
    s.done.clear();
}

void FakeV4l2Device::signal() {
    const std::uint64_t one = 1;
    (void)::write(m_eventFd, &one, sizeof one);
}

// A camera without stream formats answers -ENOTTY, as if the call did not exist; an index past the
// end gives -EINVAL, which ends the caller's enumeration.
int FakeV4l2Device::enumFormat(v4l2_fmtdesc& format) {
    if (int r = enter())
        return r;
    const auto& formats = m_camera->streaming.formats;
    if (formats.empty())
        return -ENOTTY;
    if (!capture(format.type) || format.index >= formats.size())
        return -EINVAL;
    format.pixelformat = formats[format.index].pixelFormat;
    format.flags = format.pixelformat == V4L2_PIX_FMT_MJPEG ? V4L2_FMT_FLAG_COMPRESSED : 0;
    return 0;
}

int FakeV4l2Device::enumFrameSizes(v4l2_frmsizeenum& size) {
    if (int r = enter())
        return r;
    for (const FakeStreamFormat& format : m_camera->streaming.formats) {
        if (format.pixelFormat != size.pixel_format)
            continue;
        // A stepwise format has a single entry that describes the whole range, so only index 0 is
        // valid.
        if (format.stepwise) {
            if (size.index != 0)
                return -EINVAL;
            size.type = V4L2_FRMSIZE_TYPE_STEPWISE;
            size.stepwise = *format.stepwise;
            return 0;
        }
        if (size.index >= format.sizes.size())
            return -EINVAL;
        size.type = V4L2_FRMSIZE_TYPE_DISCRETE;
        size.discrete.width = format.sizes[size.index].first;
        size.discrete.height = format.sizes[size.index].second;
        return 0;
    }
    return -EINVAL;
}

int FakeV4l2Device::getFormat(v4l2_format& format) {
    if (int r = enter())
        return r;
    if (m_camera->streaming.formats.empty())
        return -ENOTTY;
    if (!capture(format.type))
        return -EINVAL;
    format.fmt.pix = m_camera->streaming.format;
    return 0;
}

// Settles on a format instead of refusing an unknown one, and writes the result back. The caller
// must read the returned format, as it may differ from the request.
int FakeV4l2Device::setFormat(v4l2_format& format) {
    if (int r = enter())
        return r;
    FakeStreaming& s = m_camera->streaming;
    if (s.formats.empty())
        return -ENOTTY;
    if (!capture(format.type))
        return -EINVAL;
    // The stream belongs to the handle that requested buffers; until it releases them, other
    // handles get -EBUSY.
    if (s.heldElsewhere || (s.owner && s.owner != this))
        return -EBUSY;
    // As a driver does: an unknown format becomes the first, the size the nearest offered.
    const FakeStreamFormat* chosen = &s.formats.front();
    for (const FakeStreamFormat& offered : s.formats)
        if (offered.pixelFormat == format.fmt.pix.pixelformat)
            chosen = &offered;
    v4l2_pix_format pix{};
    pix.pixelformat = chosen->pixelFormat;
    pix.width = format.fmt.pix.width;
    pix.height = format.fmt.pix.height;
    // With 640x480, 1280x720 and 1920x1080 on offer, a request for 1600x900 gets 1280x720 and one
    // for 320x240 gets 640x480. Stepwise formats, and those that list no sizes, keep the requested
    // size unchanged.
    if (!chosen->stepwise && !chosen->sizes.empty()) {
        // The largest that fits the request, else the smallest offered.
        auto best = *std::min_element(chosen->sizes.begin(), chosen->sizes.end(),
                                      [](auto a, auto b) { return a.first * a.second < b.first * b.second; });
        for (const auto& size : chosen->sizes)
            if (size.first <= pix.width && size.second <= pix.height &&
                size.first * size.second > best.first * best.second)
                best = size;
        pix.width = best.first;
        pix.height = best.second;
    }
    pix.field = V4L2_FIELD_NONE;
    // YUYV takes two bytes per pixel: 640x480 gives 1280 bytes per line and 614400 in all. Other
    // formats report no line length and reserve one byte per pixel, here 307200.
    pix.bytesperline = pix.pixelformat == V4L2_PIX_FMT_YUYV ? pix.width * 2 : 0;
    pix.sizeimage = pix.pixelformat == V4L2_PIX_FMT_YUYV ? pix.width * pix.height * 2 : pix.width * pix.height;
    s.format = pix;
    format.fmt.pix = pix;
    return 0;
}

int FakeV4l2Device::setStreamParm(v4l2_streamparm& parm) {
    if (int r = enter())
        return r;
    // The numerator is the divisor below, so 0 has to be refused.
    if (!capture(parm.type) || parm.parm.capture.timeperframe.numerator == 0)
        return -EINVAL;
    // The interval is turned into a rate by whole-number division: 1/30 gives 30, while 1001/30000
    // gives 29.
    m_camera->streaming.framesPerSecond =
        parm.parm.capture.timeperframe.denominator / parm.parm.capture.timeperframe.numerator;
    return 0;
}

// Allocates the buffers and makes this handle the owner of the stream, which the later buffer and
// stream calls require. A count of 0 frees them and gives up the ownership.
int FakeV4l2Device::requestBuffers(v4l2_requestbuffers& request) {
    if (int r = enter())
        return r;
    FakeStreaming& s = m_camera->streaming;
    if (s.formats.empty())
        return -ENOTTY;
    if (!capture(request.type) || request.memory != V4L2_MEMORY_MMAP)
        return -EINVAL;
    if (s.heldElsewhere || (s.owner && s.owner != this))
        return -EBUSY;
    if (request.count == 0) {
        if (s.mapped > 0)
            return -EBUSY; // buffers still mapped
        m_camera->releaseStream(this);
        return 0;
    }
    // The count is capped at 8 and written back, so the caller must use the returned number and
    // not the one it asked for.
    request.count = std::min<std::uint32_t>(request.count, 8);
    s.owner = this;
    const std::uint32_t size = std::max<std::uint32_t>(s.format.sizeimage, kPage);
    // Lengths are rounded up to whole pages, as mapped memory would be: 38400 bytes become 10
    // pages, or 40960. The minimum of one page covers a stream whose format was never set.
    s.buffers.assign(request.count, std::vector<std::uint8_t>((size + kPage - 1) / kPage * kPage));
    s.bytesUsed.assign(request.count, 0);
    s.queued.clear();
    s.done.clear();
    return 0;
}

int FakeV4l2Device::queryBuffer(v4l2_buffer& buffer) {
    if (int r = enter())
        return r;
    FakeStreaming& s = m_camera->streaming;
    if (s.owner != this || buffer.index >= s.buffers.size())
        return -EINVAL;
    buffer.length = static_cast<std::uint32_t>(s.buffers[buffer.index].size());
    // The offset is only a key that mapBuffer turns back into an index. The keys lie 4194304
    // apart, so buffer 2 gets 8388608.
    buffer.m.offset = buffer.index * 1024 * kPage;
    return 0;
}

// Does not pass through enter(), so it is not counted as a call and checks for an unplug itself.
// Errors are positive errno values here.
void* FakeV4l2Device::mapBuffer(std::size_t length, std::uint32_t offset, int& error) {
    FakeStreaming& s = m_camera->streaming;
    const std::uint32_t index = offset / (1024 * kPage);
    if (m_camera->unplugged) {
        error = ENODEV;
        return nullptr;
    }
    if (s.owner != this || index >= s.buffers.size() || length > s.buffers[index].size()) {
        error = EINVAL;
        return nullptr;
    }
    // requestBuffers refuses to free the buffers while this count is above 0, so each successful
    // map needs its unmap.
    ++s.mapped;
    error = 0;
    // Points straight into the camera's own storage, which is how deliverFrame's bytes become
    // visible without a copy. The pointer is good only until the buffers are replaced or released.
    return s.buffers[index].data();
}

// Works after an unplug as well, so that a caller can still clean up. Only the count changes; the
// memory stays with the camera.
int FakeV4l2Device::unmapBuffer(void* address, std::size_t length) {
    (void)address;
    (void)length;
    --m_camera->streaming.mapped;
    return 0;
}

int FakeV4l2Device::queueBuffer(v4l2_buffer& buffer) {
    if (int r = enter())
        return r;
    FakeStreaming& s = m_camera->streaming;
    if (s.owner != this || buffer.index >= s.buffers.size())
        return -EINVAL;
    // Buffers can be queued before streamOn; they wait until deliverFrame finds the stream
    // running.
    s.queued.push_back(buffer.index);
    return 0;
}

// Returns the oldest finished frame, or -EAGAIN when none is ready. The buffer then belongs to the
// caller and is not filled again until it is passed to queueBuffer.
int FakeV4l2Device::dequeueBuffer(v4l2_buffer& buffer) {
    if (int r = enter())
        return r;
    FakeStreaming& s = m_camera->streaming;
    if (s.owner != this || !s.streaming)
        return -EINVAL;
    if (s.done.empty()) {
        std::uint64_t drained = 0;
        (void)::read(m_eventFd, &drained, sizeof drained);
        return -EAGAIN;
    }
    buffer.index = s.done.front();
    s.done.pop_front();
    buffer.bytesused = s.bytesUsed[buffer.index];
    buffer.flags = V4L2_BUF_FLAG_MAPPED | V4L2_BUF_FLAG_DONE;
    ++s.framesTaken;
    // One read clears the signals of all frames, so it waits until the last finished frame is
    // taken; draining earlier would hide the remaining ones from a poller.
    if (s.done.empty()) {
        std::uint64_t drained = 0;
        (void)::read(m_eventFd, &drained, sizeof drained);
    }
    return 0;
}

int FakeV4l2Device::streamOn(std::uint32_t type) {
    if (int r = enter())
        return r;
    FakeStreaming& s = m_camera->streaming;
    // Without an earlier requestBuffers on this handle there is no ownership, and the call fails.
    if (!capture(type) || s.owner != this)
        return -EINVAL;
    // The injected error is not used up, so every start fails until the test clears it. streamOns
    // counts only the starts that succeed.
    if (s.streamOnError)
        return -s.streamOnError;
    s.streaming = true;
    ++s.streamOns;
    return 0;
}

int FakeV4l2Device::streamOff(std::uint32_t type) {
    if (int r = enter())
        return r;
    FakeStreaming& s = m_camera->streaming;
    if (!capture(type) || s.owner != this)
        return -EINVAL;
    s.streaming = false;
    // Finished frames nobody fetched are dropped, and their buffers go to the back of the queue,
    // behind those already waiting. Ownership and buffers stay, so streamOn can follow without a
    // new request.
    for (std::uint32_t index : s.done)
        s.queued.push_back(index);
    s.done.clear();
    return 0;
}

} // namespace tavelo::test
