#pragma once

// One bound camera: the open node with the control queries cached, shared by
// the bound filter and its two property sets. The controls are walked once
// (QUERY_EXT_CTRL with the NEXT flags, else QUERYCTRL with NEXT_CTRL) on the
// first query, and the walk answers every later query, "no such control"
// included, and lists every control for the settings dialog; a driver that
// cannot walk is asked one control at a time. Once the node reports that the
// camera is gone, every call answers ENODEV at once without asking again.

#include "camera/v4l2/V4l2Device.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tavelo {

class V4l2Session {
public:
    explicit V4l2Session(std::unique_ptr<V4l2Device> device);

    V4l2Device& device() { return *m_device; }
    bool gone() const { return m_gone; }
    void markGone() { m_gone = true; }

    // The control's description (cached); 0 or a negative errno.
    int query(std::uint32_t id, v4l2_query_ext_ctrl& out);
    // As query(), but a session that has not walked yet asks for this one
    // control alone: for a quick look (the enumeration) at a camera that may
    // never be used.
    int probe(std::uint32_t id, v4l2_query_ext_ctrl& out);
    // A value control the nineteen properties can use: integer, boolean or
    // menu, not disabled. 0 or a negative errno (-EINVAL when unusable).
    int usable(std::uint32_t id, v4l2_query_ext_ctrl& out);
    // usable() through probe().
    int probeUsable(std::uint32_t id, v4l2_query_ext_ctrl& out);
    // Every control the walk met, in the driver's order, class entries left
    // out; a control forgotten since is described anew. Walks when the
    // session has not walked yet. 0 or a negative errno; a driver that
    // cannot walk lists nothing.
    int controls(std::vector<v4l2_query_ext_ctrl>& out);

    // The menu indexes the driver really offers (cached).
    const std::vector<std::int64_t>& menuIndexes(std::uint32_t id);
    bool menuOffers(std::uint32_t id, std::int64_t index);
    // The offered items with their names (an integer menu: its numbers), from
    // the same answers as menuIndexes.
    std::vector<std::pair<std::int64_t, std::string>> menuItems(std::uint32_t id);

    int get(std::uint32_t id, std::int64_t& value);
    // The values of several controls, one G_EXT_CTRLS per control class;
    // where the driver refuses a batch, each control of it is read alone.
    // out[id]: the result (0 or a negative errno) and the value.
    void getMany(const std::vector<std::uint32_t>& ids, std::map<std::uint32_t, std::pair<int, std::int64_t>>& out);
    int set(std::uint32_t id, std::int64_t& value);
    // A string control's value, read into a buffer of its maximum length + 1.
    int getText(std::uint32_t id, std::string& text);

    // Forget cached descriptions (a range or flags change was reported): the
    // control is asked for on its own next time; forgetAll walks again.
    void forget(std::uint32_t id);
    void forgetAll();

private:
    // ENODEV and ENXIO mark the camera gone.
    int track(int result);
    int lookup(std::uint32_t id, v4l2_query_ext_ctrl& out, bool mayWalk);
    int queryOne(std::uint32_t id, v4l2_query_ext_ctrl& out);
    // One step of a walk or one control: QUERY_EXT_CTRL, or QUERYCTRL for
    // drivers without it.
    int ask(v4l2_query_ext_ctrl& query);
    void walk();

    struct Cached {
        int result = 0;
        v4l2_query_ext_ctrl query{};
    };

    enum class Walk { NotYet, Done, Unavailable };

    struct Menu {
        std::vector<std::int64_t> indexes; // offered
        std::vector<v4l2_querymenu> items; // their answers, in the same order
        bool integer = false;              // an integer menu: items carry numbers
    };
    const Menu& menu(std::uint32_t id);

    std::unique_ptr<V4l2Device> m_device;
    bool m_gone = false;
    bool m_noExtQuery = false; // driver without QUERY_EXT_CTRL
    Walk m_walk = Walk::NotYet;
    std::map<std::uint32_t, Cached> m_queries;
    std::vector<std::uint32_t> m_walked; // every control the walk met, in its order
    std::set<std::uint32_t> m_forgotten; // asked for on their own after a walk
    std::map<std::uint32_t, Menu> m_menus;
};

// A QUERYCTRL answer in the extended form.
v4l2_query_ext_ctrl extendedQuery(const v4l2_queryctrl& old);

// Clamps a 64-bit driver number to the 32 bits of the seam.
std::int32_t clampToInt32(std::int64_t value);

} // namespace tavelo
