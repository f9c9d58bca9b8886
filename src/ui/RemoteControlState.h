#pragma once

// What the window keeps for its remote control: the hotkeys in force (the
// command table), the entries of the hotkeys list, and what it already told
// the user about hotkeys that do not work.

#include "remote/HotkeyText.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QPropertyAnimation;

namespace tavelo {

class HotkeyService;

// Data roles of the entries of the hotkeys list. The display text is the
// entry text (camera, " - ", profile).
enum HotkeyListRole {
    HotkeyCameraRole = 0x0100 + 1, // the camera name (Qt::UserRole + 1)
    HotkeyProfileRole,             // the profile name
    HotkeyTextRole,                // the detail line: the hotkey text or "Hotkey not assigned"
    HotkeyColourRole,              // the detail line's colour (QColor)
    HotkeyAutoloadRole,            // bool: the check mark of the camera's autoload profile
    HotkeyStatusRole,              // a short note beside the hotkey when it does not work; empty otherwise
};

// The detail line of a profile without hotkey.
inline QString hotkeyNotAssignedText() {
    return QString::fromUtf8(kHotkeyNotAssigned.data(), static_cast<qsizetype>(kHotkeyNotAssigned.size()));
}

// The height of an entry of the hotkeys list.
inline constexpr int HotkeyEntryHeight = 40;

// One hotkey in force.
struct HotkeyCommand {
    QString camera;
    QString profile;
    QString entryText;  // the binding's id
    QString hotkeyText; // as the settings file stores it
    int listRow = -1;   // the entry in the hotkeys list
};

struct RemoteControlState {
    std::vector<HotkeyCommand> commands;    // in list order
    QHash<QString, QString> reportedStates; // entry text -> the last message logged for it
    bool unsupportedReported = false;       // the desktop-without-hotkeys message was logged
    QPointer<QPropertyAnimation> slide;     // the options panel's slide in or out
    bool applyingEntry = false;             // a hotkey or keypad command is being carried out
    QList<QString> pendingActivations;      // hotkeys pressed meanwhile
    // The options panel is open (or sliding open): the focus stays in it.
    bool panelOpen = false;
    QPointer<QWidget> focusBeforePanel; // gets the focus back when the panel closes
    // Watches the hotkeys list and the activity line; goes before the widgets do.
    std::unique_ptr<QObject> panelEvents;
};

// How the window gets its hotkey service. Unset: the backend for the desktop
// (createHotkeyService). Tests set a maker that returns a fake.
using HotkeyServiceMaker = std::function<std::unique_ptr<HotkeyService>(QObject* parent)>;
void setHotkeyServiceMaker(HotkeyServiceMaker maker);

} // namespace tavelo
