// The hotkeys list of the options panel: one entry per profile of every
// camera with its hotkey and autoload mark; assigning and removing hotkeys,
// choosing autoload profiles; handing the hotkeys to the hotkey service and
// showing what it made of them; applying a profile for a hotkey or a keypad.

#include "desktop/HotkeyServiceFactory.h"
#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"
#include "remote/HotkeySettings.h"
#include "remote/KeypadExchange.h"
#include "system/SplitList.h"
#include "ui/Dialogs.h"
#include "ui/MainWindow.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSet>
#include <QTime>

#include <stdexcept>

namespace tavelo {

namespace {

// Stored per entry in HotkeyColourRole: opaque red for a hotkey, opaque black for none. The
// delegate overrides both on a selected entry.
const QColor kAssignedColour = QColor::fromRgba(0xFFFF0000u);
const QColor kUnassignedColour = QColor::fromRgba(0xFF000000u);

// Built at the first call, so it can be set from other static initialisers too. An empty maker
// makes createHotkeyService choose the desktop's backend.
HotkeyServiceMaker& serviceMaker() {
    static HotkeyServiceMaker maker;
    return maker;
}

std::string toStd(const QString& text) {
    return text.toStdString();
}

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A settings file that cannot be written is said; answers whether it was written.
bool written(QWidget* window, const WriteResult& result) {
    if (!result)
        Dialogs::showMessage(window, QString::fromStdString(result.message()));
    return result.ok();
}

// The selected entry of the hotkeys list; -1 for none.
int selectedEntry(const QListWidget* list) {
    // A list can have a current item that is not selected, after the selection was cleared for
    // example; that counts as no selection here.
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

// Selection and scroll position of the list, put back after a rebuild.
class ListPlace {
public:
    // Must be built before the list is cleared, since it reads row and scroll position at once. It
    // remembers the row number, not the entry, so after a rebuild with other profiles the same row
    // may hold another entry.
    explicit ListPlace(QListWidget* list)
        : m_list(list), m_row(selectedEntry(list)), m_scroll(list->verticalScrollBar()->value()) {}
    void restore() const {
        // A row that no longer exists after the rebuild is left unselected.
        if (m_row >= 0 && m_row < m_list->count())
            m_list->setCurrentRow(m_row);
        // Comes after the row, because setting the current row may itself scroll the list to show
        // it.
        m_list->verticalScrollBar()->setValue(m_scroll);
    }

private:
    QListWidget* m_list;
    int m_row;
    int m_scroll;
};

// A short note beside a hotkey that does not work as asked; empty otherwise.
QString statusNote(const HotkeyState& state, const QString& hotkeyText) {
    switch (state.status) {
    case HotkeyStatus::Active:
        // A working hotkey gets a note only if the desktop reports a different key from the one
        // asked for, so that the user sees which one to press.
        return !state.effectiveTrigger.isEmpty() && state.effectiveTrigger != hotkeyText
                   ? QStringLiteral("desktop key: %1").arg(state.effectiveTrigger)
                   : QString();
    case HotkeyStatus::Pending:
        return QStringLiteral("waiting for the desktop");
    case HotkeyStatus::Taken:
        return QStringLiteral("already used by another program");
    case HotkeyStatus::Reserved:
        return QStringLiteral("kept by the system");
    case HotkeyStatus::NotOnKeyboard:
        return QStringLiteral("no such key on this keyboard");
    case HotkeyStatus::Duplicate:
        return QStringLiteral("same hotkey as another entry");
    case HotkeyStatus::Unassigned:
    case HotkeyStatus::Declined:
        return QStringLiteral("the desktop assigned no key");
    case HotkeyStatus::Unsupported:
        return {}; // the panel says so once
    case HotkeyStatus::BackendError:
        return QStringLiteral("could not be registered");
    case HotkeyStatus::Invalid:
        return QStringLiteral("not a hotkey Tavelo knows");
    }
    // Reached only by a value outside the cases above.
    return {};
}

// The notice on the options panel for a desktop without global hotkeys.
QLabel* unsupportedNotice(MainWindow& form) {
    // The label is found again by its object name, so each new service reuses the one label
    // instead of stacking another on the panel.
    const QString name = QStringLiteral("hotkeysUnsupportedLabel");
    auto* notice = form.ui.optionsPanel->findChild<QLabel*>(name);
    if (!notice) {
        notice = new QLabel(form.ui.optionsPanel);
        notice->setObjectName(name);
        notice->setGeometry(12, 540, 411, 44);
        notice->setWordWrap(true);
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notice->setStyleSheet(QStringLiteral("color: #b35c00;"));
        notice->hide();
    }
    return notice;
}

// Puts one state on its list entry and logs it when it is news. The command carries row and text;
// if the entry at that row has another text by now, the state is dropped rather than shown on the
// wrong entry.
void showState(MainWindow& form, const HotkeyCommand& command, const HotkeyState& state) {
    QListWidgetItem* item = form.ui.hotkeyProfileList->item(command.listRow);
    if (!item || item->text() != command.entryText)
        return;
    item->setData(HotkeyStatusRole, statusNote(state, command.hotkeyText));
    // Unsupported gives no message per entry, as the panel's notice and a single log line cover it
    // for the whole list.
    const QString message =
        state.status == HotkeyStatus::Unsupported ? QString() : hotkeyStatusMessage(state, command.hotkeyText);
    item->setToolTip(message);
    RemoteControlState& remote = form.m_remote;
    // Forgetting the last message here lets the same trouble be logged again if it comes back
    // after the hotkey has worked.
    if (message.isEmpty()) {
        remote.reportedStates.remove(command.entryText);
        return;
    }
    // States arrive again with each refresh; comparing with the last message logged for this entry
    // keeps the log from repeating itself.
    if (remote.reportedStates.value(command.entryText) == message)
        return;
    remote.reportedStates.insert(command.entryText, message);
    form.addLogLine(QStringLiteral("Hotkey of \"%1\" does not work: %2").arg(command.entryText, message));
}

} // namespace

// Takes effect at the next createHotkeyService; a service that already exists stays in use.
void setHotkeyServiceMaker(HotkeyServiceMaker maker) {
    serviceMaker() = std::move(maker);
}

// Replaces the service and connects its signals, but hands it no hotkeys: those follow with the
// next refreshHotkeyList. The service is made without a parent, because m_hotkeys owns it.
void MainWindow::createHotkeyService() {
    // The old registrations go before the new service registers.
    m_hotkeys.reset();
    if (serviceMaker()) {
        m_hotkeys = serviceMaker()(nullptr);
    } else {
        // The qualifier is needed: inside the class the plain name would find this method, not the
        // free function.
        CreatedHotkeyService created = tavelo::createHotkeyService(nullptr);
        m_hotkeys = std::move(created.service);
        if (!created.note.isEmpty())
            addLogLine(created.note);
    }
    // A press is handled from the event loop, never inside the backend's own
    // event handling (a refresh there would delete the backend under it).
    connect(
        m_hotkeys.get(), &HotkeyService::activated, this, [this](const QString& id) { onHotkeyActivated(id); },
        Qt::QueuedConnection);
    connect(m_hotkeys.get(), &HotkeyService::statesChanged, this,
            [this](const QList<HotkeyState>& states) { showHotkeyStates(states); });

    // The backend's name is the test for a desktop without global hotkeys. The notice is set on
    // each call, so it also disappears when a later service does work.
    const bool unsupported = m_hotkeys->backendName() == QLatin1String("none");
    QLabel* notice = unsupportedNotice(*this);
    notice->setText(hotkeysUnsupportedMessage());
    notice->setVisible(unsupported);
    traceLog(QStringLiteral("-->  Hotkeys through: ") + m_hotkeys->backendName());
    // The flag outlives the service, so repeated refreshes log the message just once.
    if (unsupported && !m_remote.unsupportedReported) {
        m_remote.unsupportedReported = true;
        addLogLine(hotkeysUnsupportedMessage());
    }
}

// Fills the table once and rebuilds the combo box from it each time. Both keep the same order,
// which is why a row of the selector can be used as a table row in assignHotkey.
void MainWindow::fillKeySelector() {
    if (ui.keyTable->count() == 0)
        for (const HotkeyKey& key : hotkeyKeys())
            ui.keyTable->addItem(fromStd(keyTableRow(key)));
    ui.keyCombo->clear();
    for (int i = 0; i < ui.keyTable->count(); ++i) {
        // The first field is the name shown, the second is kept as the item's data; a missing
        // field becomes an empty string.
        const auto fields = splitList(toStd(ui.keyTable->item(i)->text()), ";");
        ui.keyCombo->addItem(fromStd(fields.empty() ? std::string() : fields[0]),
                             fromStd(fields.size() > 1 ? fields[1] : std::string()));
    }
    // Adding to an empty combo box selects its first item, so the choice is cleared afterwards.
    ui.keyCombo->setCurrentIndex(-1);
}

// Works in three passes: collect the profiles of each camera, read all their hotkeys in one call,
// then build items, commands and bindings together. Items and commands are rebuilt from nothing,
// so pointers to either do not survive this call; callers that want to keep the selection wrap it
// in a ListPlace.
void MainWindow::refreshHotkeyList() {
    QListWidget* list = ui.hotkeyProfileList;
    list->clear();
    m_remote.commands.clear();

    struct Entry {
        QString camera;
        QString profile;
        std::string text;
    };
    std::vector<Entry> entries;
    // Runs parallel to entries: index i is the same profile in both, and in the hotkeys read from
    // it below. Anything added to one must be added to the other.
    std::vector<std::string> entryTexts;
    QHash<QString, QString> autoloadOf;
    QSet<QString> listed;
    for (int cam = 0; cam < ui.cameraCombo->count(); ++cam) {
        const QString camera = ui.cameraCombo->itemData(cam, CameraNameRole).toString();
        // Cameras of one name share their profiles, hotkeys and autoload
        // profile: their profiles are listed once, under the first of them
        // (a hotkey applies to that one).
        if (listed.contains(camera))
            continue;
        listed.insert(camera);
        const ProfileList profiles = listProfilesIn(profileFolderFor(toStd(camera)));
        if (!profiles.found())
            continue;
        // Read once per camera and compared with each of its profiles further down.
        autoloadOf.insert(camera, fromStd(autoloadProfileName(toStd(camera))));
        for (const std::string& profile : profiles.names) {
            entries.push_back({camera, fromStd(profile), entryText(toStd(camera), profile)});
            entryTexts.push_back(entries.back().text);
        }
    }
    const std::vector<std::string> hotkeys = readHotkeysForProfiles(entryTexts);

    const bool autoloadOn = ui.autoloadCheckBox->isChecked();
    QList<HotkeyBinding> bindings;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        auto* item = new QListWidgetItem(fromStd(entry.text));
        const QString hotkey = fromStd(hotkeys[i]);
        // The file's text for "no hotkey" is compared as a whole; an entry holding it is listed
        // but yields neither command nor binding.
        const bool assigned = hotkey != hotkeyNotAssignedText();
        item->setData(HotkeyCameraRole, entry.camera);
        item->setData(HotkeyProfileRole, entry.profile);
        item->setData(HotkeyTextRole, hotkey);
        item->setData(HotkeyColourRole, assigned ? kAssignedColour : kUnassignedColour);
        item->setData(HotkeyAutoloadRole, autoloadOn && autoloadOf.value(entry.camera) == entry.profile);
        item->setSizeHint(QSize(list->viewport()->width(), HotkeyEntryHeight));
        list->addItem(item);
        if (!assigned)
            continue;
        // The row is known only once the item is in the list, so this has to follow addItem. The
        // entry text serves as the id by which the service's states and presses find their way
        // back.
        m_remote.commands.push_back({entry.camera, entry.profile, item->text(), hotkey, list->row(item)});
        // A text that names no key of the table is shown as such and not registered.
        if (const auto spec = parseHotkeyText(hotkeys[i]))
            bindings.append({item->text(), *spec, item->text()});
    }
    // Replaces every earlier registration, also of removed and changed hotkeys.
    if (m_hotkeys) {
        // Called with an empty list too, which is how the last hotkey removed gets unregistered.
        m_hotkeys->apply(bindings);
        // The states are also fetched directly, so the new entries get their notes without
        // depending on a statesChanged signal.
        showHotkeyStates(m_hotkeys->states());
    }
}

// Matches the service's states to the commands and passes each pair to showState. Hotkeys that did
// not parse were not handed over, so they have no state of their own and are given Invalid here.
void MainWindow::showHotkeyStates(const QList<HotkeyState>& states) {
    // Points into m_remote.commands and is valid only until that vector is changed.
    std::vector<const HotkeyCommand*> bound; // the commands handed to the service, in order
    for (const HotkeyCommand& command : m_remote.commands) {
        // The same test as in refreshHotkeyList, which keeps this list in step with the bindings.
        if (parseHotkeyText(toStd(command.hotkeyText)))
            bound.push_back(&command);
        else
            showState(*this, command, {command.entryText, HotkeyStatus::Invalid, {}, {}});
    }
    for (qsizetype i = 0; i < states.size(); ++i) {
        const HotkeyState& state = states[i];
        const HotkeyCommand* command = nullptr;
        // Position is tried first, then the id is searched for. With commands A, B and states B, A
        // the first state misses at index 0 and is found at index 1; a state whose id matches
        // nothing is ignored.
        if (static_cast<std::size_t>(i) < bound.size() && bound[static_cast<std::size_t>(i)]->entryText == state.id)
            command = bound[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; !command && k < bound.size(); ++k)
            if (bound[k]->entryText == state.id)
                command = bound[k];
        if (command)
            showState(*this, *command, state);
    }
    ui.hotkeyProfileList->viewport()->update();
}

// Checks for a conflict, writes the settings file and rebuilds the list, which registers the new
// combination. Without a selected entry or a valid key row it does nothing.
void MainWindow::assignHotkey(bool ctrl, bool alt, int keyRow) {
    QListWidget* list = ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0 || keyRow < 0 || keyRow >= ui.keyTable->count())
        return;
    const ListPlace place(list);
    const auto fields = splitList(toStd(ui.keyTable->item(keyRow)->text()), ";");
    const QString hotkey = fromStd(std::string(hotkeyPrefix(ctrl, alt)) + (fields.empty() ? std::string() : fields[0]));

