#pragma once

// The end of the session, "kill" and Ctrl+C turned into a Qt signal on the
// event loop, caught while an object of this class lives, so that the
// program can end the orderly way (settings written) instead of being cut
// off. One implementation per platform:
//  - POSIX: SIGTERM, SIGINT and SIGHUP; the handler only writes the signal's
//    number into a socket pair, which the event loop reads;
//  - Windows: the console's Ctrl+C, Ctrl+Break and close (a script's console
//    window), reported as SIGINT and SIGTERM, and the end of the Windows
//    session (the application's commit-data request) as SIGTERM.
// One object at a time per process.

#include <QObject>

#include <memory>

namespace tavelo {

class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Puts the previous handlers back.
    ~TerminationSignals() override;

    // Whether the handlers are in place.
    bool isActive() const { return m_platform != nullptr; }

signals:
    // signalNumber: SIGTERM, SIGINT or (POSIX) SIGHUP.
    void terminationRequested(int signalNumber);

private:
    // The platform's part; null when the handlers could not be put in place
    // or another object has them.
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};

} // namespace tavelo
