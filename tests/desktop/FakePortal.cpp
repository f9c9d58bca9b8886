// A stand-in for the desktop portal's global shortcuts interface on a private
// session bus, for the portal backend's tests. It answers CreateSession and
// BindShortcuts as a desktop would, and a control object lets the test press
// a bound shortcut.
//
//   fake-portal [--assign-nothing] [--decline] [--version2]
//     --assign-nothing  bind, but assign no key (empty trigger_description)
//     --decline         answer BindShortcuts with "cancelled by the user"
//     --version2        offer interface version 2 (ConfigureShortcuts)

#include "desktop/portal/PortalShortcut.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QStringList>
#include <QTimer>

#include <cstdio>

using namespace tavelo;

namespace {

// Plays the desktop's side of the shortcuts conversation over D-Bus. CreateSession and an accepted
// BindShortcuts return a request path at once, and the outcome follows from the event loop as a
// Response signal on that path. CreateSession stores the session path that later calls are checked
// against, and BindShortcuts records what it bound. The control object reads the same state
// through a pointer, so a test can emit key signals for the current session and ask what was
// bound. main fixes the answering mode from the command line before anything is registered on the
// bus.
QDBusConnection bus() {
    return QDBusConnection::sessionBus();
}

// The signal names no receiver, so a client recognises its answer by the request path alone. Code
// 0 goes with results; a declined bind sends code 1 with an empty map.
void sendResponse(const QString& requestPath, uint code, const QVariantMap& results) {
    auto signal = QDBusMessage::createSignal(requestPath, QString::fromLatin1(portal::kRequestInterface),
                                             QStringLiteral("Response"));
    signal << code << results;
    bus().send(signal);
}

} // namespace

// QDBusContext gives the slots message() and sendErrorReply(), which work only while a D-Bus call
// is being handled, not later in a timer.
class FakeGlobalShortcuts : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.GlobalShortcuts")
    Q_PROPERTY(uint version READ version)
public:
    bool assignNothing = false;
    bool decline = false;
    uint interfaceVersion = 1;
    // Counts only calls that were accepted: version 2 or higher and the current session's path.
    int configureCalls = 0;
    // Empty until the timer of the first CreateSession has run.
    QString session;
    QStringList bound; // "id=trigger" of the last BindShortcuts

    uint version() const { return interfaceVersion; }

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options) {
        // Read here and not in the lambda, because message() belongs to the call in progress.
        const QString sender = message().service();
        // The path is built from the caller's bus name and its own token, so the caller can work
        // out the same path and listen on it before the answer comes.
        const QString request = portal::requestPath(sender, options.value(QStringLiteral("handle_token")).toString());
        const QString newSession =
            portal::sessionPath(sender, options.value(QStringLiteral("session_handle_token")).toString());
        // The zero timer runs after this slot has returned to the event loop, so the reply with
        // the request path goes out before the Response signal.
        QTimer::singleShot(0, this, [this, request, newSession] {
            session = newSession;
            // Entries are cleared only here, so binds within one session add up while a new
            // session starts with an empty list.
            bound.clear();
            sendResponse(request, 0, {{QStringLiteral("session_handle"), newSession}});
        });
        return QDBusObjectPath(request);
    }

    void ConfigureShortcuts(const QDBusObjectPath& sessionPath, const QString&, const QVariantMap&) {
        // A wrong session path ends in the same error as an interface version below 2.
        if (interfaceVersion >= 2 && sessionPath.path() == session)
            ++configureCalls;
        else
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"), QStringLiteral("version 1"));
    }

    // The list type spelled out: QtDBus matches slots by the registered type name.
    QDBusObjectPath BindShortcuts(const QDBusObjectPath& sessionPath, const QList<tavelo::portal::Shortcut>& shortcuts,
                                  const QString&, const QVariantMap& options) {
        const QString request =
            portal::requestPath(message().service(), options.value(QStringLiteral("handle_token")).toString());
        // Checked before the timer is set, so a wrong session gets an error as the direct reply
        // and no Response follows. The empty path returned below is not sent, since the error
        // already is the reply.
        if (sessionPath.path() != session) {
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"), QStringLiteral("no such session"));
            return {};
        }
        // The shortcuts are captured by value because the argument reference ends with the call.
        QTimer::singleShot(0, this, [this, request, shortcuts] {
            // A declined bind leaves the recorded list as it was.
            if (decline) {
                sendResponse(request, 1, {});
                return;
            }
            portal::ShortcutList assigned;
            for (const auto& shortcut : shortcuts) {
                // The preferred trigger is granted unchanged: "CTRL+ALT+k" for "Cam - Desk" is
                // recorded as "Cam - Desk=CTRL+ALT+k", and with --assign-nothing as "Cam - Desk=".
                const QString trigger = assignNothing
                                            ? QString()
                                            : shortcut.properties.value(QStringLiteral("preferred_trigger")).toString();
                bound.append(shortcut.id + QLatin1Char('=') + trigger);
                QVariantMap properties;
                properties.insert(QStringLiteral("description"),
                                  shortcut.properties.value(QStringLiteral("description")));
                properties.insert(QStringLiteral("trigger_description"), trigger);
                assigned.append({shortcut.id, properties});
            }
            sendResponse(request, 0, {{QStringLiteral("shortcuts"), QVariant::fromValue(assigned)}});
        });
        return QDBusObjectPath(request);
    }
};

class FakePortalControl : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.tavelo.FakePortal")
public:
    explicit FakePortalControl(FakeGlobalShortcuts* portal) : m_portal(portal) {}

public slots:
    // Emits Activated and Deactivated for id in the current session.
    void Press(const QString& id) {
        // One press is both signals in this order. The id is not checked against the bound list,
        // so a test can also press a shortcut that is no longer bound.
        for (const char* name : {"Activated", "Deactivated"}) {
            auto signal =
                QDBusMessage::createSignal(QString::fromLatin1(portal::kObjectPath),
                                           QString::fromLatin1(portal::kShortcutsInterface), QString::fromLatin1(name));
            signal << QVariant::fromValue(QDBusObjectPath(m_portal->session)) << id << qulonglong(1) << QVariantMap();
            bus().send(signal);
        }
    }
    QStringList Bound() const { return m_portal->bound; }
    int ConfigureCalls() const { return m_portal->configureCalls; }

private:
    // Not owned; main declares the portal object before this one, so it is destroyed later.
    FakeGlobalShortcuts* m_portal;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // QtDBus must know the custom shortcut types before the objects are registered and calls
    // carrying them arrive.
    portal::registerTypes();
    FakeGlobalShortcuts shortcuts;
    const QStringList args = app.arguments();
    shortcuts.assignNothing = args.contains(QStringLiteral("--assign-nothing"));
    shortcuts.decline = args.contains(QStringLiteral("--decline"));
    shortcuts.interfaceVersion = args.contains(QStringLiteral("--version2")) ? 2 : 1;
    FakePortalControl control(&shortcuts);
    // The service name is claimed last, so whoever sees the name on the bus finds both objects in
    // place. The first step that fails skips the rest and ends the program with 1.
    if (!bus().registerObject(QString::fromLatin1(portal::kObjectPath), &shortcuts,
                              QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties) ||
        !bus().registerObject(QStringLiteral("/control"), &control, QDBusConnection::ExportAllSlots) ||
        !bus().registerService(QString::fromLatin1(portal::kService))) {
        std::fprintf(stderr, "fake-portal: cannot register on the session bus\n");
        return 1;
    }
    return app.exec();
}

#include "FakePortal.moc"
