/*
 * Subscribes to logind's sleep signal once, in the constructor, and turns its wake-up half into
 * resumed(). Without a connected bus the object stays valid but silent, with isWatching() false.
 */
#include "desktop/linux/LogindSleepWatcher.h"

namespace tavelo {

namespace {

const QString kService = QStringLiteral("org.freedesktop.login1");
const QString kPath = QStringLiteral("/org/freedesktop/login1");
const QString kInterface = QStringLiteral("org.freedesktop.login1.Manager");

} // namespace

LogindSleepWatcher::LogindSleepWatcher(const QDBusConnection& bus, QObject* parent) : SleepWatcher(parent) {
    if (!bus.isConnected())
        return;
    // Naming the service makes the bus deliver only what its owner sends.
    QDBusConnection connection(bus);
    // Made on a copy because connect is not const; copies of a QDBusConnection share one
    // connection.
    m_watching = connection.connect(kService, kPath, kInterface, QStringLiteral("PrepareForSleep"), this,
                                    SLOT(onPrepareForSleep(bool)));
}

void LogindSleepWatcher::onPrepareForSleep(bool start) {
    // The signal comes twice per sleep: true before it, false after waking.
    if (!start)
        emit resumed();
}

std::unique_ptr<SleepWatcher> createSleepWatcher(QObject* parent) {
    return std::make_unique<LogindSleepWatcher>(QDBusConnection::systemBus(), parent);
}

} // namespace tavelo
