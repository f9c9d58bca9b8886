#pragma once

// A hidden window of our own that hands its messages to a handler: the
// receiver of hot keys and device notifications. The thread that creates it
// must pump messages (Qt's event loop does).

#include <windows.h>

#include <functional>
#include <optional>

namespace tavelo::win {

class MessageWindow {
public:
    // The handler answers a message it handled; nullopt passes it on to
    // DefWindowProc.
    using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;
    enum class Kind {
        MessageOnly, // not enumerable, receives no broadcasts
        Hidden       // a top-level window that is never shown (receives broadcasts)
    };

    MessageWindow(Kind kind, Handler handler);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;

    // Null when the window could not be created (no desktop).
    HWND handle() const { return m_window; }
    // The error of a failed creation.
    DWORD creationError() const { return m_error; }

    // Handles the messages waiting for this thread (for tests and for
    // threads without an event loop).
    static void pumpPending();

private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    Handler m_handler;
    HWND m_window = nullptr;
    DWORD m_error = 0;
};

} // namespace tavelo::win