    // Hotkeys are compared by their text. The search runs to the end, so of several conflicts the
    // last one is named, counted from 1: list row 4 is reported as Nr.5.
    int conflict = -1;
    for (int i = 0; i < list->count(); ++i)
        if (i != row && list->item(i)->data(HotkeyTextRole).toString() == hotkey)
            conflict = i;
    if (conflict >= 0) {
        place.restore();
        Dialogs::showMessage(this, hotkey + QStringLiteral(" already in use for profile Nr.") +
                                       QString::number(conflict + 1) + QStringLiteral(":\r\n\"") +
                                       list->item(conflict)->text() + QStringLiteral("\".\r\n\r\n") +
                                       QStringLiteral("Delete that hotkey first or assign another hotkey "));
        return;
    }
    // The entry has this hotkey already, so neither the file nor the registrations are touched.
    if (list->item(row)->data(HotkeyTextRole).toString() == hotkey) {
        place.restore();
        return;
    }
    ui.hotkeyEdit->setText(hotkey);
    if (!written(this, writeHotkeyForProfile(toStd(list->item(row)->text()), toStd(hotkey))))
        return;
    // Reached only after a successful write, since the rebuild reads the hotkeys back from the
    // settings.
    refreshHotkeyList();
    place.restore();
}

// Removing means storing the "not assigned" text for the entry. The rebuild then leaves it out of
// the bindings, and the service drops the registration.
void MainWindow::deleteSelectedHotkey() {
    QListWidget* list = ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0)
        return;
    const ListPlace place(list);
    ui.hotkeyEdit->setText(hotkeyNotAssignedText());
    if (!written(this, writeHotkeyForProfile(toStd(list->item(row)->text()), kHotkeyNotAssigned)))
        return;
    refreshHotkeyList();
    place.restore();
}

