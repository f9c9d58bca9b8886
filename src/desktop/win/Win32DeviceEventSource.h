#pragma once

// Device changes on Windows: DeviceChangeWatcher's notifications on the GUI
// thread (Qt's event loop dispatches its window's messages), reported as the
// USB watcher's events.

#include "desktop/DeviceEventSource.h"

#include <memory>

namespace tavelo {

namespace win {
class DeviceChangeWatcher;
}

class Win32DeviceEventSource : public DeviceEventSource {
    Q_OBJECT
public:
    explicit Win32DeviceEventSource(QObject* parent = nullptr);
    ~Win32DeviceEventSource() override;

    bool isActive() const override;

private:
    std::unique_ptr<win::DeviceChangeWatcher> m_watcher;
};

} // namespace tavelo
