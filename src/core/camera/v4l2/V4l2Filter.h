#pragma once

// A bound V4L2 camera: its two property interfaces, every control for the
// settings dialog, and control-change events.

#include "camera/CameraStack.h"
#include "camera/v4l2/V4l2Session.h"

#include <memory>

namespace tavelo {

class V4l2Filter final : public CaptureFilter {
public:
    explicit V4l2Filter(std::shared_ptr<V4l2Session> session);
    ~V4l2Filter() override;

    std::shared_ptr<PropertySet> queryInterface(PropertyInterface which) override;
    // From the session's walk of the controls; the values in one read per
    // control class.
    HResult listControls(std::vector<DeviceControl>& controls) override;
    // The next listing (or property query) walks the controls again.
    HResult setControl(std::uint32_t id, std::int64_t value) override;
    // One control read alone.
    HResult getControl(std::uint32_t id, std::int64_t& value) override;
    // Subscribes to the control events on first use; -1 when the driver has none.
    int eventHandle() const override;
    // Control events arrive as priority data, never as readable data.
    EventSignal eventSignal() const override { return EventSignal::Priority; }
    std::vector<ControlEvent> takeEvents() override;

private:
    HResult writeControl(std::uint32_t id, std::int64_t value);
    bool subscribe() const;
    void translate(const v4l2_event& event, std::vector<ControlEvent>& out);

    std::shared_ptr<V4l2Session> m_session;
    mutable bool m_subscribeTried = false;
    mutable bool m_subscribed = false;
    bool m_goneReported = false;
};

} // namespace tavelo
