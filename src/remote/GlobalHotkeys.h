#pragma once

// The global hotkey handler: registers the hotkeys of the profiles with the
// desktop and reports a pressed one to the window. This is its place in the
// window's start-up and refresh; the key grabs come with the hotkey feature.

#include <functional>

namespace tavelo {

class GlobalHotkeys {
public:
    // messageProc receives the id of a pressed hotkey.
    explicit GlobalHotkeys(std::function<void(int)> messageProc);
    ~GlobalHotkeys();
    GlobalHotkeys(const GlobalHotkeys&) = delete;
    GlobalHotkeys& operator=(const GlobalHotkeys&) = delete;

    void init();
    bool initialised() const { return m_initialised; }

private:
    std::function<void(int)> m_messageProc;
    bool m_initialised = false;
};

} // namespace tavelo
