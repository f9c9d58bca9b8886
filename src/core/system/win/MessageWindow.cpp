/*
 * Creates a window whose messages go to a handler. The constructor registers the shared window
 * class if needed, creates the window, stores its own address in GWLP_USERDATA and then installs
 * procedure, which finds the object again through that address.
 */
#include "system/win/MessageWindow.h"

namespace tavelo::win {

namespace {
constexpr wchar_t kClassName[] = L"TaveloMessageWindow";

HINSTANCE moduleInstance() {
    return ::GetModuleHandleW(nullptr);
}

bool registerClassOnce() {
    // The lambda runs on the first call only, and its result, a failure included, holds for all
    // later windows.
    static const bool registered = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = ::DefWindowProcW; // replaced per window below
        wc.hInstance = moduleInstance();
        wc.lpszClassName = kClassName;
        return ::RegisterClassExW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}
} // namespace

MessageWindow::MessageWindow(Kind kind, Handler handler) : m_handler(std::move(handler)) {
    if (!registerClassOnce()) {
        m_error = ::GetLastError();
        return;
    }
    HWND parent = kind == Kind::MessageOnly ? HWND_MESSAGE : nullptr;
    // Messages sent during creation, such as WM_CREATE, go to DefWindowProcW and not to the
    // handler, because procedure is installed only afterwards.
    m_window = ::CreateWindowExW(0, kClassName, L"Tavelo", 0, 0, 0, 0, 0, parent, nullptr, moduleInstance(), nullptr);
    if (!m_window) {
        m_error = ::GetLastError();
        return;
    }
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MessageWindow::procedure));
}

MessageWindow::~MessageWindow() {
    // With the pointer cleared first, the messages DestroyWindow sends no longer reach the handler
    // of an object being destroyed. DestroyWindow works only on the thread that created the
    // window.
    if (m_window) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
}

LRESULT CALLBACK MessageWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<MessageWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self && self->m_handler) {
        if (const auto answer = self->m_handler(message, wParam, lParam))
            return *answer;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

void MessageWindow::pumpPending() {
    MSG msg;
    // The null window takes in messages for all windows of this thread. PeekMessageW does not
    // wait, so the loop ends once the queue is empty.
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
}

} // namespace tavelo::win