void MainWindow::makeAutoloadProfile() {
    QListWidget* list = ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0)
        return;
    // The entry's own camera and profile names: names that contain " - " stay whole.
    const QString camera = list->item(row)->data(HotkeyCameraRole).toString();
    const QString profile = list->item(row)->data(HotkeyProfileRole).toString();
    // The marks change only once the entry is stored; if the write fails they stay as they were.
    if (!written(this, writeAutoloadEntry(toStd(camera), toStd(profile))))
        return;
    // A camera has one autoload profile, so the marks of all its entries go before the chosen one
    // is set. The list is not rebuilt, as no hotkey has changed.
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(HotkeyCameraRole).toString() == camera)
            list->item(i)->setData(HotkeyAutoloadRole, false);
    list->item(row)->setData(HotkeyAutoloadRole, true);
}

void MainWindow::removeAutoloadProfile() {
    QListWidget* list = ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0)
        return;
    // An empty profile name stands for no autoload profile of this camera.
    if (!written(this, writeAutoloadEntry(toStd(list->item(row)->data(HotkeyCameraRole).toString()), "")))
        return;
    list->item(row)->setData(HotkeyAutoloadRole, false);
}

// The rebuild reads the check box itself, so ticking it brings the marks back from the stored
// autoload entries.
void MainWindow::onAutoloadCheckBoxChanged() {
    if (!ui.autoloadCheckBox->isChecked())
        for (int i = 0; i < ui.hotkeyProfileList->count(); ++i)
            ui.hotkeyProfileList->item(i)->setData(HotkeyAutoloadRole, false);
    refreshHotkeyList();
}

