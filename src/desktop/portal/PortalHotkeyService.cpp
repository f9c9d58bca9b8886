/*
 * Has the desktop portal bind global shortcuts over a bus connection of its own. apply works out a
 * state for each binding, closes the old session and starts an asynchronous chain: CreateSession,
 * then BindShortcuts once its Response has given the session, then takeShortcuts with the final
 * answer. m_requests finds the step for a Response by its object path, and m_generation tells
 * which apply it belongs to, so late answers cannot change the states of a newer set. Activated
 * and ShortcutsChanged signals count only for the open session.
 */
#include "desktop/portal/PortalHotkeyService.h"

#include "desktop/portal/PortalShortcut.h"
#include "remote/HotkeyKeysyms.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace tavelo {

namespace {
// The desktop stores the user's choices per application and session token,
// so the token stays the same from run to run.
constexpr char kSessionToken[] = "tavelo";
// Separate from the shared session bus that isAvailable uses, so Register can still be the first
// portal call on this connection. The destructor drops the connection by this name.
constexpr char kConnectionName[] = "tavelo-hotkeys";
constexpr char kAppId[] = TAVELO_DESKTOP_ID; // the installed desktop entry's name

QString s(const char* text) {
    return QString::fromLatin1(text);
}

QDBusMessage portalCall(const char* interface, const QString& method) {
    return QDBusMessage::createMethodCall(s(portal::kService), s(portal::kObjectPath), s(interface), method);
}
} // namespace

// Blocks the caller for up to timeoutMs while it reads the interface's version property. No bus,
// an error, a timeout and an empty reply all count as not available.
bool PortalHotkeyService::isAvailable(int timeoutMs) {
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    auto message =
        QDBusMessage::createMethodCall(s(portal::kService), s(portal::kObjectPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    message << s(portal::kShortcutsInterface) << QStringLiteral("version");
    const QDBusMessage reply = bus.call(message, QDBus::Block, timeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // A value that is not a number converts to 0 and so also means not available.
    return reply.arguments().first().value<QDBusVariant>().variant().toUInt() >= 1;
}

PortalHotkeyService::PortalHotkeyService(QObject* parent)
    : HotkeyService(parent), m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, s(kConnectionName))) {
    // QtDBus can only send and read the shortcut list once its types are registered, so this comes
    // before any portal traffic.
    portal::registerTypes();
    // The object stays usable without a bus: apply checks the connection again and marks the
    // bindings Unsupported.
    if (!m_bus.isConnected())
        return;
    // An application outside a sandbox names itself before its first portal call.
    auto registration = portalCall(portal::kRegistryInterface, QStringLiteral("Register"));
    registration << s(kAppId) << QVariantMap();
    m_bus.asyncCall(registration); // older portals lack it; the answer does not matter

    auto versionCall =
        QDBusMessage::createMethodCall(s(portal::kService), s(portal::kObjectPath),
                                       QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    versionCall << s(portal::kShortcutsInterface) << QStringLiteral("version");
    // Asynchronous, so construction does not wait for the portal. m_version keeps its initial
    // value until the answer comes, and also when that answer is an error.
    auto* versionWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(versionCall), this);
    connect(versionWatcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (!reply.isError())
            m_version = reply.value().variant().toUInt();
    });

    // QtDBus connects bus signals by slot signature only.
    m_bus.connect(s(portal::kService), s(portal::kObjectPath), s(portal::kShortcutsInterface),
                  QStringLiteral("Activated"), this, SLOT(onActivated(QDBusMessage)));
    m_bus.connect(s(portal::kService), s(portal::kObjectPath), s(portal::kShortcutsInterface),
                  QStringLiteral("ShortcutsChanged"), this, SLOT(onShortcutsChanged(QDBusMessage)));
    // A portal that starts (again) after us gets the set again.
    m_serviceWatcher =
        new QDBusServiceWatcher(s(portal::kService), m_bus, QDBusServiceWatcher::WatchForRegistration, this);
    connect(m_serviceWatcher, &QDBusServiceWatcher::serviceRegistered, this, [this] {
        // The old session ended with the old portal process. Clearing it first keeps apply from
        // sending Close to a path the new portal does not know.
        m_session.clear();
        // The copy keeps apply's argument apart from m_bindings, which apply assigns to.
        if (!m_bindings.isEmpty())
            apply(QList<HotkeyBinding>(m_bindings));
    });
}

PortalHotkeyService::~PortalHotkeyService() {
    // Must come before the disconnect, as the Close message travels over this connection.
    closeSession();
    QDBusConnection::disconnectFromBus(s(kConnectionName));
}

void PortalHotkeyService::openSystemSettings() {
    if (!canOpenSystemSettings())
        return;
    auto message = portalCall(portal::kShortcutsInterface, QStringLiteral("ConfigureShortcuts"));
    message << QVariant::fromValue(QDBusObjectPath(m_session)) << QString() << QVariantMap();
    m_bus.asyncCall(message);
}

// The counter only goes up, giving tavelo_1, tavelo_2 and so on, so each request of this service
// gets an object path of its own.
QString PortalHotkeyService::nextToken() {
    return QStringLiteral("tavelo_%1").arg(++m_tokenCounter);
}

