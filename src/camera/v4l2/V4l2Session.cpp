/*
 * Reads, writes and describes the controls of one V4L2 node, keeping descriptions and menus so
 * that the driver is not asked again until they are forgotten. query() is the base: usable(),
 * menuIndexes(), get() and set() all start from the description it returns. Results of the device
 * calls pass through track(), which remembers a lost camera for later calls.
 */
#include "camera/v4l2/V4l2Session.h"

#include <cerrno>
#include <cstring>
#include <limits>

namespace tavelo {

// Saturates instead of wrapping: 3000000000 becomes 2147483647.
std::int32_t clampToInt32(std::int64_t value) {
    if (value < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (value > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

V4l2Session::V4l2Session(std::unique_ptr<V4l2Device> device) : m_device(std::move(device)) {}

// Nothing here clears the flag again, so a camera that returns needs a new session.
int V4l2Session::track(int result) {
    if (result == -ENODEV || result == -ENXIO)
        m_gone = true;
    return result;
}

// Refusals are cached as well as successes, so a control the driver does not have is asked for
// only once. When the camera is gone, out stays untouched.
int V4l2Session::query(std::uint32_t id, v4l2_query_ext_ctrl& out) {
    if (m_gone)
        return -ENODEV;
    if (auto it = m_queries.find(id); it != m_queries.end()) {
        out = it->second.query;
        return it->second.result;
    }
    Cached cached;
    cached.query.id = id;
    // ENOTTY means that the driver lacks the extended query. The flag then sends every later id
    // straight to the older call, whose answer is copied into the newer structure so callers see
    // one form.
    int result = m_noExtQuery ? -ENOTTY : track(m_device->queryExtCtrl(cached.query));
    if (result == -ENOTTY) {
        m_noExtQuery = true;
        v4l2_queryctrl old{};
        old.id = id;
        result = track(m_device->queryCtrl(old));
        if (result == 0) {
            cached.query = {};
            cached.query.id = old.id;
            cached.query.type = old.type;
            std::memcpy(cached.query.name, old.name, sizeof old.name);
            cached.query.minimum = old.minimum;
            cached.query.maximum = old.maximum;
            cached.query.step = static_cast<std::uint64_t>(old.step);
            cached.query.default_value = old.default_value;
            cached.query.flags = old.flags;
            // The older call describes single 32-bit values, hence one element of four bytes.
            cached.query.elem_size = 4;
            cached.query.elems = 1;
        }
    }
    if (result == -ENODEV || result == -ENXIO)
        return result; // not worth keeping
    cached.result = result;
    m_queries[id] = cached;
    out = cached.query;
    return result;
}

int V4l2Session::usable(std::uint32_t id, v4l2_query_ext_ctrl& out) {
    if (const int result = query(id, out); result != 0)
        return result;
    // Integer menus and 64-bit integers are left out, so they give -EINVAL even when the driver
    // describes them properly.
    const bool typeFits =
        out.type == V4L2_CTRL_TYPE_INTEGER || out.type == V4L2_CTRL_TYPE_BOOLEAN || out.type == V4L2_CTRL_TYPE_MENU;
    if (!typeFits || (out.flags & V4L2_CTRL_FLAG_DISABLED))
        return -EINVAL;
    return 0;
}

// The reference points into the cache, or to a shared empty list on failure. It must not be held
// across forget() or forgetAll().
const std::vector<std::int64_t>& V4l2Session::menuIndexes(std::uint32_t id) {
    static const std::vector<std::int64_t> none;
    if (auto it = m_menus.find(id); it != m_menus.end())
        return it->second;
    v4l2_query_ext_ctrl q{};
    if (query(id, q) != 0 || (q.type != V4L2_CTRL_TYPE_MENU && q.type != V4L2_CTRL_TYPE_INTEGER_MENU))
        return none;
    std::vector<std::int64_t> indexes;
    // A menu is at most a few dozen items; a broken range must not make us
    // loop for long.
    const std::int64_t last = std::min<std::int64_t>(q.maximum, q.minimum + 255);
    // With minimum 0 and maximum 1000 the loop ends at 255, after 256 questions.
    for (std::int64_t index = q.minimum; index <= last; ++index) {
        v4l2_querymenu item{};
        item.id = id;
        item.index = static_cast<std::uint32_t>(index);
        const int result = track(m_device->queryMenu(item));
        if (result == -ENODEV || result == -ENXIO)
            return none;
        // Menus may have gaps: if a range of 0 to 3 answers only for 1 and 3, the list is 1, 3.
        if (result == 0)
            indexes.push_back(index);
    }
    return m_menus[id] = std::move(indexes);
}

bool V4l2Session::menuOffers(std::uint32_t id, std::int64_t index) {
    for (const std::int64_t offered : menuIndexes(id))
        if (offered == index)
            return true;
    return false;
}

std::string V4l2Session::menuText(std::uint32_t id, std::int64_t index, bool integerMenu) {
    v4l2_querymenu item{};
    item.id = id;
    item.index = static_cast<std::uint32_t>(index);
    if (m_gone || track(m_device->queryMenu(item)) != 0)
        return {};
    if (integerMenu)
        return std::to_string(static_cast<long long>(item.value));
    // The length is bounded by the field, so a name that fills it without a terminating zero is
    // not read past its end.
    return std::string(reinterpret_cast<const char*>(item.name),
                       strnlen(reinterpret_cast<const char*>(item.name), sizeof item.name));
}

int V4l2Session::get(std::uint32_t id, std::int64_t& value) {
    if (m_gone)
        return -ENODEV;
    v4l2_query_ext_ctrl q{};
    const bool wide = query(id, q) == 0 && q.type == V4L2_CTRL_TYPE_INTEGER64;
    // The query may itself have found the camera gone. Any other query failure only leaves wide
    // false, and the read is still tried.
    if (m_gone)
        return -ENODEV;
    int result = track(m_device->getControl(id, value, wide));
    if (result == -EPROTO) // a failed USB transfer: once more
        result = track(m_device->getControl(id, value, wide));
    return result;
}

int V4l2Session::set(std::uint32_t id, std::int64_t& value) {
    if (m_gone)
        return -ENODEV;
    v4l2_query_ext_ctrl q{};
    const bool wide = query(id, q) == 0 && q.type == V4L2_CTRL_TYPE_INTEGER64;
    if (m_gone)
        return -ENODEV;
    // The device call may change value, so the second attempt must start again from the number the
    // caller wanted.
    const std::int64_t wanted = value;
    int result = track(m_device->setControl(id, value, wide));
    if (result == -EPROTO) { // a failed USB transfer: once more
        value = wanted;
        result = track(m_device->setControl(id, value, wide));
    }
    return result;
}

// The menu list was built from the description's range, so both must go together.
void V4l2Session::forget(std::uint32_t id) {
    m_queries.erase(id);
    m_menus.erase(id);
}

void V4l2Session::forgetAll() {
    m_queries.clear();
    m_menus.clear();
}

} // namespace tavelo
