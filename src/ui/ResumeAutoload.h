#pragma once

// After the system wakes from suspend or hibernation, every listed camera
// with an autoload profile gets it once, as at start-up: many cameras forget
// their settings while the machine sleeps. The profiles are applied once the
// cameras are back (no device change for a moment); a camera that came back
// through a plug-in refresh got its profile there, and is not given it twice.

#include <QObject>
#include <QTimer>

#include <memory>

namespace tavelo {

class SleepWatcher;
class UsbWatcher;

// What the wake-up step asks of the window.
class ResumeAutoloadHost {
public:
    virtual ~ResumeAutoloadHost() = default;
    // A start-up pass (or a refresh) runs: the step waits for it.
    virtual bool startupPassRunning() const = 0;
    // Each camera's autoload profile, as the start-up pass's autoload step loads them.
    virtual void autoloadAfterResume() = 0;
};

class ResumeAutoload : public QObject {
    Q_OBJECT
public:
    // The quiet after the wake-up (and after each device change) before the
    // profiles are applied.
    static constexpr int kSettleMs = 2000;

    // watcher: the platform's (createSleepWatcher); usb: the device changes seen.
    ResumeAutoload(std::unique_ptr<SleepWatcher> watcher, UsbWatcher& usb, ResumeAutoloadHost& host,
                   QObject* parent = nullptr);
    ~ResumeAutoload() override;

    // A start-up pass ran its autoload step: a wake-up waiting is served.
    void autoloadRan();
    bool waiting() const { return m_settle.isActive(); }

signals:
    void logLine(const QString& text);

private:
    void onResumed();
    void apply();

    std::unique_ptr<SleepWatcher> m_watcher;
    ResumeAutoloadHost& m_host;
    QTimer m_settle;
};

} // namespace tavelo
