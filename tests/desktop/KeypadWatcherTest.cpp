// The command file watcher and the hotkey service's platform-free parts, on
// the offscreen platform.

#include "FakeHotkeyService.h"
#include "TempDir.h"
#include "desktop/HotkeyServiceFactory.h"
#include "desktop/KeypadExchangeWatcher.h"
#include "desktop/NullHotkeyService.h"

#include <QSignalSpy>
#include <QTest>

#include <fstream>
#include <stdexcept>

using namespace tavelo;
using tavelo::test::TempDir;

namespace {

// Drives the keypad command watcher with real files in temporary folders, then checks the hotkey
// parts that need no desktop. A typical watcher test connects its spies, starts the watcher,
// writes a command file and lets the event loop run until the signal arrives; the file's removal
// shows that the command is finished. Each test has its own folder and watcher, so none depends on
// another. The helper here truncates and then writes the target itself, so the watcher can meet a
// half-written file, which writeFileAtomically is used to avoid.
void writeInPlace(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// Keeps the given order and leaves the third member empty. The parse result is dereferenced
// directly, so each text must be a valid combination.
QList<HotkeyBinding> bindings(std::initializer_list<std::pair<const char*, const char*>> items) {
    QList<HotkeyBinding> list;
    for (const auto& [id, text] : items)
        list.append({QString::fromUtf8(id), *parseHotkeyText(text), {}});
    return list;
}

} // namespace

class KeypadWatcherTest : public QObject {
    Q_OBJECT
private slots:
    void picksUpACommandWrittenAtomicallyAndAcknowledgesIt() {
        TempDir dir;
        KeypadExchangeWatcher watcher(dir.path());
        QSignalSpy received(&watcher, &KeypadExchangeWatcher::commandReceived);
        // Set from inside the signal, because only there can the test see whether the file still
        // exists while the command is being handled.
        bool fileThereWhileHandled = false;
        connect(&watcher, &KeypadExchangeWatcher::commandReceived, this,
                [&] { fileThereWhileHandled = std::filesystem::exists(commandFilePath(dir.path())); });
        // Started after the spy and the lambda are connected, so no signal can be missed.
        watcher.start();
        QVERIFY(watcher.usesNotifications());
        QVERIFY(writeFileAtomically(commandFilePath(dir.path()), applyCommandText("Cam - Two - Desk")));
        // Runs the event loop until the count matches or the time limit is reached; a plain
        // comparison would not let the watcher work.
        QTRY_COMPARE(received.count(), 1);
        const auto command = received.at(0).at(0).value<KeypadCommand>();
        QCOMPARE(command.kind, KeypadCommandKind::ApplyProfile);
        QCOMPARE(command.entryText, std::string("Cam - Two - Desk"));
        QVERIFY2(fileThereWhileHandled, "the file is the acknowledgement: deleted after the command ran");
        // There is no waiting here: by the time the wait above returns, the file must already be
        // gone.
        QVERIFY(!std::filesystem::exists(commandFilePath(dir.path())));
    }

