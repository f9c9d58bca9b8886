/*
 * Listens to udev's netlink reports and emits deviceChanged() for each. The constructor builds a
 * chain of context, monitor, filters and notifier, and stops at the first step that fails with the
 * reason in m_error. The notifier is made last, so its presence is what isActive() goes by. When
 * the socket becomes readable, receive() drains it and eventOf() translates each report.
 */
#include "desktop/udev/UdevDeviceEventSource.h"

#include <libudev.h>

#include <QSocketNotifier>

namespace tavelo {

namespace {
std::string text(const char* value) {
    return value ? std::string(value) : std::string();
}

// The first of the properties that the device has.
std::string firstProperty(udev_device* device, std::initializer_list<const char*> keys) {
    // An empty value counts as missing, so the search goes on to the next key.
    for (const char* key : keys)
        if (const char* value = udev_device_get_property_value(device, key); value && *value)
            return value;
    return {};
}
} // namespace

UdevDeviceEventSource::UdevDeviceEventSource(QObject* parent) : DeviceEventSource(parent) {
    m_udev = udev_new();
    if (!m_udev) {
        m_error = "udev is not available";
        return;
    }
    m_monitor = udev_monitor_new_from_netlink(m_udev, "udev");
    if (!m_monitor) {
        m_error = "the udev monitor could not be created";
        return;
    }
    // Filters are added before receiving is enabled, so reports of other subsystems do not reach
    // the queue. The temporary strings live until the whole condition has been evaluated.
    if (udev_monitor_filter_add_match_subsystem_devtype(m_monitor, std::string(kVideoSubsystem).c_str(), nullptr) < 0 ||
        udev_monitor_filter_add_match_subsystem_devtype(m_monitor, std::string(kUsbSubsystem).c_str(), nullptr) < 0 ||
        udev_monitor_enable_receiving(m_monitor) < 0) {
        m_error = "the udev monitor could not be started";
        return;
    }
    const int fd = udev_monitor_get_fd(m_monitor);
    if (fd < 0) {
        m_error = "the udev monitor has no descriptor";
        return;
    }
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevDeviceEventSource::receive);
}

UdevDeviceEventSource::~UdevDeviceEventSource() {
    // The monitor owns the descriptor the notifier watches, so the notifier has to go first. After
    // a failed start some of these are null.
    delete m_notifier;
    if (m_monitor)
        udev_monitor_unref(m_monitor);
    if (m_udev)
        udev_unref(m_udev);
}

DeviceEvent UdevDeviceEventSource::eventOf(udev_device* device) {
    DeviceEvent event;
    const std::string action = text(udev_device_get_action(device));
    // Other actions, such as "change" or "bind", leave the event's default action.
    if (action == "add")
        event.action = DeviceEvent::Action::Added;
    else if (action == "remove")
        event.action = DeviceEvent::Action::Removed;
    event.subsystem = text(udev_device_get_subsystem(device));
    event.devicePath = text(udev_device_get_devpath(device));
    event.deviceType = text(udev_device_get_devtype(device));
    if (event.deviceType.empty())
        event.deviceType = event.subsystem;
    event.name = firstProperty(device, {"ID_V4L_PRODUCT", "ID_MODEL_FROM_DATABASE", "ID_MODEL"});
    // Without a udev name, the kernel's own attribute serves: "name" for a video device, "product"
    // for a USB one.
    if (event.name.empty())
        event.name =
            text(udev_device_get_sysattr_value(device, event.subsystem == kVideoSubsystem ? "name" : "product"));
    event.deviceNode = text(udev_device_get_devnode(device));
    return event;
}

void UdevDeviceEventSource::receive() {
    // The monitor's socket does not block: take every report that is waiting.
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        const DeviceEvent event = eventOf(device);
        // The event holds copies of the strings, so the report can be released before the slots
        // run.
        udev_device_unref(device);
        emit deviceChanged(event);
    }
}

std::unique_ptr<DeviceEventSource> createPlatformDeviceEventSource() {
    // Returned even if the monitor failed to start; isActive() tells.
    return std::make_unique<UdevDeviceEventSource>();
}

} // namespace tavelo
