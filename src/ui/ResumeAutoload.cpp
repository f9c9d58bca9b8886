/*
 * Turns a wake-up into one delayed autoload through a restartable single-shot timer. The running
 * timer is the only record that a wake-up is pending, so stopping it cancels the step.
 */
#include "ui/ResumeAutoload.h"

#include "desktop/SleepWatcher.h"
#include "desktop/UsbWatcher.h"

namespace tavelo {

ResumeAutoload::ResumeAutoload(std::unique_ptr<SleepWatcher> watcher, UsbWatcher& usb, ResumeAutoloadHost& host,
                               QObject* parent)
    : QObject(parent), m_watcher(std::move(watcher)), m_host(host) {
    m_settle.setObjectName(QStringLiteral("resumeSettleTimer"));
    m_settle.setSingleShot(true);
    connect(&m_settle, &QTimer::timeout, this, &ResumeAutoload::apply);
    connect(m_watcher.get(), &SleepWatcher::resumed, this, &ResumeAutoload::onResumed);
    // Cameras coming back one by one: the wait starts again with each.
    connect(&usb, &UsbWatcher::deviceChanged, this, [this] {
        // Only prolongs a wait: a device change without a wake-up starts nothing. A camera
        // returning 1500 ms after the wake-up moves the load to 3500 ms.
        if (m_settle.isActive())
            m_settle.start(kSettleMs);
    });
}

ResumeAutoload::~ResumeAutoload() = default;

void ResumeAutoload::onResumed() {
    m_settle.start(kSettleMs);
}

void ResumeAutoload::autoloadRan() {
    m_settle.stop();
}

void ResumeAutoload::apply() {
    if (m_host.startupPassRunning()) {
        // Tries again later, unless the pass calls autoloadRan() first.
        m_settle.start(kSettleMs);
        return;
    }
    emit logLine(QStringLiteral("Autoload profiles after resume"));
    m_host.autoloadAfterResume();
}

} // namespace tavelo
