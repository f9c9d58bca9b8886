/*
 * Funnels the device events of its sources through handleDeviceEvent, which traces them, passes
 * them on and starts a single-shot timer for camera changes. The timer's timeout is the refresh
 * request itself, so stopping the timer is enough to drop a waiting refresh.
 */
#include "desktop/UsbWatcher.h"

#include "desktop/DeviceEventSource.h"
#include "system/Trace.h"

namespace tavelo {

UsbWatcher::UsbWatcher(QObject* parent) : UsbWatcher(createDeviceEventSources(), parent) {}

UsbWatcher::UsbWatcher(std::vector<std::unique_ptr<DeviceEventSource>> sources, QObject* parent) : QObject(parent) {
    // Single shot and not restarted while running: changes at 0, 40 and 90 ms give one refresh at
    // about 100 ms, and a change at 120 ms starts a new delay.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(kRefreshDelayMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &UsbWatcher::refreshRequested);
    for (auto& source : sources)
        addSource(std::move(source));
}

UsbWatcher::~UsbWatcher() = default;

void UsbWatcher::addSource(std::unique_ptr<DeviceEventSource> source) {
    // A null source is skipped, so isWatching and the signal connections never meet one.
    if (!source)
        return;
    connect(source.get(), &DeviceEventSource::deviceChanged, this, &UsbWatcher::handleDeviceEvent);
    m_sources.push_back(std::move(source));
}

void UsbWatcher::setRefreshEnabled(bool enabled) {
    m_refreshEnabled = enabled;
    if (!enabled)
        m_refreshTimer.stop();
}

bool UsbWatcher::isWatching() const {
    for (const auto& source : m_sources)
        if (source->isActive())
            return true;
    return false;
}

QString UsbWatcher::refreshLogLine() {
    return QStringLiteral("Refreshed camera list due to detected USB event");
}

void UsbWatcher::handleDeviceEvent(const DeviceEvent& event) {
    if (event.action == DeviceEvent::Action::Other)
        return;
    for (const std::string& line : deviceTraceLines(event))
        traceLine(line);
    // Emitted before the timer check, so a slot that switches refreshing off already affects this
    // event.
    emit deviceChanged(event);
    // The first camera change of a burst starts the delay; later ones within
    // it join the same refresh.
    if (m_refreshEnabled && isCameraChange(event) && !m_refreshTimer.isActive())
        m_refreshTimer.start();
}

} // namespace tavelo
