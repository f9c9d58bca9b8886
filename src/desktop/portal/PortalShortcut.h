#pragma once

// The D-Bus names and types of the desktop portal's global shortcuts
// interface (org.freedesktop.portal.GlobalShortcuts).

#include <QDBusArgument>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariantMap>

namespace tavelo::portal {

inline constexpr char kService[] = "org.freedesktop.portal.Desktop";
inline constexpr char kObjectPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char kShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr char kRequestInterface[] = "org.freedesktop.portal.Request";
inline constexpr char kSessionInterface[] = "org.freedesktop.portal.Session";
inline constexpr char kRegistryInterface[] = "org.freedesktop.host.portal.Registry";

// One shortcut: its id and its properties ("description",
// "preferred_trigger", "trigger_description"). D-Bus type (sa{sv}).
struct Shortcut {
    QString id;
    QVariantMap properties;
};
using ShortcutList = QList<Shortcut>;

// Registers the types with QtDBus; call once before use.
void registerTypes();

// The path the portal gives a request or session of this connection: the
// unique name without ":" and with "." as "_", then the token.
QString requestPath(const QString& uniqueName, const QString& token);
QString sessionPath(const QString& uniqueName, const QString& token);

} // namespace tavelo::portal

QDBusArgument& operator<<(QDBusArgument& argument, const tavelo::portal::Shortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, tavelo::portal::Shortcut& shortcut);

Q_DECLARE_METATYPE(tavelo::portal::Shortcut)