// The id is the entry text. An id that is no longer in the commands, because its hotkey was
// removed after the press, applies nothing, but the waiting presses still get their turn.
void MainWindow::onHotkeyActivated(const QString& id) {
    if (m_remote.applyingEntry || m_remote.fillingProfiles) {
        // One profile at a time: this one follows when the current one is done.
        m_remote.pendingActivations.append(id);
        return;
    }
    for (const HotkeyCommand& command : m_remote.commands) {
        if (command.entryText != id)
            continue;
        // Applying a profile can lead to a refresh, which clears the vector this reference points
        // into; the copy stays valid.
        const HotkeyCommand chosen = command; // the table may be rebuilt meanwhile
        const EntryName name{toStd(chosen.camera), toStd(chosen.profile)};
        applyRemoteEntry(chosen.camera, chosen.profile, fromStd(hotkeyActivityText(toStd(chosen.hotkeyText), name)),
                         QStringLiteral("Hotkey (%1)").arg(chosen.hotkeyText));
        break;
    }
    // Works off the queue one by one: if B and C were pressed during A, this call takes B, and B's
    // own call ends by taking C.
    runPendingHotkeys();
}

void MainWindow::runPendingHotkeys() {
    // The same conditions as in onHotkeyActivated; without them a press taken from the front would
    // be put back at the end and lose its place.
    if (!m_remote.pendingActivations.isEmpty() && !m_remote.applyingEntry && !m_remote.fillingProfiles)
        onHotkeyActivated(m_remote.pendingActivations.takeFirst());
}

