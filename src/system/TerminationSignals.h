#pragma once

// The end of the session, "kill" and Ctrl+C turned into a Qt signal on the
// event loop: SIGTERM, SIGINT and SIGHUP are caught while an object of this
// class lives, so that the program can end the orderly way (settings
// written) instead of being cut off. The signal handler only writes the
// signal's number into a socket pair; the event loop reads it.
// One object at a time per process.

#include <QObject>

#include <array>

class QSocketNotifier;

namespace tavelo {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // signalNumber: SIGTERM, SIGINT or SIGHUP.
    void terminationRequested(int signalNumber);

private:
    void readSignals();

    std::array<int, 2> m_pair{-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace tavelo
