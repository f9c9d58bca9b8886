/*
 * Forwards each change the watcher's callback delivers as a deviceChanged() signal, translated by
 * deviceEventOf().
 */
#include "desktop/win/Win32DeviceEventSource.h"

#include "system/win/DeviceChangeWatcher.h"

namespace tavelo {

Win32DeviceEventSource::Win32DeviceEventSource(QObject* parent)
    : DeviceEventSource(parent),
      m_watcher(std::make_unique<win::DeviceChangeWatcher>(
          [this](const win::DeviceChange& change) { emit deviceChanged(win::deviceEventOf(change)); })) {}

Win32DeviceEventSource::~Win32DeviceEventSource() = default;

bool Win32DeviceEventSource::isActive() const {
    return m_watcher->registeredClasses() > 0;
}

// Null when no device class could be registered, so a source returned here was active when it was
// made.
std::unique_ptr<DeviceEventSource> createPlatformDeviceEventSource() {
    auto source = std::make_unique<Win32DeviceEventSource>();
    if (!source->isActive())
        return nullptr;
    return source;
}

} // namespace tavelo
