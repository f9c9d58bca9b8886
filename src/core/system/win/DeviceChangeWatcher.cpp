/*
 * Turns the WM_DEVICECHANGE messages of a hidden window into DeviceChange values for a callback.
 * The constructor creates the window, then registers it for each class in watchedDeviceClasses();
 * after that the window's handler runs a message through parseDeviceChange and calls the callback
 * on the thread that pumps the window's messages. deviceEventOf is a separate step that the
 * watcher does not call itself: it translates a change into a DeviceEvent. Failures to create or
 * register do not throw; the first one is kept for registrationError().
 */
#include "system/win/DeviceChangeWatcher.h"

#include "system/win/WideString.h"

#include <dbt.h>

#include <cstddef>
#include <cwchar>

namespace tavelo::win {

namespace {
// {A5DCBF10-6530-11D2-901F-00C04FB951ED}
constexpr GUID kUsbDevice = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
// {E5323777-F976-4F5B-9B55-B94699C46E44}
constexpr GUID kVideoCamera = {0xE5323777, 0xF976, 0x4F5B, {0x9B, 0x55, 0xB9, 0x46, 0x99, 0xC4, 0x6E, 0x44}};
// {65E8773D-8F56-11D0-A3B9-00A0C9223196}
constexpr GUID kCapture = {0x65E8773D, 0x8F56, 0x11D0, {0xA3, 0xB9, 0x00, 0xA0, 0xC9, 0x22, 0x31, 0x96}};
} // namespace

const std::vector<GUID>& watchedDeviceClasses() {
    static const std::vector<GUID> classes{kUsbDevice, kVideoCamera, kCapture};
    return classes;
}

DeviceEvent deviceEventOf(const DeviceChange& change) {
    DeviceEvent event;
    event.action =
        change.kind == DeviceChange::Kind::Arrival ? DeviceEvent::Action::Added : DeviceEvent::Action::Removed;
    // Both camera classes map to the video subsystem; kUsbDevice, or a class not compared here,
    // falls through to the USB one.
    const bool video = IsEqualGUID(change.interfaceClass, kVideoCamera) || IsEqualGUID(change.interfaceClass, kCapture);
    event.subsystem = std::string(video ? kVideoSubsystem : kUsbSubsystem);
    event.deviceType = video ? "video camera interface" : "USB device interface";
    event.devicePath = change.name;
    return event;
}

std::optional<DeviceChange> parseDeviceChange(WPARAM event, LPARAM data) {
    if (event != DBT_DEVICEARRIVAL && event != DBT_DEVICEREMOVECOMPLETE)
        return std::nullopt;
    const auto* header = reinterpret_cast<const DEV_BROADCAST_HDR*>(data);
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE)
        return std::nullopt;
    constexpr std::size_t nameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // The fixed part must lie within dbch_size before the class GUID is read. It also keeps the
    // unsigned subtraction below from wrapping round to a huge room.
    if (header->dbch_size < nameOffset)
        return std::nullopt;
    const auto* device = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(data);
    DeviceChange change;
    change.kind = event == DBT_DEVICEARRIVAL ? DeviceChange::Kind::Arrival : DeviceChange::Kind::Removal;
    change.interfaceClass = device->dbcc_classguid;
    // The name ends at its NUL or at the end of the structure, whichever is first.
    const std::size_t room = (header->dbch_size - nameOffset) / sizeof(wchar_t);
    // The bound is tested before the character is read. With dbch_size = nameOffset + 10, room is
    // 5, so at most five characters are taken even if no NUL follows.
    std::size_t length = 0;
    while (length < room && device->dbcc_name[length] != L'\0')
        ++length;
    change.name = toUtf8(device->dbcc_name, length);
    return change;
}

DeviceChangeWatcher::DeviceChangeWatcher(Callback callback)
    : m_callback(std::move(callback)),
      m_window(MessageWindow::Kind::Hidden,
               [this](UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
                   if (message != WM_DEVICECHANGE)
                       return std::nullopt;
                   if (const auto change = parseDeviceChange(wParam, lParam); change && m_callback)
                       m_callback(*change);
                   // Every WM_DEVICECHANGE is answered here, also those that parseDeviceChange
                   // turns down, so none of them reaches DefWindowProcW.
                   return TRUE;
               }) {
    if (!m_window.handle()) {
        m_error = m_window.creationError();
        return;
    }
    // A class that fails to register does not stop the others.
    for (const GUID& cls : watchedDeviceClasses()) {
        DEV_BROADCAST_DEVICEINTERFACE_W filter{};
        filter.dbcc_size = sizeof filter;
        filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        filter.dbcc_classguid = cls;
        if (HDEVNOTIFY h = ::RegisterDeviceNotificationW(m_window.handle(), &filter, DEVICE_NOTIFY_WINDOW_HANDLE))
            m_registrations.push_back(h);
        else if (m_error == 0)
            m_error = ::GetLastError();
    }
}

// The body runs before the members are destroyed, so the registrations end while the window they
// deliver to still exists.
DeviceChangeWatcher::~DeviceChangeWatcher() {
    for (HDEVNOTIFY h : m_registrations)
        ::UnregisterDeviceNotification(h);
}

} // namespace tavelo::win
