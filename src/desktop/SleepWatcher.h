#pragma once

// The system waking from suspend or hibernation. Each platform has its own
// source (chosen by the build): on Linux logind's PrepareForSleep signal on
// the system bus; elsewhere nothing is reported. A system without the
// service simply never reports a wake-up: that is no error.

#include <QObject>

#include <memory>

namespace tavelo {

class SleepWatcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SleepWatcher() override = default;

    // Whether wake-ups can be reported here at all.
    virtual bool isWatching() const { return false; }

signals:
    // The system has woken up; devices may still be coming back.
    void resumed();
};

// The platform's watcher (see the build's platform file).
std::unique_ptr<SleepWatcher> createSleepWatcher(QObject* parent = nullptr);

} // namespace tavelo
