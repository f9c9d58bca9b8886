// The hotkey backend on Windows: RegisterHotKey, or none without a desktop.

#include "desktop/HotkeyServiceFactory.h"

#include "desktop/NullHotkeyService.h"
#include "desktop/win/Win32HotkeyService.h"

namespace tavelo {

CreatedHotkeyService createHotkeyService(QObject* parent) {
    if (qEnvironmentVariable("TAVELO_HOTKEYS") != QLatin1String("none")) {
        auto service = std::make_unique<Win32HotkeyService>(parent);
        if (service->ready())
            return {std::move(service), {}};
    }
    return {std::make_unique<NullHotkeyService>(parent), QStringLiteral("Hotkeys: no message window on this desktop")};
}

} // namespace tavelo
