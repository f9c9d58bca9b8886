#include "desktop/SimDeviceEventSource.h"

#include "system/FileWatch.h"

#include <QSocketNotifier>

namespace tavelo {

SimDeviceEventSource::SimDeviceEventSource(std::filesystem::path file, QObject* parent)
    : DeviceEventSource(parent), m_file(std::move(file)), m_watch(std::make_unique<FileWatch>(m_file)) {
    if (auto present = readPresentSimCameras(m_file))
        m_present = std::move(*present);
    if (m_watch->handle() >= 0) {
        m_notifier = new QSocketNotifier(m_watch->handle(), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] {
            if (m_watch->takeChange())
                checkForChanges();
        });
    }
}

SimDeviceEventSource::~SimDeviceEventSource() = default;

bool SimDeviceEventSource::isActive() const {
    return m_notifier != nullptr;
}

void SimDeviceEventSource::checkForChanges() {
    auto now = readPresentSimCameras(m_file);
    if (!now)
        return; // unreadable for the moment: the next change tells
    const auto changes = simPresenceChanges(m_present, *now);
    m_present = std::move(*now);
    for (const DeviceEvent& event : changes)
        emit deviceChanged(event);
}

} // namespace tavelo
