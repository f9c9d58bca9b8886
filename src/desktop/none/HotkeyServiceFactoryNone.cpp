// The hotkey backend where the build has none for the platform.

#include "desktop/HotkeyServiceFactory.h"

#include "desktop/NullHotkeyService.h"

namespace tavelo {

CreatedHotkeyService createHotkeyService(QObject* parent) {
    return {std::make_unique<NullHotkeyService>(parent), QStringLiteral("Hotkeys: not available on this platform")};
}

} // namespace tavelo
