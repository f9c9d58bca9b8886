// One running Tavelo: a second start finds the first and asks it forward.

#include "QtTestMain.h"
#include "TempDir.h"

#include "desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

namespace tavelo::test {

using Role = SingleInstance::Role;

// Checks that the first claim on a socket path gets the role First and that later ones reach it
// instead of running beside it. Several tests put two or three instances into one process on the
// same path; the others use a raw socket, a forked child or the probe program as the other side.
// The first instance reacts through its event loop, so a test claims with the second and then
// waits on a spy for the activation. Each test that opens a socket uses a temporary folder of its
// own.
class SingleInstanceTest : public QObject {
    Q_OBJECT

    QString socketIn(const TempDir& dir) { return QString::fromStdString((dir / "instance").string()); }

    // Waits until the process has printed line (among its next lines).
    static bool waitForLine(QProcess& process, const QByteArray& line) {
        // Up to 200 rounds of 100 ms, so a silent process is given up after about 20 seconds.
        // Lines that do not match are read and dropped, so callers must ask for lines in the order
        // they are printed.
        for (int i = 0; i < 200; ++i) {
            // Lines already buffered are taken first, because waiting for new data would not
            // report them.
            while (process.canReadLine())
                if (process.readLine().trimmed() == line)
                    return true;
            // Gives up early only when nothing new came and the process has ended; output that
            // arrives just before the end gets another round.
            if (!process.waitForReadyRead(100) && process.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

private slots:
    void aSecondStartActivatesTheFirst() {
        TempDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim(), Role::First);
        QSignalSpy activations(&first, &SingleInstance::activationRequested);

        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim(), Role::Second);
        // claim has returned by now, but the signal is emitted only once the first instance's
        // events are handled, which this wait allows.
        QVERIFY(activations.wait(5000));
        QCOMPARE(activations.count(), 1);

        SingleInstance third(socketIn(dir));
        // The second object still exists here, yet the request must again go to the first.
        QCOMPARE(third.claim(), Role::Second);
        QVERIFY(activations.wait(5000));
        QCOMPARE(activations.count(), 2);
    }

    // The activation token of a second start reaches the first, which needs
    // it to take the focus on a desktop that guards against focus stealing;
    // what could be no launcher's token is not passed on, the request is.
    void theActivationTokenOfASecondStartReachesTheFirst_data() {
        // One column is the token given to the second start, the other what the first must report.
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("received");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("wayland") << QStringLiteral("kwin-1f0e2c3a-42") << QStringLiteral("kwin-1f0e2c3a-42");
        QTest::newRow("x11 startup id") << QStringLiteral("openbox-4711-host-tavelo-0_TIME123456")
                                        << QStringLiteral("openbox-4711-host-tavelo-0_TIME123456");
        // From here on the tokens are refused: they arrive as an empty string, but the activation
        // still has to come.
        QTest::newRow("with a space") << QStringLiteral("a b") << QString();
        // Sent as it is, this would put a line of its own reading "activate" into the message; the
        // test expects exactly one activation.
        QTest::newRow("line break") << QStringLiteral("a\nactivate") << QString();
        QTest::newRow("too long") << QString(600, QLatin1Char('x')) << QString();
    }
    void theActivationTokenOfASecondStartReachesTheFirst() {
        QFETCH(QString, token);
        QFETCH(QString, received);
        TempDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim(), Role::First);
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        SingleInstance second(socketIn(dir));
        // Must come before claim, which is what passes the request on to the first instance.
        second.setActivationToken(token);
        QCOMPARE(second.claim(), Role::Second);
        QVERIFY(activations.wait(5000));
        QCOMPARE(activations.count(), 1);
        QCOMPARE(activations.at(0).at(0).toString(), received);
    }

    void afterTheFirstEndsTheNextStartIsFirst() {
        TempDir dir;
        {
            // The block ends the instance before the next one claims; its destructor has to free
            // the path.
            SingleInstance first(socketIn(dir));
            QCOMPARE(first.claim(), Role::First);
        }
        SingleInstance next(socketIn(dir));
        QCOMPARE(next.claim(), Role::First);
    }

    // An instance that was killed leaves its socket behind; nobody answers on it.
    void aSocketLeftBehindIsTakenOver() {
        TempDir dir;
        const std::string path = (dir / "instance").string();
        // A socket that is bound but never listens leaves the same trace as a killed instance: a
        // file on which connecting fails.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The structure starts zeroed and its last byte is left alone, so the path stays
        // terminated.
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd); // the file stays, no listener
        QVERIFY(QFile::exists(socketIn(dir)));

        SingleInstance instance(socketIn(dir));
        QCOMPARE(instance.claim(), Role::First);
        QVERIFY2(instance.errorText().isEmpty(), qPrintable(instance.errorText()));
        QSignalSpy activations(&instance, &SingleInstance::activationRequested);
        // The role alone does not prove the takeover; a second start must also get through on the
        // new socket.
        SingleInstance second(socketIn(dir));
        QCOMPARE(second.claim(), Role::Second);
        QVERIFY(activations.wait(5000));
    }

