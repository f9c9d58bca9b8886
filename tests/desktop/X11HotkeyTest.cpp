// The X11 hotkey backend on a real X server (the test runs under its own
// Xvfb), with keys pressed by xdotool. Ctrl+Alt+F1..F12 are not used as test
// keys: the server keeps them for console switching.

#include "desktop/x11/X11HotkeyService.h"

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace tavelo;

namespace {

// Registers global hotkeys through one X11HotkeyService, lets xdotool press keys on the same X
// server and checks which binding's id comes back through activated. A test turns texts into
// bindings, hands them to apply() and reads each one's outcome from states(). Key events arrive
// some time after xdotool has ended, so the counts are polled. OtherClient is a second connection
// that takes grabs to compete with the service, or tests whether a key is free. The service is
// shared by the tests, so cleanup() withdraws its bindings after each.
QList<HotkeyBinding> bindings(std::initializer_list<std::pair<const char*, const char*>> items) {
    QList<HotkeyBinding> list;
    for (const auto& [id, text] : items) {
        // A text that cannot be parsed is a mistake in the test itself, so it ends the program
        // instead of failing one check.
        const auto spec = parseHotkeyText(text);
        if (!spec)
            qFatal("bad hotkey text in test: %s", text);
        list.append({QString::fromUtf8(id), *spec, {}});
    }
    return list;
}

bool xdotool(const QStringList& arguments) {
    // Blocks until xdotool has ended. A failed start or a crash gives a negative result and so
    // counts as false too.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

HotkeyStatus statusOf(const HotkeyService& service, const QString& id) {
    for (const auto& state : service.states())
        if (state.id == id)
            return state.status;
    // Also the answer for an unknown id, so it cannot be told from a binding that really is
    // Pending.
    return HotkeyStatus::Pending;
}

// Another X client, holding grabs of its own.
class OtherClient {
public:
    // A null display name makes xcb use DISPLAY, the server the application under test also uses.
    OtherClient() : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    // The server drops a client's grabs when it disconnects, so the next test finds the key free.
    ~OtherClient() { xcb_disconnect(m_connection); }
    // Grabs keysym's key with modifiers; true when the server granted it.
    bool grab(xcb_keycode_t keycode, std::uint16_t modifiers) {
        // The checked request waits for the server's answer, so the result is known on return. A
        // combination already grabbed by another client is answered with an error.
        auto* error = xcb_request_check(m_connection, xcb_grab_key_checked(m_connection, 0, m_root, modifiers, keycode,
                                                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        // The error is allocated by xcb and belongs to the caller; free() accepts null when there
        // was none.
        std::free(error);
        return error == nullptr;
    }
    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        // Asks for the whole keyboard. The count includes both ends, hence + 1: keycodes 8 to 255
        // are 248, which still fits in 8 bits.
        auto* reply = xcb_get_keyboard_mapping_reply(
            m_connection,
            xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                     static_cast<std::uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        // 0 stands for "not found", as X keycodes start at 8.
        xcb_keycode_t found = 0;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply);
        // The reply is one flat list with keysyms_per_keycode entries for each keycode. With a
        // lowest keycode of 8 and 7 entries each, index 255 belongs to 8 + 255 / 7 = 44.
        for (int i = 0; i < xcb_get_keyboard_mapping_keysyms_length(reply) && !found; ++i)
            if (syms[i] == keysym)
                found = static_cast<xcb_keycode_t>(setup->min_keycode + i / reply->keysyms_per_keycode);
        std::free(reply);
        return found;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
};

// Keysyms of Latin letters equal their character codes; these are the lower-case ones, which stand
// in the table for the unshifted key.
constexpr xcb_keysym_t kKeysymJ = 0x6a;
constexpr xcb_keysym_t kKeysymK = 0x6b;

} // namespace

class X11HotkeyTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "runs on an X server (xvfb-run)");
        m_service = X11HotkeyService::createForApplication();
        QVERIFY(m_service);
    }
    void cleanup() {
        // Runs after a failed test as well, so that no grab reaches the next one.
        m_service->apply({});
        // A test that stops between keydown and keyup would leave these keys pressed on the server
        // and spoil later combinations.
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl"), QStringLiteral("alt"), QStringLiteral("k")});
    }

    void registeredCombinationsFireTheirIdOnly() {
        QSignalSpy activated(m_service.get(), &HotkeyService::activated);
        m_service->apply(bindings({{"letter", "Ctrl+Alt+K"},
                                   {"digit", "Ctrl+Alt+1"},
                                   {"alt", "Alt+F5"},
                                   {"bare", "F9"},
                                   {"ctrl", "Ctrl+K"},
                                   {"pad", "Alt+Numpad3"}}));
        for (const auto& state : m_service->states())
            QCOMPARE(state.status, HotkeyStatus::Active);
        const std::pair<const char*, const char*> presses[] = {
            {"ctrl+alt+k", "letter"}, {"ctrl+alt+1", "digit"}, {"alt+F5", "alt"},      {"F9", "bare"},
            {"ctrl+k", "ctrl"},       {"alt+KP_3", "pad"},     {"alt+KP_Next", "pad"}, // the same key, NumLock off
        };
        // Goes up by one each round although three combinations are pressed; if one of the two
        // with Shift fired, the count would run ahead.
        int expected = 0;
        for (const auto& [keys, id] : presses) {
            // Extra modifiers make another combination: these must not fire.
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+k"), QStringLiteral("shift+F9")}));
            QVERIFY(xdotool({QStringLiteral("key"), QString::fromLatin1(keys)}));
            ++expected;
            QTRY_COMPARE(activated.count(), expected);
            QCOMPARE(activated.last().at(0).toString(), QString::fromLatin1(id));
        }
    }

