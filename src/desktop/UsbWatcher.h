#pragma once

// Watches for cameras being plugged in or out and asks for one camera-list
// refresh shortly after a burst of such changes. Only video devices count: a
// mouse or a memory stick coming or going is traced but refreshes nothing,
// as a refresh re-applies the autoload profiles and starts every undo
// history afresh.
//
// Meant to live for the whole run: keep it across camera-list refreshes so
// that a change during a refresh is not lost, and do not delete it from a
// slot connected to its own signals.

#include "system/DeviceEvent.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <vector>

namespace tavelo {

class DeviceEventSource;

class UsbWatcher : public QObject {
    Q_OBJECT
public:
    // The wait from the first change of a burst to the refresh.
    static constexpr int kRefreshDelayMs = 100;

    // Watches the sources this process uses (see createDeviceEventSources).
    explicit UsbWatcher(QObject* parent = nullptr);
    // Watches the given sources; the watcher owns them.
    explicit UsbWatcher(std::vector<std::unique_ptr<DeviceEventSource>> sources, QObject* parent = nullptr);
    ~UsbWatcher() override;

    // The option "Refresh cams on USB event". Off: changes are still traced
    // and reported by deviceChanged, but no refresh is asked for, and a
    // refresh already waiting is dropped.
    void setRefreshEnabled(bool enabled);
    bool refreshEnabled() const { return m_refreshEnabled; }

    // Whether at least one source can report changes.
    bool isWatching() const;
    // Whether a refresh is waiting for its delay to pass.
    bool refreshPending() const { return m_refreshTimer.isActive(); }

    // The log line to add after a refresh that refreshRequested started.
    static QString refreshLogLine();

    // Handles one change as if a source had reported it.
    void handleDeviceEvent(const tavelo::DeviceEvent& event);

signals:
    // Every arrival or removal of a watched device, camera or not.
    void deviceChanged(const tavelo::DeviceEvent& event);
    // Time to rebuild the camera list: once per burst of camera changes.
    void refreshRequested();

private:
    void addSource(std::unique_ptr<DeviceEventSource> source);

    std::vector<std::unique_ptr<DeviceEventSource>> m_sources;
    QTimer m_refreshTimer;
    bool m_refreshEnabled = true;
};

} // namespace tavelo
