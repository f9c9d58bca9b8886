#pragma once

// Device changes on Linux: a libudev monitor on the video and USB
// subsystems, read on the event loop through a socket notifier. Events come
// after udev has processed them, so a new camera's device node exists by the
// time its video device is reported.

#include "desktop/DeviceEventSource.h"

#include <string>

class QSocketNotifier;
struct udev;
struct udev_monitor;
struct udev_device;

namespace tavelo {

class UdevDeviceEventSource : public DeviceEventSource {
    Q_OBJECT
public:
    explicit UdevDeviceEventSource(QObject* parent = nullptr);
    ~UdevDeviceEventSource() override;

    bool isActive() const override { return m_notifier != nullptr; }
    // Why the monitor could not start; empty when it runs.
    const std::string& errorText() const { return m_error; }

    // The event a udev device report stands for.
    static DeviceEvent eventOf(udev_device* device);

private:
    void receive();

    udev* m_udev = nullptr;
    udev_monitor* m_monitor = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    std::string m_error;
};

} // namespace tavelo