// Switches to the camera, applies the profile, writes the outcome to the activity line and goes
// back to the camera shown before. The result says whether camera and profile were found, not
// whether the load succeeded; that is told in the activity line.
bool MainWindow::applyRemoteEntry(const QString& camera, const QString& profile, const QString& activity,
                                  const QString& source) {
    // Resets the flag on each way out, also the early return. It puts back the earlier value
    // instead of false, so a nested call does not end the outer one's protection.
    struct Scope {
        MainWindow& form;
        bool wasApplying;
        ~Scope() { form.m_remote.applyingEntry = wasApplying; }
    } scope{*this, m_remote.applyingEntry};
    m_remote.applyingEntry = true;
    const PaintFreeze freeze(this);

    ui.activityLabel->clear();
    const int shownCamera = ui.cameraCombo->currentIndex();
    const int shownProfile = ui.profileCombo->currentIndex();
    // Finds the first camera of that name, the same one under which refreshHotkeyList lists the
    // profiles.
    const int cam = ui.cameraCombo->findData(camera, CameraNameRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (cam < 0)
        return false;
    const bool otherCamera = cam != shownCamera;
    // Compared after the selection changes to tell whether they already caused a load, so the
    // profile is not applied twice.
    const unsigned loadsBefore = m_remote.lastLoad.serial;
    // Has to come before the search below, which looks for the profile among those of the newly
    // chosen camera.
    ui.cameraCombo->setCurrentIndex(cam);
    const int entry = ui.profileCombo->findText(profile, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry >= 0) {
        ui.profileCombo->setCurrentIndex(entry);
        // The profile named is applied also when it was selected already:
        // another program may have changed the camera since.
        if (m_remote.lastLoad.serial == loadsBefore || m_remote.lastLoad.name != profile)
            applySelectedProfile();
        const ProfileLoadReport& report = m_remote.lastLoad;
        if (report.loaded) {
            setActivityLine(activity);
        } else {
            // The log's line without the camera's name, which the line names already.
            QString problem = report.problem;
            problem.remove(QStringLiteral("Camera \"%1\": ").arg(camera));
            setActivityLine(QStringLiteral(" %1: profile \"%2\" not applied to camera \"%3\": %4")
                                .arg(source, profile, camera,
                                     problem.isEmpty() ? QStringLiteral("the load did not complete") : problem));
        }
    }
    // If the camera was on show already, the applied profile stays selected. Otherwise the earlier
    // camera returns, and its profile only if that index still exists.
    if (otherCamera) {
        ui.cameraCombo->setCurrentIndex(shownCamera);
        if (shownProfile >= 0 && shownProfile < ui.profileCombo->count())
            ui.profileCombo->setCurrentIndex(shownProfile);
    }
    return entry >= 0;
}

// The text is appended directly to the time, so callers bring their own leading space.
void MainWindow::setActivityLine(const QString& text) {
    // The long time format may end in a time-zone name; the activity line has none.
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    // Turns "HH:mm:ss t" into "HH:mm:ss", taking the blanks around the zone letters along.
    format.remove(QRegularExpression(QStringLiteral("\\s*t+\\s*")));
    ui.activityLabel->setText(QTime::currentTime().toString(format.trimmed()) + text);
}

} // namespace tavelo
