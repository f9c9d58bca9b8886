/*
 * Puts a cache and error handling between the property code and the device node. Description
 * requests end in lookup(), which answers from the cache, from a walk over the controls or from a
 * single question, in that order of preference. Value reads and writes consult the description
 * first to learn the control's width, then go to the device. Device results pass through track(),
 * so a lost camera is noticed wherever it first shows. After a reported change, forget() or
 * forgetAll() has to be called, or the old description stays in use.
 */
#include "camera/v4l2/V4l2Session.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace tavelo {

std::int32_t clampToInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

V4l2Session::V4l2Session(std::unique_ptr<V4l2Device> device) : m_device(std::move(device)) {}

// Sets the flag and passes the result on unchanged. Nothing in this class clears the flag again,
// not even forgetAll().
int V4l2Session::track(int result) {
    if (result == -ENODEV || result == -ENXIO)
        m_gone = true;
    return result;
}

v4l2_query_ext_ctrl extendedQuery(const v4l2_queryctrl& old) {
    v4l2_query_ext_ctrl query{};
    query.id = old.id;
    query.type = old.type;
    std::memcpy(query.name, old.name, sizeof old.name);
    query.minimum = old.minimum;
    query.maximum = old.maximum;
    query.step = static_cast<decltype(query.step)>(old.step);
    query.default_value = old.default_value;
    query.flags = old.flags;
    query.elem_size = 4;
    query.elems = 1;
    if (old.type == V4L2_CTRL_TYPE_BITMASK) { // 32 bits, never negative
        // The old structure holds signed 32-bit numbers, so a mask with all bits set arrives as
        // -1. The cast makes it 4294967295 instead of letting the sign spread to 64 bits.
        query.maximum = static_cast<std::uint32_t>(old.maximum);
        query.default_value = static_cast<std::uint32_t>(old.default_value);
    }
    // A string's maximum leaves out the terminating zero, so a maximum of 31 needs 32 bytes.
    if (old.type == V4L2_CTRL_TYPE_STRING)
        query.elem_size = static_cast<std::uint32_t>(old.maximum) + 1;
    return query;
}

// The first -ENOTTY is remembered and the older request follows in the same call, so the caller
// does not notice the change. When the older request fails, query keeps what it held before.
int V4l2Session::ask(v4l2_query_ext_ctrl& query) {
    int result = m_noExtQuery ? -ENOTTY : track(m_device->queryExtCtrl(query));
    if (result == -ENOTTY) {
        m_noExtQuery = true;
        v4l2_queryctrl old{};
        // The older request does not know the compound flag. V4L2_CTRL_FLAG_NEXT_CTRL stays in the
        // id, so a walk can go on through this path.
        old.id = query.id & ~std::uint32_t{V4L2_CTRL_FLAG_NEXT_COMPOUND};
        result = track(m_device->queryCtrl(old));
        if (result == 0)
            query = extendedQuery(old);
    }
    return result;
}

void V4l2Session::walk() {
    constexpr std::uint32_t next = V4L2_CTRL_FLAG_NEXT_CTRL | V4L2_CTRL_FLAG_NEXT_COMPOUND;
    constexpr int maxEntries = 1024;
    std::uint32_t last = 0;
    int found = 0;
    for (int n = 0; n < maxEntries; ++n) {
        v4l2_query_ext_ctrl q{};
        // With the next flags set, the driver answers with the first control whose id is above
        // last and writes that id into q.
        q.id = last | next;
        const int result = ask(q);
        if (m_gone)
            return;
        // Ids must rise from step to step; a driver that repeats one would otherwise keep the loop
        // going over the same control.
        if (result != 0 || q.id <= last) { // EINVAL: no more controls
            // A driver that walks nothing may not walk at all: ask one by one.
            m_walk = found == 0 ? Walk::Unavailable : Walk::Done;
            return;
        }
        last = q.id;
        ++found;
        // Class entries are headings without a value. They move the walk on and count as found,
        // but are neither cached nor listed.
        if (q.type != V4L2_CTRL_TYPE_CTRL_CLASS) {
            m_queries[q.id] = Cached{0, q};
            m_walked.push_back(q.id);
        }
    }
    m_walk = Walk::Unavailable; // too many to trust the walk for what it missed
}

// Asks the device for one control and caches the answer, errors included, so that an absent
// control is not asked for again until it is forgotten.
int V4l2Session::queryOne(std::uint32_t id, v4l2_query_ext_ctrl& out) {
    Cached cached;
    cached.query.id = id;
    const int result = ask(cached.query);
    if (result == -ENODEV || result == -ENXIO)
        return result; // not worth keeping
    cached.result = result;
    m_queries[id] = cached;
    m_forgotten.erase(id);
    out = cached.query;
    return result;
}

