#pragma once

// Whether the desktop shows tray icons, as Qt finds it.

#include "desktop/TrayAvailability.h"

namespace tavelo {

// Asks the desktop each time (a tray host may start or stop while Tavelo runs).
class SystemTrayAvailability : public TrayAvailability {
public:
    bool isAvailable() const override;
};

} // namespace tavelo