// Replaces the whole set; nothing of the earlier states or session is kept. The states are emitted
// at the end, normally still Pending, and again when the portal answers.
void PortalHotkeyService::apply(const QList<HotkeyBinding>& bindings) {
    // Raised before anything else, so that answers still on their way for the old set are
    // recognised as stale.
    ++m_generation;
    m_bindings = bindings;
    m_states.clear();
    m_bound.clear();
    for (int i = 0; i < bindings.size(); ++i) {
        const auto& binding = bindings[i];
        QString firstId;
        // Only earlier bindings are compared, so the first user of a combination wins. With
        // combinations A, B, A the third entry becomes Duplicate and names the first one's id, and
        // m_bound holds the first two ids.
        for (int j = 0; j < i && firstId.isEmpty(); ++j)
            if (bindings[j].spec.sameCombination(binding.spec))
                firstId = bindings[j].id;
        if (!firstId.isEmpty()) {
            m_states.append({binding.id, HotkeyStatus::Duplicate, {}, firstId});
        } else {
            m_states.append({binding.id, HotkeyStatus::Pending, {}, {}});
            m_bound.append(binding.id);
        }
    }
    closeSession();
    if (!m_bus.isConnected()) {
        setAllPending(HotkeyStatus::Unsupported, QStringLiteral("no session bus"));
    } else if (!m_bound.isEmpty()) {
        startSession(); // an empty set needs no session: the closed one took its keys along
    }
    emit statesChanged(m_states);
}

// Touches only entries that are still Pending, so Duplicate entries and those takeShortcuts has
// already settled keep their status. Callers emit statesChanged themselves.
void PortalHotkeyService::setAllPending(HotkeyStatus status, const QString& detail) {
    for (auto& state : m_states)
        if (state.status == HotkeyStatus::Pending) {
            state.status = status;
            state.detail = detail;
        }
}

void PortalHotkeyService::closeSession() {
    if (m_session.isEmpty())
        return;
    m_bus.asyncCall(QDBusMessage::createMethodCall(s(portal::kService), m_session, s(portal::kSessionInterface),
                                                   QStringLiteral("Close")));
    // Cleared without waiting for the reply, so an Activated signal still arriving from the closed
    // session is ignored.
    m_session.clear();
}

// Sends two tokens: a fresh one that fixes the path of this request, and the constant one that
// names the session.
void PortalHotkeyService::startSession() {
    const QString token = nextToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    options.insert(QStringLiteral("session_handle_token"), s(kSessionToken));
    sendRequest(Step::CreateSession, QStringLiteral("CreateSession"), {options}, token);
}

// Second step of the chain; needs m_session, so it runs only from the CreateSession response.
// Duplicates are left out, as their combination is already asked for under the first id.
void PortalHotkeyService::bindShortcuts() {
    portal::ShortcutList shortcuts;
    for (const auto& binding : m_bindings) {
        if (!m_bound.contains(binding.id))
            continue;
        QVariantMap properties;
        properties.insert(QStringLiteral("description"),
                          binding.description.isEmpty() ? binding.id : binding.description);
        // Only a wish: the desktop or the user may assign another key, which comes back as
        // trigger_description.
        properties.insert(QStringLiteral("preferred_trigger"), QString::fromStdString(portalTriggerFor(binding.spec)));
        shortcuts.append({binding.id, properties});
    }
    const QString token = nextToken();
    QVariantMap options;
    options.insert(QStringLiteral("handle_token"), token);
    // The empty string stands where the portal expects a parent window, so its dialog is tied to
    // none.
    sendRequest(Step::BindShortcuts, QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(), options},
                token);
}

// The token must be the same one the caller put into the options as handle_token, because the
// expected request path is computed from it.
void PortalHotkeyService::sendRequest(Step step, const QString& method, const QList<QVariant>& arguments,
                                      const QString& token) {
    const QString path = portal::requestPath(m_bus.baseService(), token);
    m_requests.insert(path, {step, m_generation});
    // Subscribed before the call is sent; a Response that comes right after the request is made
    // would otherwise be missed.
    m_bus.connect(s(portal::kService), path, s(portal::kRequestInterface), QStringLiteral("Response"), this,
                  SLOT(onRequestResponse(QDBusMessage)));
    auto message = portalCall(portal::kShortcutsInterface, method);
    message.setArguments(arguments);
    // The limit of 30000 ms covers only the method's reply with the request path. The Response
    // comes separately and may wait on the user for longer.
    watchReply(new QDBusPendingCallWatcher(m_bus.asyncCall(message, 30000), this), path, m_generation);
}