int V4l2Session::lookup(std::uint32_t id, v4l2_query_ext_ctrl& out, bool mayWalk) {
    if (m_gone)
        return -ENODEV;
    if (auto it = m_queries.find(id); it != m_queries.end()) {
        out = it->second.query;
        return it->second.result;
    }
    // A forgotten id must be caught here: after a finished walk it would otherwise reach the end
    // of this function and be taken for a control that does not exist. A probe before the walk
    // also stops here and leaves m_walk as it is.
    if (m_forgotten.count(id) || (m_walk == Walk::NotYet && !mayWalk))
        return queryOne(id, out);
    if (m_walk == Walk::NotYet) {
        walk();
        if (m_gone)
            return -ENODEV;
        if (auto it = m_queries.find(id); it != m_queries.end()) {
            out = it->second.query;
            return it->second.result;
        }
    }
    if (m_walk == Walk::Unavailable)
        return queryOne(id, out);
    // The walk did not meet it: no such control.
    out = {};
    out.id = id;
    m_queries[id] = Cached{-EINVAL, out};
    return -EINVAL;
}

int V4l2Session::query(std::uint32_t id, v4l2_query_ext_ctrl& out) {
    return lookup(id, out, true);
}

int V4l2Session::probe(std::uint32_t id, v4l2_query_ext_ctrl& out) {
    return lookup(id, out, false);
}

namespace {
// A value control the nineteen properties can use.
int usableAnswer(int result, const v4l2_query_ext_ctrl& q) {
    if (result != 0)
        return result;
    const bool typeFits =
        q.type == V4L2_CTRL_TYPE_INTEGER || q.type == V4L2_CTRL_TYPE_BOOLEAN || q.type == V4L2_CTRL_TYPE_MENU;
    // The conditional operator binds last, so either an unfit type or the disabled flag gives
    // -EINVAL. That is the same answer as for an absent control, which lets the property code
    // treat both alike.
    return !typeFits || (q.flags & V4L2_CTRL_FLAG_DISABLED) ? -EINVAL : 0;
}
} // namespace

int V4l2Session::usable(std::uint32_t id, v4l2_query_ext_ctrl& out) {
    const int result = query(id, out);
    return usableAnswer(result, out);
}

int V4l2Session::probeUsable(std::uint32_t id, v4l2_query_ext_ctrl& out) {
    const int result = probe(id, out);
    return usableAnswer(result, out);
}

int V4l2Session::controls(std::vector<v4l2_query_ext_ctrl>& out) {
    out.clear();
    if (m_gone)
        return -ENODEV;
    if (m_walk == Walk::NotYet) {
        walk();
        if (m_gone)
            return -ENODEV;
    }
    // m_walked keeps the driver's order and still holds forgotten ids, which query() then asks for
    // anew. Controls whose query fails are left out. The walk is over by now, so query() does not
    // change the list under the loop.
    for (const std::uint32_t id : m_walked) {
        v4l2_query_ext_ctrl q{};
        const int result = query(id, q);
        if (m_gone)
            return -ENODEV;
        if (result == 0)
            out.push_back(q);
    }
    return 0;
}

// The reference points into m_menus, or to a shared empty menu if the control is no menu or the
// query fails. It holds until forget() for this id or forgetAll().
const V4l2Session::Menu& V4l2Session::menu(std::uint32_t id) {
    static const Menu none;
    if (auto it = m_menus.find(id); it != m_menus.end())
        return it->second;
    v4l2_query_ext_ctrl q{};
    if (query(id, q) != 0 || (q.type != V4L2_CTRL_TYPE_MENU && q.type != V4L2_CTRL_TYPE_INTEGER_MENU))
        return none;
    Menu menu;
    menu.integer = q.type == V4L2_CTRL_TYPE_INTEGER_MENU;
    // A menu is at most a few dozen items; a broken range must not make us
    // loop for long.
    const std::int64_t last = std::min<std::int64_t>(q.maximum, q.minimum + 255);
    for (std::int64_t index = q.minimum; index <= last; ++index) {
        v4l2_querymenu item{};
        item.id = id;
        item.index = static_cast<std::uint32_t>(index);
        const int result = track(m_device->queryMenu(item));
        // Leaving without storing keeps a half-read menu out of the cache. Other errors only mean
        // a gap in the menu, and that index is skipped.
        if (result == -ENODEV || result == -ENXIO)
            return none;
        if (result == 0) {
            menu.indexes.push_back(index);
            menu.items.push_back(item);
        }
    }
    return m_menus[id] = std::move(menu);
}

const std::vector<std::int64_t>& V4l2Session::menuIndexes(std::uint32_t id) {
    return menu(id).indexes;
}

bool V4l2Session::menuOffers(std::uint32_t id, std::int64_t index) {
    for (const std::int64_t offered : menuIndexes(id))
        if (offered == index)
            return true;
    return false;
}

std::vector<std::pair<std::int64_t, std::string>> V4l2Session::menuItems(std::uint32_t id) {
    const Menu& offered = menu(id);
    std::vector<std::pair<std::int64_t, std::string>> items;
    for (const v4l2_querymenu& item : offered.items) {
        const auto* name = reinterpret_cast<const char*>(item.name);
        // The name field has a fixed size, and strnlen keeps the read inside it even if no
        // terminating zero is present.
        items.emplace_back(item.index, offered.integer ? std::to_string(static_cast<long long>(item.value))
                                                       : std::string(name, strnlen(name, sizeof item.name)));
    }
    return items;
}

