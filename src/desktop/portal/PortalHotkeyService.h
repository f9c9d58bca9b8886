#pragma once

// Global hotkeys through the desktop portal (org.freedesktop.portal.
// GlobalShortcuts over D-Bus), for Wayland desktops. The program only
// suggests each combination; the desktop decides (often after asking the
// user) and reports the key it assigned, which may differ or be none.
//
// Every apply() opens a fresh session and binds the whole set in it (the
// desktop remembers earlier choices under the fixed session token). Calls are
// asynchronous: apply() returns with every binding Pending, and
// statesChanged() follows when the desktop has answered.

#include "desktop/HotkeyService.h"

#include <QDBusConnection>
#include <QHash>
#include <QStringList>

class QDBusMessage;
class QDBusPendingCallWatcher;
class QDBusServiceWatcher;

namespace tavelo {

class PortalHotkeyService : public HotkeyService {
    Q_OBJECT
public:
    // Whether the session bus has the portal with global shortcuts (version
    // 1 or later); waits at most timeoutMs for the answer.
    static bool isAvailable(int timeoutMs = 1000);

    explicit PortalHotkeyService(QObject* parent = nullptr);
    ~PortalHotkeyService() override;

    QString backendName() const override { return QStringLiteral("portal"); }
    HotkeyTraits traits() const override { return {false, true, true, true}; }
    void apply(const QList<HotkeyBinding>& bindings) override;
    QList<HotkeyState> states() const override { return m_states; }
    // Portal version 2 opens the desktop's page for this program's shortcuts.
    bool canOpenSystemSettings() const override { return m_version >= 2 && !m_session.isEmpty(); }
    void openSystemSettings() override;

private slots:
    // Slots for bus signals (QtDBus delivers those to slots only).
    void onRequestResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);
    void onShortcutsChanged(const QDBusMessage& message);

private:
    enum class Step { CreateSession, BindShortcuts };
    struct PendingRequest {
        Step step;
        int generation;
    };

    void startSession();
    void bindShortcuts();
    void closeSession();
    // Sends a portal call whose answer comes as a Response signal on the
    // request path for token; subscribes before sending so none is lost.
    void sendRequest(Step step, const QString& method, const QList<QVariant>& arguments, const QString& token);
    void watchReply(QDBusPendingCallWatcher* watcher, const QString& predictedPath, int generation);
    void setAllPending(HotkeyStatus status, const QString& detail);
    void takeShortcuts(const QVariant& shortcuts);
    QString nextToken();

    QDBusConnection m_bus;
    QDBusServiceWatcher* m_serviceWatcher = nullptr;
    QList<HotkeyBinding> m_bindings;
    QList<HotkeyState> m_states;
    QStringList m_bound;                       // ids sent to the desktop (duplicates left out)
    QString m_session;                         // object path of the open session, empty when none
    QHash<QString, PendingRequest> m_requests; // request path -> what it answers
    uint m_version = 0;                        // the portal's interface version, once known
    int m_generation = 0;
    int m_tokenCounter = 0;
};

} // namespace tavelo
