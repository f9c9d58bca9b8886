#pragma once

// System-wide hotkeys: one interface, one backend per desktop mechanism (X11
// key grabs, the desktop portal's global shortcuts, Windows hotkeys, none),
// chosen at run time by createHotkeyService().
//
// The owner hands the whole set of hotkeys to apply() at every rebuild; the
// backend withdraws everything it registered before, registers the new set
// and reports one state per binding, failures included. A press of a
// registered combination emits activated() with the binding's id, once per
// press (never for auto-repeat).

#include "remote/HotkeyText.h"

#include <QList>
#include <QObject>
#include <QString>

namespace tavelo {

enum class HotkeyStatus {
    Active,        // registered; a press fires
    Pending,       // asked for, the answer has not come yet (portal)
    Taken,         // another program holds the combination
    Reserved,      // the system keeps the combination for itself
    NotOnKeyboard, // the keyboard layout has no such key
    Duplicate,     // an earlier binding of the same set has the same combination
    Unassigned,    // the desktop assigned no key
    Declined,      // the user declined the desktop's request
    Unsupported,   // this desktop lets no application register global hotkeys
    BackendError,  // the registration failed for another reason (see detail)
    Invalid,       // the hotkey text names no key of the key table; never registered
};

struct HotkeyBinding {
    QString id;          // the owner's name for the binding, reported back by activated()
    HotkeySpec spec;     // the combination
    QString description; // what it does, for desktops that show it
};

struct HotkeyState {
    QString id;
    HotkeyStatus status = HotkeyStatus::Pending;
    QString effectiveTrigger; // the key as the desktop names it, where it chooses (portal)
    QString detail;           // the reason in the backend's words: error code, the id of the duplicate...
};

struct HotkeyTraits {
    bool appChoosesKeys = true;      // the combination asked for is the one registered
    bool userMustConfirm = false;    // the desktop asks the user first
    bool persistsAcrossRuns = false; // the desktop remembers the bindings
    bool canRebindAtRuntime = true;  // apply() may be called again at any time
};

class HotkeyService : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~HotkeyService() override = default;

    // "x11", "portal", "win32", "none" (and "fake" in tests).
    virtual QString backendName() const = 0;
    virtual HotkeyTraits traits() const = 0;
    // Replaces every registration of this service with the given set. Never
    // throws, never blocks for long; states() reports one state per binding
    // in the same order.
    virtual void apply(const QList<HotkeyBinding>& bindings) = 0;
    virtual QList<HotkeyState> states() const = 0;
    // Whether the desktop offers a page where the user sets the keys.
    virtual bool canOpenSystemSettings() const { return false; }
    virtual void openSystemSettings() {}

signals:
    // A registered combination was pressed (first press only).
    void activated(const QString& id);
    // The states changed; may come after apply() returned (asynchronous desktops).
    void statesChanged(const QList<tavelo::HotkeyState>& states);
};

// Whether a binding in this state fires.
inline bool isActive(HotkeyStatus status) {
    return status == HotkeyStatus::Active;
}

// A short name of the status for logs ("active", "taken", ...).
QString hotkeyStatusName(HotkeyStatus status);
// One sentence for the user about a binding that does not fire (empty for
// Active and Pending): what happened and what to do. hotkeyText is the
// combination as the settings store it.
QString hotkeyStatusMessage(const HotkeyState& state, const QString& hotkeyText);
// The message for a desktop where no backend can register hotkeys.
QString hotkeysUnsupportedMessage();

} // namespace tavelo

Q_DECLARE_METATYPE(tavelo::HotkeyState)
