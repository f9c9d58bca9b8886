#pragma once

// The hotkeys list of the options panel: one entry per profile of every
// camera with its hotkey and autoload mark; assigning and removing hotkeys,
// choosing autoload profiles; handing the hotkeys to the hotkey service,
// showing what it made of them, and carrying out a pressed hotkey.

#include "remote/HotkeyText.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

class QLabel;
class QWidget;

namespace tavelo {

class HotkeyService;
class RemoteApply;
struct HotkeyState;
struct MainWindowUi;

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

// How the window gets its hotkey service. Unset: the backend for the desktop
// (createHotkeyService). Tests set a maker that returns a fake.
using HotkeyServiceMaker = std::function<std::unique_ptr<HotkeyService>(QObject* parent)>;
void setHotkeyServiceMaker(HotkeyServiceMaker maker);

class HotkeyList : public QObject {
    Q_OBJECT
public:
    // window: the parent of the messages; apply carries out a pressed hotkey.
    HotkeyList(MainWindowUi& ui, QWidget& window, RemoteApply& apply);
    ~HotkeyList() override;

    // A new hotkey service for a start-up pass; the old registrations go first.
    void createService();
    // The service's registrations go (a refresh creates a new one).
    void dropService();
    // The key selector with no key chosen.
    void clearKeyChoice();
    // Builds the list anew from the profile folders and the settings file and
    // hands every hotkey in it to the service.
    void refresh();

    // The selected entry gets the combination; keyRow: the key selector's row.
    void assign(bool ctrl, bool alt, int keyRow);
    void deleteSelected();
    void makeSelectedAutoload();
    void removeSelectedAutoload();
    // "Autoload" ticked on or off: the check marks follow.
    void autoloadOptionChanged();
    // Carries out the hotkey of that id, or keeps it for later while another
    // command is carried out.
    void carryOut(const QString& id);

signals:
    void logLine(const QString& text);
    void traceLine(const QString& text);

private:
    // One hotkey in force.
    struct Command {
        QString camera;
        QString profile;
        QString entryText;  // the binding's id
        QString hotkeyText; // as the settings file stores it
        int listRow = -1;   // the entry in the hotkeys list
    };
    void showStates(const QList<HotkeyState>& states);
    void showState(const Command& command, const HotkeyState& state);
    void runPending();
    QLabel* unsupportedNotice();

    MainWindowUi& m_ui;
    QWidget& m_window;
    RemoteApply& m_apply;
    // The keys a hotkey may use, in the key selector's order.
    const std::span<const HotkeyKey> m_keys;
    std::unique_ptr<HotkeyService> m_service;
    std::vector<Command> m_commands;          // in list order
    QHash<QString, QString> m_reportedStates; // entry text -> the last message logged for it
    bool m_unsupportedReported = false;       // the desktop-without-hotkeys message was logged
    QList<QString> m_pending;                 // hotkeys pressed while another command was carried out
};

} // namespace tavelo
