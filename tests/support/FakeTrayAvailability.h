#pragma once

// A desktop with or without tray icons, as the test says.

#include "desktop/TrayAvailability.h"

namespace tavelo::test {

class FakeTrayAvailability : public TrayAvailability {
public:
    explicit FakeTrayAvailability(bool available = true) : available(available) {}
    bool isAvailable() const override { return available; }
    bool available;
};

} // namespace tavelo::test
