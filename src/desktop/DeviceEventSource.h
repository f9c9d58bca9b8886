#pragma once

// Where device changes come from: the platform's device manager, the
// simulated cameras' file, or a test. A source reports on the event loop's
// thread.

#include "system/DeviceEvent.h"

#include <QMetaType>
#include <QObject>

#include <memory>
#include <vector>

namespace tavelo {

class DeviceEventSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~DeviceEventSource() override = default;

    // Whether the source can report anything (its monitor is running).
    virtual bool isActive() const = 0;

signals:
    void deviceChanged(const tavelo::DeviceEvent& event);
};

// The sources for this process: the simulated cameras' file when
// TAVELO_SIM_CAMERAS names it, otherwise the platform's device manager.
std::vector<std::unique_ptr<DeviceEventSource>> createDeviceEventSources();
// The platform's source; defined by the platform's source file. Null where
// the platform reports nothing.
std::unique_ptr<DeviceEventSource> createPlatformDeviceEventSource();

} // namespace tavelo

Q_DECLARE_METATYPE(tavelo::DeviceEvent)
