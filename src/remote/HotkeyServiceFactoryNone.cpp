// The hotkey backend where the build has none for the platform.

#include "remote/HotkeyServiceFactory.h"

#include "remote/NullHotkeyService.h"

namespace tavelo {

CreatedHotkeyService createHotkeyService(QObject* parent) {
    return {std::make_unique<NullHotkeyService>(parent), QStringLiteral("Hotkeys: not available on this platform")};
}

} // namespace tavelo
