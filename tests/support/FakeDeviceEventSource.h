#pragma once

// A device-event source that a test drives: it reports exactly the events the
// test injects, as the platform's device manager would.

#include "desktop/DeviceEventSource.h"

namespace tavelo::test {

class FakeDeviceEventSource : public DeviceEventSource {
public:
    bool isActive() const override { return true; }
    void inject(const DeviceEvent& event) { emit deviceChanged(event); }

    static DeviceEvent video(DeviceEvent::Action action, std::string name = "Test Webcam", int index = 0) {
        DeviceEvent e;
        e.action = action;
        e.subsystem = "video4linux";
        e.deviceType = "video4linux";
        e.devicePath = "/devices/pci0000:00/0000:00:14.0/usb1/1-1/1-1:1.0/video4linux/video" + std::to_string(index);
        e.deviceNode = "/dev/video" + std::to_string(index);
        e.name = std::move(name);
        return e;
    }
    static DeviceEvent usb(DeviceEvent::Action action, std::string type = "usb_device", std::string name = "Mouse") {
        DeviceEvent e;
        e.action = action;
        e.subsystem = "usb";
        e.deviceType = std::move(type);
        e.devicePath = "/devices/pci0000:00/0000:00:14.0/usb1/1-2";
        e.name = std::move(name);
        return e;
    }
};

} // namespace tavelo::test
