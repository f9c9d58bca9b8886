#pragma once

// Arrival and removal of USB devices and video cameras, through
// RegisterDeviceNotification on a hidden window. The watcher reports each
// notification; the caller debounces and re-enumerates (a notification's
// name is not trusted to identify the camera).

#include "system/DeviceEvent.h"
#include "system/win/MessageWindow.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavelo::win {

struct DeviceChange {
    enum class Kind { Arrival, Removal };
    Kind kind = Kind::Arrival;
    GUID interfaceClass{};
    std::string name; // the device interface path, UTF-8
};

// A WM_DEVICECHANGE of a device interface arriving or gone; nullopt for
// anything else (other events, other device types, malformed data).
std::optional<DeviceChange> parseDeviceChange(WPARAM event, LPARAM data);

// The change as the USB watcher takes it: a camera or capture interface is a
// video device (it may change the camera list), any other a USB device
// (traced only). The interface path stands in for the device path.
DeviceEvent deviceEventOf(const DeviceChange& change);

// The interface classes watched: USB devices, video cameras, and capture
// devices of older drivers.
const std::vector<GUID>& watchedDeviceClasses();

class DeviceChangeWatcher {
public:
    using Callback = std::function<void(const DeviceChange&)>;
    explicit DeviceChangeWatcher(Callback callback);
    ~DeviceChangeWatcher();
    DeviceChangeWatcher(const DeviceChangeWatcher&) = delete;
    DeviceChangeWatcher& operator=(const DeviceChangeWatcher&) = delete;

    // How many classes are registered (0 without a desktop).
    std::size_t registeredClasses() const { return m_registrations.size(); }
    // The error of the first failed registration, 0 when all succeeded.
    DWORD registrationError() const { return m_error; }
    HWND window() const { return m_window.handle(); }

private:
    Callback m_callback;
    MessageWindow m_window;
    std::vector<HDEVNOTIFY> m_registrations;
    DWORD m_error = 0;
};

} // namespace tavelo::win
