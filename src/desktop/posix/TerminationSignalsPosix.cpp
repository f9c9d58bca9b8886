/*
 * Turns termination signals into a Qt signal by way of a socket pair. The handler writes the
 * signal number as one byte to one end; a notifier on the other end wakes the event loop, which
 * emits terminationRequested() in ordinary code. One object at a time owns the handlers, marked by
 * g_writeEnd.
 */
#include "desktop/TerminationSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace tavelo {

namespace {
constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

// The socket the handler writes to; -1 while no object is active.
volatile std::sig_atomic_t g_writeEnd = -1;
// The dispositions found at construction, by index in kSignals; the destructor puts them back.
struct sigaction g_previous[kSignals.size()];

extern "C" void onTerminationSignal(int number) {
    // write() may change errno, which the interrupted code may be about to read.
    const int savedErrno = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(number);
        // Non-blocking: when the pipe is full, a signal is already waiting.
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = savedErrno;
}
} // namespace

struct TerminationSignals::Platform {
    std::array<int, 2> pair{-1, -1};
    QSocketNotifier* notifier = nullptr;
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (g_writeEnd >= 0)
        return; // another object handles them
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    m_platform = std::make_unique<Platform>();
    m_platform->pair = {pair[0], pair[1]};
    // Set before the handlers are installed, so the first signal already finds a descriptor.
    g_writeEnd = pair[1];
    m_platform->notifier = new QSocketNotifier(pair[0], QSocketNotifier::Read, this);
    connect(m_platform->notifier, &QSocketNotifier::activated, this, [this] {
        const int readEnd = m_platform->pair[0];
        unsigned char buffer[16];
        // Reads until the non-blocking socket is empty, so several signals waiting together are
        // each reported.
        for (;;) {
            const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i)
                emit terminationRequested(buffer[i]);
        }
    });

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets many interrupted system calls resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &action, &g_previous[i]);
}

TerminationSignals::~TerminationSignals() {
    if (!m_platform)
        return;
    // The handlers go first, then the descriptor is withdrawn, and the sockets are closed last.
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    g_writeEnd = -1;
    delete m_platform->notifier;
    ::close(m_platform->pair[0]);
    ::close(m_platform->pair[1]);
}

} // namespace tavelo