    // Another user's process listening under our name is not a running
    // Tavelo of ours: nothing is sent to it and its socket stays.
    void anotherUsersSocketIsLeftAlone() {
        // Only root can switch the child to another user id.
        if (::getuid() != 0)
            QSKIP("needs root to run a process as another user");
        // The folder is opened to all users below, so that the child can still create its socket
        // there after giving up root.
        TempDir dir;
        ::chmod(dir.path().c_str(), 0777);
        const std::string path = (dir / "instance").string();
        // Through this pipe the child reports that it is listening; without it the parent could
        // claim too early and become First.
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        // The child leaves only through _exit or a signal, so it runs none of the parent's
        // destructors, such as the one of the temporary folder.
        if (child == 0) {
            // The group is changed first, because after setuid the process no longer has the right
            // to do it.
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(1);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
            if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                ::listen(fd, 4) != 0)
                ::_exit(2);
            // Written only after listen has succeeded, so the byte means that a connection will be
            // accepted.
            [[maybe_unused]] const auto written = ::write(ready[1], "r", 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char byte = 0;
        // The parent has closed its own write end, so if the child dies early the read returns 0
        // instead of blocking, and listening is false.
        const bool listening = ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        if (listening) {
            SingleInstance instance(socketIn(dir));
            // The path is taken but not by us, so the instance is neither First nor Second, and
            // the reason must be given.
            QCOMPARE(instance.claim(), Role::Alone);
            QVERIFY(instance.errorText().contains(QStringLiteral("another user")));
            QVERIFY(QFile::exists(socketIn(dir)));
        }
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        // Judged last, so a child that could not listen has been reaped before the test fails.
        QVERIFY(listening);
    }

    void otherMessagesActivateNothing() {
        TempDir dir;
        SingleInstance first(socketIn(dir));
        QCOMPARE(first.claim(), Role::First);
        QSignalSpy activations(&first, &SingleInstance::activationRequested);
        QLocalSocket peer;
        peer.connectToServer(socketIn(dir));
        QVERIFY(peer.waitForConnected(5000));
        // A wrong line comes first, then 200 filler characters with the right word at their end.
        // Finding "activate" somewhere in the data must not be enough.
        peer.write(QByteArray("hello\n") + QByteArray(200, 'x') + "activate");
        QVERIFY(peer.waitForBytesWritten(5000));
        // Nothing is expected to arrive, so a fixed time stands in for a signal to wait on.
        QTest::qWait(300);
        QCOMPARE(activations.count(), 0);
    }

    // Real processes: a second start asks the first forward and ends with 0;
    // a first one killed outright leaves its socket, which the next start
    // takes over; "kill -TERM" ends the running one through the event loop.
    void realProcessesFindEachOther() {
        TempDir dir;
        const QString socket = socketIn(dir);
        QProcess first;
        first.start(QStringLiteral(TAVELO_INSTANCE_PROBE), {socket});
        QVERIFY(first.waitForStarted(10000));
        // The probe prints this after its claim, so the second process cannot start too early and
        // win the role.
        QVERIFY(waitForLine(first, "first"));

        QProcess second;
        second.start(QStringLiteral(TAVELO_INSTANCE_PROBE), {socket});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // Compared as a whole, so any extra output of the second start fails the test.
        QCOMPARE(second.readAllStandardOutput(), QByteArray("second\n"));
        // Matches only a line without a token, so XDG_ACTIVATION_TOKEN must not be set in the
        // environment the probe inherits.
        QVERIFY(waitForLine(first, "activated"));

        first.kill(); // no cleaning up
        QVERIFY(first.waitForFinished(10000));
        // Makes sure there is a leftover socket; otherwise the next start would not be a takeover.
        QVERIFY(QFile::exists(socket));

        QProcess next;
        next.start(QStringLiteral(TAVELO_INSTANCE_PROBE), {socket});
        QVERIFY(next.waitForStarted(10000));
        QVERIFY(waitForLine(next, "first"));
        next.terminate(); // SIGTERM
        // The probe prints the number of the signal it got, and SIGTERM is 15.
        QVERIFY(waitForLine(next, "terminated 15"));
        QVERIFY(next.waitForFinished(10000));
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
        // The probe leaves its event loop and returns from main, so the instance is destroyed and
        // the socket goes with it, unlike after the kill above.
        QVERIFY(!QFile::exists(socket)); // an orderly end removes it
    }

    void theSocketIsPerUserAndDataFolder() {
        const QString a = SingleInstance::serverNameFor(QStringLiteral("/home/ann/Documents/Tavelo6"));
        // A slash at the end names the same folder and must give the same socket, or two starts
        // would miss each other.
        QCOMPARE(SingleInstance::serverNameFor(QStringLiteral("/home/ann/Documents/Tavelo6/")), a);
        QVERIFY(SingleInstance::serverNameFor(QStringLiteral("/home/ann/.local/share/Tavelo6")) != a);
        QVERIFY(QDir::isAbsolutePath(a));
        // The user id is part of the name, so users with equal folder paths still get different
        // sockets.
        QVERIFY(a.contains(QStringLiteral("tavelo-%1-").arg(::getuid())));
        QVERIFY(a.size() < 100); // fits a Unix socket address
    }
};

} // namespace tavelo::test

TAVELO_QTEST_GUILESS_MAIN(tavelo::test::SingleInstanceTest)
#include "SingleInstanceTest.moc"