    void picksUpACommandWrittenInPlaceOnlyWhenComplete() {
        TempDir dir;
        KeypadExchangeWatcher watcher(dir.path());
        QSignalSpy received(&watcher, &KeypadExchangeWatcher::commandReceived);
        watcher.start();
        // Truncating and writing can show up as separate changes, yet they must lead to one
        // command and not to an empty one followed by a real one.
        writeInPlace(commandFilePath(dir.path()), queryCommandText());
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<KeypadCommand>().kind, KeypadCommandKind::QueryCameras);
        // A second query is a new command.
        writeInPlace(commandFilePath(dir.path()), queryCommandText());
        // The text is the same as before, so the watcher must not drop a command just because its
        // content has not changed.
        QTRY_COMPARE(received.count(), 2);
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(dir.path())));
    }

    void aSlowWriterIsWaitedForUntilItClosesTheFile() {
        TempDir dir;
        KeypadExchangeWatcher watcher(dir.path());
        QSignalSpy received(&watcher, &KeypadExchangeWatcher::commandReceived);
        watcher.start();
        {
            // The stream stays open through all the pauses and closes at the end of this block,
            // which is when the command counts as complete.
            std::ofstream out(commandFilePath(dir.path()), std::ios::binary);
            // The second part stops inside the word, so reading at that point would give "IPC_set"
            // instead of "IPC_setprofile".
            for (const char* part : {"[IPC]\r\n", "command=IPC_set", "profile\r\ncamdata=Cam - Desk\r\n"}) {
                out << part << std::flush;
                // Each pause is two thirds of the settle time, and the three add up to about twice
                // that time. If it were 90 ms, the pauses would be 60 ms each and 180 ms together,
                // so a watcher timing only from the first write would read too early.
                QTest::qWait(2 * KeypadExchangeWatcher::kSettleMs / 3);
            }
        }
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<KeypadCommand>().entryText, std::string("Cam - Desk"));
    }

    void commandsNamingNothingAreOnlyAcknowledged() {
        TempDir dir;
        KeypadExchangeWatcher watcher(dir.path());
        QSignalSpy received(&watcher, &KeypadExchangeWatcher::commandReceived);
        watcher.start();
        // An unknown command, a camdata of 42, no camdata at all and an empty one: each must be
        // removed without a signal.
        for (const std::string text :
             {"[IPC]\ncommand=IPC_reboot\n", "[IPC]\ncommand=IPC_setprofile\ncamdata=42\n",
              "[IPC]\ncommand=IPC_setprofile\n", "[IPC]\ncommand=IPC_setprofile\ncamdata=\n"}) {
            writeInPlace(commandFilePath(dir.path()), text);
            // Waiting for the removal before the next write makes sure each text is handled by
            // itself and not overwritten unread.
            QTRY_VERIFY(!std::filesystem::exists(commandFilePath(dir.path())));
        }
        // A real command after them shows the watcher still listens, and that nothing came before it.
        writeInPlace(commandFilePath(dir.path()), queryCommandText());
        // The spy has counted since before start, so a signal from one of the four texts would sit
        // at index 0 in place of the query.
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<KeypadCommand>().kind, KeypadCommandKind::QueryCameras);
    }

    void aFailingCommandIsReportedAcknowledgedAndTheNextOneStillComes() {
        TempDir dir;
        KeypadExchangeWatcher watcher(dir.path());
        QSignalSpy failed(&watcher, &KeypadExchangeWatcher::commandFailed);
        int handled = 0;
        // The lambda runs directly inside the watcher's emit, so its exception travels back into
        // the watcher, which has to catch it and report it as commandFailed.
        connect(&watcher, &KeypadExchangeWatcher::commandReceived, this, [&](const KeypadCommand& command) {
            // Counted before the throw, so the failed query is number one and the apply command
            // below is number two.
            ++handled;
            if (command.kind == KeypadCommandKind::QueryCameras)
                throw std::runtime_error("Unable to write to queryresult.qrs");
        });
        watcher.start();
        writeInPlace(commandFilePath(dir.path()), queryCommandText());
        QTRY_COMPARE(failed.count(), 1);
        // The exception's own text arrives unchanged as the signal's argument.
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("Unable to write to queryresult.qrs"));
        // A failed command is acknowledged too; if the file stayed, the same command could be read
        // and fail again.
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(dir.path())));
        writeInPlace(commandFilePath(dir.path()), applyCommandText("Cam - Desk"));
        QTRY_COMPARE(handled, 2);
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(dir.path())));
    }

    void aPostponedCommandStaysAndIsReadAgain() {
        TempDir dir;
        KeypadExchangeWatcher watcher(dir.path());
        int handled = 0;
        bool fileStayed = false;
        // The first delivery is postponed from within the handler, and the second checks that the
        // file survived until then. Only one file is written, so the second call can come only
        // from reading it again.
        connect(&watcher, &KeypadExchangeWatcher::commandReceived, this, [&] {
            if (++handled == 1)
                watcher.postponeCommand(); // busy: not now
            else
                fileStayed = std::filesystem::exists(commandFilePath(dir.path()));
        });
        watcher.start();
        writeInPlace(commandFilePath(dir.path()), applyCommandText("Cam - Desk"));
        QTRY_COMPARE(handled, 2);
        QVERIFY(fileStayed);
        QTRY_VERIFY(!std::filesystem::exists(commandFilePath(dir.path())));
        // Several settle times pass to show that the command, once accepted, is not delivered a
        // third time.
        QTest::qWait(4 * KeypadExchangeWatcher::kSettleMs);
        QCOMPARE(handled, 2);
    }

    void aCommandWaitingAtStartIsPickedUp() {
        TempDir dir;
        // Written before the watcher exists, so no change notification can announce it; start has
        // to look for a waiting file itself.
        writeInPlace(commandFilePath(dir.path()), queryCommandText());
        KeypadExchangeWatcher watcher(dir.path());
        QSignalSpy received(&watcher, &KeypadExchangeWatcher::commandReceived);
        watcher.start();
        QTRY_COMPARE(received.count(), 1);
    }

    void createsAMissingFolderAndSurvivesItsRemoval() {
        TempDir dir;
        // Two levels are missing, so creating only the last folder would not be enough.
        const auto folder = dir.path() / "Documents" / "Tavelo6";
        KeypadExchangeWatcher watcher(folder);
        QSignalSpy received(&watcher, &KeypadExchangeWatcher::commandReceived);
        watcher.start();
        QVERIFY(std::filesystem::is_directory(folder));
        QVERIFY(watcher.usesNotifications());
        // This removes the very folder being watched, so the notification set up by start can no
        // longer report anything.
        std::filesystem::remove_all(folder);
        QTRY_VERIFY(!watcher.usesNotifications()); // polls while the folder is missing
        std::filesystem::create_directories(folder);
        // The command has to be found although the folder is a new one, and the watcher must then
        // go back to notifications.
        writeInPlace(commandFilePath(folder), queryCommandText());
        QTRY_COMPARE(received.count(), 1);
        QTRY_VERIFY(watcher.usesNotifications());
    }

    void stoppedItIgnoresCommands() {
        TempDir dir;
        KeypadExchangeWatcher watcher(dir.path());
        QSignalSpy received(&watcher, &KeypadExchangeWatcher::commandReceived);
        watcher.start();
        watcher.stop();
        writeInPlace(commandFilePath(dir.path()), queryCommandText());
        // A signal that must not come cannot be waited for, so the test gives the event loop a
        // fixed time.
        QTest::qWait(150);
        QCOMPARE(received.count(), 0);
        // Removal is the acknowledgement, so a stopped watcher must leave the file in place.
        QVERIFY(std::filesystem::exists(commandFilePath(dir.path())));
    }

    void backendChoiceFollowsTheDesktop() {
        // The first five members are what is passed to the choice and the last two are what is
        // expected from it; note says only whether an explanation is given.
        struct Case {
            const char* platform;
            const char* session;
            bool waylandDisplay;
            bool portal;
            const char* forced;
            HotkeyBackend backend;
            bool note;
        };
        // Under xcb, a Wayland session type or a Wayland display alone is enough to prefer the
        // portal. Without a portal, xcb falls back to X11 and wayland-egl to None, both with a
        // note. Offscreen gives None without a note even where a portal exists. A forced backend
        // wins over the rest, also with a note: "portal" is chosen although the portal flag is
        // false.
        const Case cases[] = {
            {"xcb", "x11", false, false, "", HotkeyBackend::X11, false},
            {"xcb", "", false, true, "", HotkeyBackend::X11, false},
            {"xcb", "wayland", false, true, "", HotkeyBackend::Portal, false},
            {"xcb", "", true, true, "", HotkeyBackend::Portal, false},
            {"xcb", "wayland", true, false, "", HotkeyBackend::X11, true},
            {"wayland", "wayland", true, true, "", HotkeyBackend::Portal, false},
            {"wayland-egl", "wayland", true, false, "", HotkeyBackend::None, true},
            {"offscreen", "x11", false, true, "", HotkeyBackend::None, false},
            {"minimal", "", false, false, "", HotkeyBackend::None, false},
            {"offscreen", "", false, false, "x11", HotkeyBackend::X11, true},
            {"xcb", "x11", false, false, "none", HotkeyBackend::None, true},
            {"xcb", "x11", false, false, "portal", HotkeyBackend::Portal, true},
        };
        for (const auto& c : cases) {
            const auto choice = chooseHotkeyBackend({QString::fromLatin1(c.platform), QString::fromLatin1(c.session),
                                                     c.waylandDisplay, c.portal, QString::fromLatin1(c.forced)});
            QCOMPARE(choice.backend, c.backend);
            // Only the presence of a note is compared, so its wording can change without touching
            // the table.
            QCOMPARE(!choice.note.isEmpty(), c.note);
        }
    }

    void offscreenGetsTheNullServiceWhichReportsEveryBindingUnsupported() {
        // The result depends on the Qt platform in use, so this test needs the offscreen one.
        const auto created = createHotkeyService();
        QVERIFY(created.service);
        QCOMPARE(created.service->backendName(), QStringLiteral("none"));
        QSignalSpy changed(created.service.get(), &HotkeyService::statesChanged);
        created.service->apply(bindings({{"a", "Ctrl+Alt+K"}, {"b", "F9"}}));
        // Checked without running the event loop: apply must emit the signal before it returns,
        // and once for the whole set rather than once per binding.
        QCOMPARE(changed.count(), 1);
        const auto states = created.service->states();
        QCOMPARE(states.size(), 2);
        for (const auto& state : states)
            QCOMPARE(state.status, HotkeyStatus::Unsupported);
        // The message must offer a way on where no hotkey can work, by naming tavelo-remote.
        QVERIFY(hotkeyStatusMessage(states[0], QStringLiteral("Ctrl+Alt+K")).contains(QStringLiteral("tavelo-remote")));
    }

    void theFakeRecordsEachSetAndReportsChosenFailures() {
        test::FakeHotkeyService fake;
        QSignalSpy activated(&fake, &HotkeyService::activated);
        // Set before apply, so that the refusal is known when the combination comes in.
        fake.refuse(QStringLiteral("Alt+F5"), HotkeyStatus::Taken);
        fake.apply(bindings({{"a", "Alt+F5"}, {"b", "F9"}}));
        fake.apply(bindings({{"b", "F9"}}));
        // The history keeps both sets, while the states below describe only the latest one, with
        // its single binding.
        QCOMPARE(fake.appliedSets().size(), 2);
        QCOMPARE(fake.states().size(), 1);
        // Alt+F5 was refused in the first set and is missing from the second, so pressing it must
        // find nothing.
        QVERIFY(!fake.pressHotkey(QStringLiteral("Alt+F5")));
        QVERIFY(fake.pressHotkey(QStringLiteral("F9")));
        QCOMPARE(activated.count(), 1);
        // The signal carries the binding's id, not the key text that was pressed.
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("b"));
    }

    void statusMessagesNameTheCombinationAndWhatToDo() {
        const QString text = QStringLiteral("Ctrl+Alt+K");
        // A working hotkey needs no explanation, so its message is empty.
        QCOMPARE(hotkeyStatusMessage({QStringLiteral("a"), HotkeyStatus::Active, {}, {}}, text), QString());
        QCOMPARE(hotkeyStatusMessage({QStringLiteral("a"), HotkeyStatus::Taken, {}, {}}, text),
                 QStringLiteral("Ctrl+Alt+K is already used by another program. Pick another combination."));
        // For a duplicate, the last member names the binding that already has the combination, and
        // the message quotes it.
        QVERIFY(
            hotkeyStatusMessage({QStringLiteral("a"), HotkeyStatus::Duplicate, {}, QStringLiteral("Cam - Desk")}, text)
                .contains(QStringLiteral("\"Cam - Desk\"")));
        // For these only the combination is required in the message; the rest of the wording is
        // left open.
        for (auto status : {HotkeyStatus::Reserved, HotkeyStatus::NotOnKeyboard, HotkeyStatus::Unassigned,
                            HotkeyStatus::Declined, HotkeyStatus::BackendError, HotkeyStatus::Invalid})
            QVERIFY(hotkeyStatusMessage({QStringLiteral("a"), status, {}, {}}, text).contains(text));
    }
};

QTEST_MAIN(KeypadWatcherTest)
#include "KeypadWatcherTest.moc"