void PortalHotkeyService::watchReply(QDBusPendingCallWatcher* watcher, const QString& predictedPath, int generation) {
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, predictedPath, generation](auto* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusObjectPath> reply = *call;
        if (reply.isError()) {
            // A failed call produces no Response, so its entry and subscription are removed here.
            m_requests.remove(predictedPath);
            m_bus.disconnect(s(portal::kService), predictedPath, s(portal::kRequestInterface),
                             QStringLiteral("Response"), this, SLOT(onRequestResponse(QDBusMessage)));
            // An error for an older set must not mark the bindings of the current one.
            if (generation == m_generation) {
                setAllPending(HotkeyStatus::BackendError, reply.error().message());
                emit statesChanged(m_states);
            }
            return;
        }
        const QString actual = reply.value().path();
        // If the Response has already been handled, the entry is gone and there is nothing left to
        // move.
        if (actual != predictedPath && m_requests.contains(predictedPath)) {
            // An older portal picks its own request path: follow it.
            m_requests.insert(actual, m_requests.take(predictedPath));
            m_bus.connect(s(portal::kService), actual, s(portal::kRequestInterface), QStringLiteral("Response"), this,
                          SLOT(onRequestResponse(QDBusMessage)));
        }
    });
}

void PortalHotkeyService::onRequestResponse(const QDBusMessage& message) {
    const QString path = message.path();
    // Unknown path: the request was already answered or given up.
    if (!m_requests.contains(path))
        return;
    // Taken out at once, as a request gets one Response; the copy still tells its step and
    // generation.
    const PendingRequest request = m_requests.take(path);
    m_bus.disconnect(s(portal::kService), path, s(portal::kRequestInterface), QStringLiteral("Response"), this,
                     SLOT(onRequestResponse(QDBusMessage)));
    const auto arguments = message.arguments();
    const uint code = arguments.value(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.value(1));
    if (request.generation != m_generation) {
        // A rebuild came in between: a session opened for the old set goes again.
        if (request.step == Step::CreateSession && code == 0) {
            const QString session = results.value(QStringLiteral("session_handle")).toString();
            // The session token is constant, so the current set's session may have the same path
            // as the stale one. Closing it then would take away the live shortcuts.
            if (!session.isEmpty() && session != m_session)
                m_bus.asyncCall(QDBusMessage::createMethodCall(s(portal::kService), session,
                                                               s(portal::kSessionInterface), QStringLiteral("Close")));
        }
        // Stale answers end here without changing a state or emitting.
        return;
    }
    if (code != 0) {
        // Code 1 is the portal's answer when the user cancels; other non-zero codes are reported
        // as a backend error.
        setAllPending(code == 1 ? HotkeyStatus::Declined : HotkeyStatus::BackendError,
                      QStringLiteral("portal response %1").arg(code));
        emit statesChanged(m_states);
        return;
    }
    if (request.step == Step::CreateSession) {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // Documented as a string; some portals send an object path.
        m_session = handle.canConvert<QDBusObjectPath>() && !handle.value<QDBusObjectPath>().path().isEmpty()
                        ? handle.value<QDBusObjectPath>().path()
                        : handle.toString();
        // Without a handle nothing can be bound, so the chain ends here instead of sending a
        // request with an empty path.
        if (m_session.isEmpty()) {
            setAllPending(HotkeyStatus::BackendError, QStringLiteral("the portal opened no session"));
            emit statesChanged(m_states);
            return;
        }
        // The states stay Pending and nothing is emitted until the bind request is answered.
        bindShortcuts();
        return;
    }
    // Has to run before setAllPending. If A and B were asked for and only A comes back with a
    // trigger, A turns Active here and B, still Pending, becomes Unassigned below.
    takeShortcuts(results.value(QStringLiteral("shortcuts")));
    // What the desktop left out it did not assign.
    setAllPending(HotkeyStatus::Unassigned, {});
    emit statesChanged(m_states);
}

// Serves both the bind response and later changes. Entries missing from the list are left as they
// are; the caller decides what that means.
void PortalHotkeyService::takeShortcuts(const QVariant& shortcuts) {
    const auto list = qdbus_cast<portal::ShortcutList>(shortcuts);
    for (const auto& shortcut : list) {
        for (auto& state : m_states) {
            // The m_bound test keeps a Duplicate entry from being overwritten by what the desktop
            // reports.
            if (state.id != shortcut.id || !m_bound.contains(state.id))
                continue;
            const QString trigger = shortcut.properties.value(QStringLiteral("trigger_description")).toString();
            state.effectiveTrigger = trigger;
            // A listed shortcut without a trigger text has no key that the desktop tells of.
            state.status = trigger.isEmpty() ? HotkeyStatus::Unassigned : HotkeyStatus::Active;
            state.detail.clear();
        }
    }
}

void PortalHotkeyService::onActivated(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2)
        return;
    // The first argument names the session the signal is for; those of a closed or foreign session
    // are dropped.
    if (arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    // Also for an id the desktop reported unassigned: some desktops let the
    // user bind it in their own configuration and report no trigger.
    const QString id = arguments.at(1).toString();
    // Ids outside the current set, duplicates included, are not passed on.
    if (m_bound.contains(id))
        emit activated(id);
}

void PortalHotkeyService::onShortcutsChanged(const QDBusMessage& message) {
    const auto arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 || arguments.at(0).value<QDBusObjectPath>().path() != m_session)
        return;
    // No setAllPending afterwards, unlike the bind response: bindings the signal does not mention
    // keep their last state.
    takeShortcuts(arguments.at(1));
    emit statesChanged(m_states);
}

} // namespace tavelo
