#pragma once

// The USB watcher: reports that USB devices came or went. This is its place
// in the window's start-up and refresh; watching the bus comes with the USB
// feature.

#include <functional>

namespace tavelo {

class UsbWatcher {
public:
    explicit UsbWatcher(std::function<void()> onChange);
    ~UsbWatcher();
    UsbWatcher(const UsbWatcher&) = delete;
    UsbWatcher& operator=(const UsbWatcher&) = delete;

    // Reports a change to the handler (the watcher calls it on a USB event).
    void notifyChange() const;

private:
    std::function<void()> m_onChange;
};

} // namespace tavelo
