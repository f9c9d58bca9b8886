#include "desktop/HotkeyService.h"

namespace tavelo {

QString hotkeyStatusName(HotkeyStatus status) {
    switch (status) {
    case HotkeyStatus::Active:
        return QStringLiteral("active");
    case HotkeyStatus::Pending:
        return QStringLiteral("pending");
    case HotkeyStatus::Taken:
        return QStringLiteral("taken");
    case HotkeyStatus::Reserved:
        return QStringLiteral("reserved");
    case HotkeyStatus::NotOnKeyboard:
        return QStringLiteral("not on keyboard");
    case HotkeyStatus::Duplicate:
        return QStringLiteral("duplicate");
    case HotkeyStatus::Unassigned:
        return QStringLiteral("unassigned");
    case HotkeyStatus::Declined:
        return QStringLiteral("declined");
    case HotkeyStatus::Unsupported:
        return QStringLiteral("unsupported");
    case HotkeyStatus::BackendError:
        return QStringLiteral("error");
    case HotkeyStatus::Invalid:
        return QStringLiteral("invalid");
    }
    return {};
}

QString hotkeysUnsupportedMessage() {
    return QStringLiteral("This desktop does not let applications register global hotkeys. Bind "
                          "\"tavelo-remote apply \"<camera> - <profile>\"\" to a key in the desktop's own "
                          "keyboard shortcut settings instead.");
}

QString hotkeyStatusMessage(const HotkeyState& state, const QString& hotkeyText) {
    switch (state.status) {
    case HotkeyStatus::Active:
    case HotkeyStatus::Pending:
        return {};
    case HotkeyStatus::Taken:
        return QStringLiteral("%1 is already used by another program. Pick another combination.").arg(hotkeyText);
    case HotkeyStatus::Reserved:
        return QStringLiteral("%1 is kept by the system (Ctrl+Alt+F1 to F12 switch consoles on Linux) and never "
                              "reaches applications. Pick another combination.")
            .arg(hotkeyText);
    case HotkeyStatus::NotOnKeyboard:
        return QStringLiteral("%1: your keyboard layout has no such key. Pick another combination.").arg(hotkeyText);
    case HotkeyStatus::Duplicate:
        return QStringLiteral("%1 is the same hotkey as \"%2\". Remove one of them.").arg(hotkeyText, state.detail);
    case HotkeyStatus::Unassigned:
    case HotkeyStatus::Declined:
        return QStringLiteral("The desktop did not assign a key to %1 (or the request was declined). Set the key in "
                              "the desktop's shortcut settings for Tavelo.")
            .arg(hotkeyText);
    case HotkeyStatus::Unsupported:
        return hotkeysUnsupportedMessage();
    case HotkeyStatus::BackendError:
        return QStringLiteral("%1 could not be registered (%2).").arg(hotkeyText, state.detail);
    case HotkeyStatus::Invalid:
        return QStringLiteral("\"%1\" is not a hotkey Tavelo knows. Assign the hotkey again.").arg(hotkeyText);
    }
    return {};
}

} // namespace tavelo