int V4l2Session::get(std::uint32_t id, std::int64_t& value) {
    if (m_gone)
        return -ENODEV;
    v4l2_query_ext_ctrl q{};
    // 64-bit controls are transferred through a different field, so the type must be known first.
    // If the query fails, the read is still tried as a normal control.
    const bool wide = query(id, q) == 0 && q.type == V4L2_CTRL_TYPE_INTEGER64;
    if (m_gone)
        return -ENODEV;
    int result = track(m_device->getControl(id, value, wide));
    if (result == -EPROTO) // a failed USB transfer: once more
        result = track(m_device->getControl(id, value, wide));
    return result;
}

void V4l2Session::getMany(const std::vector<std::uint32_t>& ids,
                          std::map<std::uint32_t, std::pair<int, std::int64_t>>& out) {
    std::map<std::uint32_t, std::vector<v4l2_ext_control>> byClass;
    std::vector<std::uint32_t> alone;
    for (const std::uint32_t id : ids) {
        v4l2_query_ext_ctrl q{};
        if (out.count(id))
            continue;
        // The placeholder marks the id as taken, so a duplicate later in the list is skipped; the
        // real answer replaces it below.
        out[id] = {-EINVAL, 0};
        // These are kept out of the batches: a 64-bit value does not fit the 32-bit field read
        // below, and one unreadable control can make the driver refuse the whole batch.
        if (query(id, q) != 0 || q.type == V4L2_CTRL_TYPE_INTEGER64 || (q.flags & V4L2_CTRL_FLAG_WRITE_ONLY)) {
            alone.push_back(id);
            continue;
        }
        v4l2_ext_control control{};
        control.id = id;
        byClass[V4L2_CTRL_ID2WHICH(id)].push_back(control);
    }
    for (auto& [which, controls] : byClass) {
        // A batch of one gains nothing, and get() adds the retry. Once the camera is gone, get()
        // answers -ENODEV for the remaining controls without touching the device.
        if (controls.size() == 1 || m_gone) {
            for (const auto& control : controls)
                alone.push_back(control.id);
            continue;
        }
        if (track(m_device->getControls(controls)) == 0) {
            for (const auto& control : controls)
                out[control.id] = {0, control.value};
        } else {
            for (const auto& control : controls) // refused: each on its own, with its own answer
                alone.push_back(control.id);
        }
    }
    for (const std::uint32_t id : alone) {
        std::int64_t value = 0;
        const int result = get(id, value);
        out[id] = {result, value};
    }
}

int V4l2Session::set(std::uint32_t id, std::int64_t& value) {
    if (m_gone)
        return -ENODEV;
    v4l2_query_ext_ctrl q{};
    const bool wide = query(id, q) == 0 && q.type == V4L2_CTRL_TYPE_INTEGER64;
    if (m_gone)
        return -ENODEV;
    // The value is passed by reference and may come back changed, so the retry must start from the
    // number first asked for.
    const std::int64_t wanted = value;
    int result = track(m_device->setControl(id, value, wide));
    if (result == -EPROTO) { // a failed USB transfer: once more
        value = wanted;
        result = track(m_device->setControl(id, value, wide));
    }
    return result;
}

// The text is emptied first, so an early return does not leave an older string with the caller.
int V4l2Session::getText(std::uint32_t id, std::string& text) {
    text.clear();
    if (m_gone)
        return -ENODEV;
    v4l2_query_ext_ctrl q{};
    if (const int result = query(id, q); result != 0)
        return result;
    // A string's maximum is its length without the terminating zero; no
    // driver's strings come near the cap.
    constexpr std::int64_t longest = 65535;
    if (q.type != V4L2_CTRL_TYPE_STRING || q.maximum < 0 || q.maximum > longest)
        return -EINVAL;
    const auto size = static_cast<std::uint32_t>(q.maximum + 1);
    int result = track(m_device->getText(id, size, text));
    if (result == -EPROTO) // a failed USB transfer: once more
        result = track(m_device->getText(id, size, text));
    return result;
}

void V4l2Session::forget(std::uint32_t id) {
    m_queries.erase(id);
    m_menus.erase(id);
    // Before the walk no mark is needed, because the walk will ask for the control anyway.
    // Afterwards the mark is what sends lookup() back to the device.
    if (m_walk != Walk::NotYet)
        m_forgotten.insert(id);
}

// Returns to the state before the walk, so the next query() walks again. What was learned about
// the node itself, m_gone and m_noExtQuery, is kept.
void V4l2Session::forgetAll() {
    m_queries.clear();
    m_menus.clear();
    m_walked.clear();
    m_forgotten.clear();
    m_walk = Walk::NotYet;
}

} // namespace tavelo
