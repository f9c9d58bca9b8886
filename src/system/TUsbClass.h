#pragma once

// The USB watcher: reports that USB devices came or went. This is its place
// in the window's start-up and refresh; watching the bus comes with the USB
// feature.

#include <functional>

namespace tavelo {

class TUsbClass {
public:
    explicit TUsbClass(std::function<void()> onChange);
    ~TUsbClass();
    TUsbClass(const TUsbClass&) = delete;
    TUsbClass& operator=(const TUsbClass&) = delete;

    // Reports a change to the handler (the watcher calls it on a USB event).
    void notifyChange() const;

private:
    std::function<void()> m_onChange;
};

} // namespace tavelo
