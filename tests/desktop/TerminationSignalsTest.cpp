// SIGTERM, SIGINT and SIGHUP arrive as a Qt signal on the event loop.

#include "desktop/TerminationSignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace tavelo::test {

// Raises real signals in the test process and checks what a TerminationSignals object makes of
// them: a Qt signal that carries the number and comes later from the event loop, and the earlier
// handlers back once the object is gone. Signals are raised only while such an object is alive,
// because their default action would end the test program.
class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void eachSignalIsDeliveredOnTheEventLoop_data() {
        QTest::addColumn<int>("number");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void eachSignalIsDeliveredOnTheEventLoop() {
        QFETCH(int, number);
        TerminationSignals signals_;
        QVERIFY(signals_.isActive());
        QSignalSpy spy(&signals_, &TerminationSignals::terminationRequested);
        // std::raise() returns only after the handler has run, so the zero count on the next line
        // shows that the handler itself emits nothing.
        QCOMPARE(std::raise(number), 0);
        QCOMPARE(spy.count(), 0); // not inside the handler
        QVERIFY(spy.wait(5000));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), number);
    }

    void twoSignalsInARowAreBothDelivered() {
        TerminationSignals signals_;
        QSignalSpy spy(&signals_, &TerminationSignals::terminationRequested);
        std::raise(SIGTERM);
        std::raise(SIGHUP);
        // Polls until both have come; a single spy.wait() could return after the first.
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, 5000);
    }

    void thePreviousHandlersComeBack() {
        // SIG_IGN is not the default, so the check below can tell a restored handler from a mere
        // reset to SIG_DFL.
        std::signal(SIGHUP, SIG_IGN);
        {
            TerminationSignals signals_;
            TerminationSignals second; // only one object handles them
            QVERIFY(!second.isActive());
        }
        struct sigaction now {};
        ::sigaction(SIGHUP, nullptr, &now);
        QVERIFY(now.sa_handler == SIG_IGN);
        std::signal(SIGHUP, SIG_DFL);
        TerminationSignals again; // and can be taken anew
        QVERIFY(again.isActive());
    }
};

} // namespace tavelo::test

QTEST_GUILESS_MAIN(tavelo::test::TerminationSignalsTest)
#include "TerminationSignalsTest.moc"
