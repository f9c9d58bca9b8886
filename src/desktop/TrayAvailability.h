#pragma once

// Whether the desktop shows tray icons. Where it does not (a plain GNOME
// session, a bare X server), sending the window to the tray would leave no way
// back, so the window minimises instead.

namespace tavelo {

class TrayAvailability {
public:
    virtual ~TrayAvailability() = default;
    virtual bool isAvailable() const = 0;
};

} // namespace tavelo
