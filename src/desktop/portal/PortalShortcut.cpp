/*
 * Builds the object paths the portal derives from a connection's name and a token, and marshals
 * shortcuts to and from D-Bus. QtDBus finds the stream operators below through registerTypes(), so
 * a shortcut list inside a QVariant depends on that call.
 */
#include "desktop/portal/PortalShortcut.h"

#include <QDBusMetaType>

namespace tavelo::portal {

namespace {
// ":1.42" becomes "1_42", because an element of an object path may hold only letters, digits and
// underscores.
QString senderPart(const QString& uniqueName) {
    QString part = uniqueName;
    if (part.startsWith(QLatin1Char(':')))
        part.remove(0, 1);
    part.replace(QLatin1Char('.'), QLatin1Char('_'));
    return part;
}
} // namespace

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<ShortcutList>();
        return true;
    }();
    (void)registered;
}

QString requestPath(const QString& uniqueName, const QString& token) {
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(senderPart(uniqueName), token);
}

QString sessionPath(const QString& uniqueName, const QString& token) {
    return QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2").arg(senderPart(uniqueName), token);
}

} // namespace tavelo::portal

QDBusArgument& operator<<(QDBusArgument& argument, const tavelo::portal::Shortcut& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, tavelo::portal::Shortcut& shortcut) {
    argument.beginStructure();
    // Same member order as in operator<<, as the structure's signature fixes it.
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}
