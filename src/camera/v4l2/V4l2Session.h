#pragma once

// One bound camera: the open node with the control queries cached, shared by
// the bound filter and its two property sets. Once the node reports that the
// camera is gone, every call answers ENODEV at once without asking again.

#include "camera/v4l2/V4l2Device.h"

#include <cstdint>
#include <map>
#include <memory>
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
    // A value control the nineteen properties can use: integer, boolean or
    // menu, not disabled. 0 or a negative errno (-EINVAL when unusable).
    int usable(std::uint32_t id, v4l2_query_ext_ctrl& out);
    // The menu indexes the driver really offers (cached).
    const std::vector<std::int64_t>& menuIndexes(std::uint32_t id);
    bool menuOffers(std::uint32_t id, std::int64_t index);
    std::string menuText(std::uint32_t id, std::int64_t index, bool integerMenu);

    int get(std::uint32_t id, std::int64_t& value);
    int set(std::uint32_t id, std::int64_t& value);

    // Forget cached descriptions (a range or flags change was reported).
    void forget(std::uint32_t id);
    void forgetAll();

private:
    // ENODEV and ENXIO mark the camera gone.
    int track(int result);

    struct Cached {
        int result = 0;
        v4l2_query_ext_ctrl query{};
    };

    std::unique_ptr<V4l2Device> m_device;
    bool m_gone = false;
    bool m_noExtQuery = false; // driver without QUERY_EXT_CTRL
    std::map<std::uint32_t, Cached> m_queries;
    std::map<std::uint32_t, std::vector<std::int64_t>> m_menus;
};

// Clamps a 64-bit driver number to the 32 bits of the seam.
std::int32_t clampToInt32(std::int64_t value);

} // namespace tavelo
