#pragma once

// One of the two property interfaces of a bound V4L2 camera: the nineteen
// properties read and written through their value controls and auto
// companions.

#include "camera/CameraStack.h"
#include "camera/v4l2/V4l2PropertyMap.h"
#include "camera/v4l2/V4l2Session.h"

#include <functional>
#include <memory>
#include <optional>

namespace tavelo {

class V4l2PropertySet final : public PropertySet {
public:
    V4l2PropertySet(std::shared_ptr<V4l2Session> session, PropertyInterface which);

    HResult get(std::int32_t id, std::int32_t& value, std::int32_t& flags) override;
    HResult set(std::int32_t id, std::int32_t value, std::int32_t flags) override;
    // From the controls the device listed: no value is read.
    HResult availability(std::int32_t id) override;
    // The mode is the auto companion's: the value control is not read.
    HResult setKeepingMode(std::int32_t id, std::int32_t value) override;
    HResult getRange(std::int32_t id, RawRange& range) override;
    // The value controls and auto companions of all of them read in one
    // batch per control class.
    HResult getMany(const std::vector<std::int32_t>& ids, std::vector<PropertyValue>& out) override;

    // The exposure mode that gives the wished auto states, among the modes the
    // camera offers; nullopt when none fits.
    static std::optional<std::int64_t> chooseExposureMode(bool exposureAuto, bool irisAuto, bool hasIris,
                                                          const std::vector<std::int64_t>& offered);

private:
    struct Resolved {
        const V4l2Property* property = nullptr;
        std::uint32_t control = 0;
        v4l2_query_ext_ctrl query{};
    };
    struct AutoState {
        bool exists = false;  // the companion control is there
        bool capable = false; // and can switch auto on and off
        bool inAuto = false;
        std::int64_t mode = 0; // companion value
    };

    // Reads a control's value: from the camera, or from a batch read before.
    using Reader = std::function<int(std::uint32_t id, std::int64_t& value)>;

    HResult resolve(std::int32_t id, Resolved& out);
    HResult autoState(const Resolved& r, AutoState& state);
    // The property's control and its AUTO companion's state.
    HResult resolveWithMode(std::int32_t id, Resolved& r, AutoState& state);
    // set() once the property is resolved and its companion read.
    HResult setResolved(std::int32_t id, const Resolved& r, const AutoState& state, std::int32_t value,
                        std::int32_t flags);
    HResult autoState(const Resolved& r, AutoState& state, const Reader& read);
    HResult getWith(std::int32_t id, std::int32_t& value, std::int32_t& flags, const Reader& read);
    bool hasIris();
    HResult switchOn(const Resolved& r, const AutoState& state);
    // Writes the companion to manual when it is in auto, before a value write.
    HResult switchOff(const Resolved& r);
    HResult writeValue(std::int32_t id, const Resolved& r, std::int64_t value);
    std::int64_t fit(const Resolved& r, std::int64_t value) const;

    std::shared_ptr<V4l2Session> m_session;
    PropertyInterface m_interface;
};

} // namespace tavelo
