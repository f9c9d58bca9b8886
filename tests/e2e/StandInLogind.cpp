// A stand-in for logind on a private bus: owns org.freedesktop.login1 and
// sends org.freedesktop.login1.Manager's PrepareForSleep when told to, by a
// file appearing in the folder given: "sleep" sends PrepareForSleep(true),
// "wake" PrepareForSleep(false); each file is removed once sent. "ready"
// appears in the folder once the name is owned.
//   tavelo-stand-in-logind <folder>   (the bus: DBUS_SYSTEM_BUS_ADDRESS)

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected() || !bus.registerService(QStringLiteral("org.freedesktop.login1"))) {
        std::fprintf(stderr, "no system bus, or the name is taken\n");
        return 1;
    }
    QFile ready(folder + QStringLiteral("/ready"));
    if (!ready.open(QIODevice::WriteOnly))
        return 1;
    ready.close();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (const auto& [name, start] : {std::pair{QStringLiteral("sleep"), true}, {QStringLiteral("wake"), false}}) {
            if (!QFile::exists(folder + QLatin1Char('/') + name))
                continue;
            QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/login1"),
                                                             QStringLiteral("org.freedesktop.login1.Manager"),
                                                             QStringLiteral("PrepareForSleep"));
            signal << start;
            bus.send(signal);
            bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus.Peer"),
                                                    QStringLiteral("Ping"))); // sent before the file goes
            QFile::remove(folder + QLatin1Char('/') + name);
        }
    });
    poll.start(20);
    return app.exec();
}
