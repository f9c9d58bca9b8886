#pragma once

// Wake-ups as logind reports them: org.freedesktop.login1.Manager's
// PrepareForSleep(false) on the system bus. Only the bus name's owner is
// listened to. Without a system bus (or without logind on it) nothing is
// reported and nothing is said.

#include "desktop/SleepWatcher.h"

#include <QDBusConnection>

namespace tavelo {

class LogindSleepWatcher final : public SleepWatcher {
    Q_OBJECT
public:
    // bus: the system bus; tests give a bus of their own.
    explicit LogindSleepWatcher(const QDBusConnection& bus, QObject* parent = nullptr);

    bool isWatching() const override { return m_watching; }

private slots:
    void onPrepareForSleep(bool start);

private:
    bool m_watching = false;
};

} // namespace tavelo
