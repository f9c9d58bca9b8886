// The portal hotkey backend against a fake portal on a private session bus
// (the test runs under dbus-run-session); no desktop is needed.

#include "desktop/portal/PortalHotkeyService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace tavelo;

namespace {

// Runs the hotkey service against a fake portal in a process of its own and talks to both over the
// session bus. startPortal launches the process in the wanted mode, waits for its bus name and
// then creates the service. A test applies a set, waits until settled finds nothing pending and
// checks the states, using control to press shortcuts or to read what the portal received. cleanup
// removes both sides again, so each test begins without a portal. The helper here also passes the
// id as third member, and each text must be a valid combination.
QList<HotkeyBinding> bindings(std::initializer_list<std::pair<const char*, const char*>> items) {
    QList<HotkeyBinding> list;
    for (const auto& [id, text] : items)
        list.append({QString::fromUtf8(id), *parseHotkeyText(text), QString::fromUtf8(id)});
    return list;
}

// Used inside QTRY_VERIFY, which asks again while the event loop runs. An empty list counts as
// settled.
bool settled(const HotkeyService& service) {
    for (const auto& state : service.states())
        if (state.status == HotkeyStatus::Pending)
            return false;
    return true;
}

// Blocks until the fake has answered, so its slot has run when this returns. The signals of a
// Press still have to reach the service, so the tests wait for those separately.
QDBusMessage control(const QString& method, const QVariantList& arguments = {}) {
    auto call =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/control"),
                                       QStringLiteral("org.tavelo.FakePortal"), method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

} // namespace

class PortalHotkeyTest : public QObject {
    Q_OBJECT
private slots:
    void init() {}
    // Runs after each test, also a failed one. The service goes first, while its portal is still
    // there; tests without a portal skip the middle part.
    void cleanup() {
        m_service.reset();
        if (m_portal) {
            m_portal->kill();
            m_portal->waitForFinished();
            m_portal.reset();
        }
        // The bus drops the name on its own once the process is gone. Without this wait, a
        // following test that expects no portal could still see the old one.
        QTRY_VERIFY(!QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.portal.Desktop")));
    }

    void withoutAPortalItIsNotAvailable() { QVERIFY(!PortalHotkeyService::isAvailable(500)); }

    void bindsTheSetAndReportsTheDesktopsTriggers() {
        startPortal({});
        QVERIFY(PortalHotkeyService::isAvailable());
        QSignalSpy changed(m_service.get(), &HotkeyService::statesChanged);
        // The third binding repeats the first one's combination on purpose.
        m_service->apply(
            bindings({{"Cam - Desk", "Ctrl+Alt+K"}, {"Cam - Night", "Alt+Numpad3"}, {"Cam - Copy", "Ctrl+Alt+K"}}));
        auto states = m_service->states();
        QCOMPARE(states.size(), 3);
        // No event loop has run since apply, so the first binding is still waiting for the portal,
        // while the duplicate is found without asking it.
        QCOMPARE(states[0].status, HotkeyStatus::Pending);
        QCOMPARE(states[2].status, HotkeyStatus::Duplicate);
        QCOMPARE(states[2].detail, QStringLiteral("Cam - Desk"));
        QTRY_VERIFY(settled(*m_service));
        states = m_service->states();
        QVERIFY2(states[0].status == HotkeyStatus::Active, qPrintable(states[0].detail));
        // The fake hands back the trigger it was sent, so this also checks the translation:
        // Ctrl+Alt+K becomes CTRL+ALT+k, and Alt+Numpad3 becomes ALT+KP_3.
        QCOMPARE(states[0].effectiveTrigger, QStringLiteral("CTRL+ALT+k"));
        QCOMPARE(states[1].status, HotkeyStatus::Active);
        QCOMPARE(states[1].effectiveTrigger, QStringLiteral("ALT+KP_3"));
        QCOMPARE(states[2].status, HotkeyStatus::Duplicate);
        // Two entries for three bindings: the duplicate must not be sent to the desktop at all.
        QCOMPARE(control(QStringLiteral("Bound")).arguments().value(0).toStringList(),
                 (QStringList{QStringLiteral("Cam - Desk=CTRL+ALT+k"), QStringLiteral("Cam - Night=ALT+KP_3")}));
    }

    void aPressOfABoundShortcutActivatesItsId() {
        startPortal({});
        m_service->apply(bindings({{"Cam - Desk", "Ctrl+Alt+K"}, {"Cam - Night", "F9"}}));
        QTRY_VERIFY(settled(*m_service));
        QSignalSpy activated(m_service.get(), &HotkeyService::activated);
        control(QStringLiteral("Press"), {QStringLiteral("Cam - Night")});
        QTRY_COMPARE(activated.count(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("Cam - Night"));

        // After a rebuild without it, the old id does nothing; the new set works.
        m_service->apply(bindings({{"Cam - Desk", "Ctrl+Alt+L"}}));
        QTRY_VERIFY(settled(*m_service));
        // The fake emits the signals even for an id it has not bound, so it is the service that
        // has to ignore this press.
        control(QStringLiteral("Press"), {QStringLiteral("Cam - Night")});
        control(QStringLiteral("Press"), {QStringLiteral("Cam - Desk")});
        // One activation from before plus one for Cam - Desk. The presses go out in order, so a
        // wrongly accepted Cam - Night would stand at index 1.
        QTRY_COMPARE(activated.count(), 2);
        QCOMPARE(activated.at(1).at(0).toString(), QStringLiteral("Cam - Desk"));
        // The fake clears its list only for a new session, so a single entry shows that the second
        // apply opened one.
        QCOMPARE(control(QStringLiteral("Bound")).arguments().value(0).toStringList(),
                 QStringList{QStringLiteral("Cam - Desk=CTRL+ALT+l")});
    }

    void aDesktopThatAssignsNothingLeavesEveryBindingUnassigned() {
        startPortal({QStringLiteral("--assign-nothing")});
        m_service->apply(bindings({{"a", "Ctrl+Alt+K"}, {"b", "F9"}}));
        QTRY_VERIFY(settled(*m_service));
        for (const auto& state : m_service->states()) {
            // The bind itself succeeded; the empty trigger description alone makes the difference
            // between Unassigned and Active.
            QCOMPARE(state.status, HotkeyStatus::Unassigned);
            QVERIFY(state.effectiveTrigger.isEmpty());
        }
    }

    void aDeclinedRequestIsDeclined() {
        startPortal({QStringLiteral("--decline")});
        m_service->apply(bindings({{"a", "Ctrl+Alt+K"}}));
        QTRY_VERIFY(settled(*m_service));
        // The fake answers with code 1, which must show as the user's choice and not as a backend
        // error.
        QCOMPARE(m_service->states().value(0).status, HotkeyStatus::Declined);
    }

    void versionTwoOpensTheDesktopsShortcutSettings() {
        startPortal({QStringLiteral("--version2")});
        m_service->apply(bindings({{"a", "Ctrl+Alt+K"}}));
        QTRY_VERIFY(settled(*m_service));
        // Waited for, since the bindings being settled does not promise that the interface version
        // is known yet.
        QTRY_VERIFY(m_service->canOpenSystemSettings());
        m_service->openSystemSettings();
        // Each round of the wait asks the fake again. It counts the call only if the path is that
        // of its current session.
        QTRY_COMPARE(control(QStringLiteral("ConfigureCalls")).arguments().value(0).toInt(), 1);
    }

    void versionOneHasNoSettingsToOpen() {
        startPortal({});
        m_service->apply(bindings({{"a", "Ctrl+Alt+K"}}));
        QTRY_VERIFY(settled(*m_service));
        QVERIFY(!m_service->canOpenSystemSettings());
        m_service->openSystemSettings();
        QCOMPARE(control(QStringLiteral("ConfigureCalls")).arguments().value(0).toInt(), 0);
    }

    void withoutAPortalTheBindingsFailInsteadOfWaitingForever() {
        // Created directly because startPortal would launch a portal.
        m_service = std::make_unique<PortalHotkeyService>();
        m_service->apply(bindings({{"a", "Ctrl+Alt+K"}}));
        QTRY_VERIFY(settled(*m_service));
        QCOMPARE(m_service->states().value(0).status, HotkeyStatus::BackendError);
    }

private:
    void startPortal(const QStringList& arguments) {
        m_portal = std::make_unique<QProcess>();
        // Lets the fake's error output, such as a failed registration, appear in the test's own
        // output.
        m_portal->setProcessChannelMode(QProcess::ForwardedChannels);
        m_portal->start(QStringLiteral(TAVELO_FAKE_PORTAL), arguments);
        QVERIFY(m_portal->waitForStarted());
        // A started process is not enough. The fake claims its name after registering its objects,
        // so the name means that both can be called.
        QTRY_VERIFY(QDBusConnection::sessionBus().interface()->isServiceRegistered(
            QStringLiteral("org.freedesktop.portal.Desktop")));
        m_service = std::make_unique<PortalHotkeyService>();
    }

    std::unique_ptr<QProcess> m_portal;
    // Declared after the process, so it is also destroyed before it.
    std::unique_ptr<PortalHotkeyService> m_service;
};

QTEST_GUILESS_MAIN(PortalHotkeyTest)
#include "PortalHotkeyTest.moc"