    void firesWithCapsLockAndNumLockOn() {
        QSignalSpy activated(m_service.get(), &HotkeyService::activated);
        m_service->apply(bindings({{"letter", "Ctrl+Alt+K"}, {"bare", "F9"}}));
        for (const char* lock : {"Caps_Lock", "Num_Lock"}) {
            QVERIFY(xdotool({QStringLiteral("key"), QString::fromLatin1(lock)}));
            // A lock that is on is part of the modifier state, and a grab matches that state
            // exactly. The combinations fire here only if they are also grabbed with the lock
            // bits.
            QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("F9")}));
            QTRY_COMPARE(activated.count(), 2);
            // The locks live in the server, not in this test, so a second press switches them off
            // again for what follows.
            QVERIFY(xdotool({QStringLiteral("key"), QString::fromLatin1(lock)}));
            // Starts the next round from zero, so that both expect 2: one for each binding.
            activated.clear();
        }
        // Both at once.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F9")}));
        QTRY_COMPARE(activated.count(), 1);
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock"), QStringLiteral("Num_Lock")}));
    }

    void aHeldKeyFiresOnce() {
        QSignalSpy activated(m_service.get(), &HotkeyService::activated);
        m_service->apply(bindings({{"letter", "Ctrl+Alt+K"}, {"bare", "F9"}}));
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+k")}));
        // While the key is down the server keeps sending repeats, which must not count as new
        // presses.
        QTest::qWait(1500); // well past the server's auto-repeat delay
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt+k")}));
        // A press after the release counts again; F9 marks the end of the events.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("F9")}));
        // Three in all: the held key once, its second press, and F9. Any repeat let through would
        // come before F9 and upset the order checked below.
        QTRY_COMPARE(activated.count(), 3);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("letter"));
        QCOMPARE(activated.at(1).at(0).toString(), QStringLiteral("letter"));
        QCOMPARE(activated.at(2).at(0).toString(), QStringLiteral("bare"));
    }

    void aCombinationHeldByAnotherClientIsTaken() {
        OtherClient other;
        const auto keycodeJ = other.keycodeOf(kKeysymJ);
        QVERIFY(keycodeJ);
        // Takes only the plain combination, without the lock bits; this one refusal must be enough
        // for the service to report Taken.
        QVERIFY(other.grab(keycodeJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1));
        QSignalSpy changed(m_service.get(), &HotkeyService::statesChanged);
        m_service->apply(bindings({{"taken", "Ctrl+Alt+J"}, {"free", "Ctrl+Alt+K"}}));
        // One notice for the whole set, already there when apply() returns.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(statusOf(*m_service, QStringLiteral("taken")), HotkeyStatus::Taken);
        QCOMPARE(statusOf(*m_service, QStringLiteral("free")), HotkeyStatus::Active);
        // The lock variants granted before the refusal were given back: the other client can take them.
        QVERIFY(other.grab(keycodeJ, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_LOCK));
    }

    void duplicatesMissingAndReservedKeysAreReportedBeforeTheServerIsAsked() {
        m_service->apply(bindings(
            {{"first", "Alt+F5"}, {"second", "Alt+F5"}, {"f13", "F13"}, {"vt", "Ctrl+Alt+F1"}, {"plainF1", "Alt+F1"}}));
        // The states come in the order of the bindings, which the indexes below rely on.
        const auto states = m_service->states();
        QCOMPARE(states.size(), 5);
        QCOMPARE(states[0].status, HotkeyStatus::Active);
        QCOMPARE(states[1].status, HotkeyStatus::Duplicate);
        // The detail names the binding that keeps the combination: the earlier one wins and stays
        // Active.
        QCOMPARE(states[1].detail, QStringLiteral("first"));
        QCOMPARE(states[2].status, HotkeyStatus::NotOnKeyboard);
        QCOMPARE(states[3].status, HotkeyStatus::Reserved);
        // F1 itself is not reserved, only Ctrl+Alt with it.
        QCOMPARE(states[4].status, HotkeyStatus::Active);
    }

    void applyWithdrawsTheEarlierSet() {
        QSignalSpy activated(m_service.get(), &HotkeyService::activated);
        m_service->apply(bindings({{"entry", "Ctrl+Alt+K"}}));
        m_service->apply(bindings({{"entry", "Ctrl+Alt+L"}}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+k"), QStringLiteral("ctrl+alt+l")}));
        QTRY_COMPARE(activated.count(), 1);
        // The polling stops as soon as the count is 1; this leaves time for a second firing to
        // show.
        QTest::qWait(100);
        QCOMPARE(activated.count(), 1);
        OtherClient other;
        // The server would refuse this while the service still held the key, so a grant shows that
        // the old grab is really gone.
        QVERIFY2(other.grab(other.keycodeOf(kKeysymK), XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1), "K was ungrabbed");
        m_service->apply({});
        QVERIFY(m_service->states().isEmpty());
    }

private:
    std::unique_ptr<X11HotkeyService> m_service;
};

// The macro creates the application before the test object, so the service goes while the
// application's X connection still exists.
QTEST_MAIN(X11HotkeyTest)
#include "X11HotkeyTest.moc"
