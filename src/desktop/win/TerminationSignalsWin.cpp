#include "desktop/TerminationSignals.h"

#include <QGuiApplication>

#include <windows.h>

#include <atomic>
#include <csignal>

namespace tavelo {

namespace {
// The object that reports; null while none is active.
std::atomic<TerminationSignals*> g_active{nullptr};
// Set once the reporting object is gone, that is, once the program has ended
// its orderly way; a console close waits for it.
HANDLE g_ended = nullptr;

// Runs on a thread of the system's: hands the request to the event loop.
BOOL WINAPI onConsoleControl(DWORD type) {
    TerminationSignals* target = g_active.load();
    if (!target)
        return FALSE;
    const bool interrupt = type == CTRL_C_EVENT || type == CTRL_BREAK_EVENT;
    const int number = interrupt ? SIGINT : SIGTERM;
    QMetaObject::invokeMethod(
        target, [target, number] { emit target->terminationRequested(number); }, Qt::QueuedConnection);
    if (!interrupt && g_ended) {
        // Windows ends the process when this returns (after about five
        // seconds at most): give the program that long to write its files.
        ::WaitForSingleObject(g_ended, 4500);
    }
    return TRUE;
}
} // namespace

struct TerminationSignals::Platform {
    QMetaObject::Connection sessionEnd;
};

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    TerminationSignals* none = nullptr;
    if (!g_active.compare_exchange_strong(none, this))
        return; // another object handles them
    if (!g_ended)
        g_ended = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    else
        ::ResetEvent(g_ended);
    ::SetConsoleCtrlHandler(onConsoleControl, TRUE);
    m_platform = std::make_unique<Platform>();
    // The end of the Windows session asks the application to save its data.
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        m_platform->sessionEnd =
            connect(app, &QGuiApplication::commitDataRequest, this, [this] { emit terminationRequested(SIGTERM); });
}

TerminationSignals::~TerminationSignals() {
    if (!m_platform)
        return;
    disconnect(m_platform->sessionEnd);
    ::SetConsoleCtrlHandler(onConsoleControl, FALSE);
    g_active.store(nullptr);
    if (g_ended)
        ::SetEvent(g_ended);
}

} // namespace tavelo
