#include "ui/HotkeyList.h"

#include "desktop/HotkeyServiceFactory.h"
#include "profiles/AutoLoad.h"
#include "profiles/DataFolder.h"
#include "remote/HotkeySettings.h"
#include "remote/KeypadExchange.h"
#include "ui/Dialogs.h"
#include "ui/HotkeyEntryDelegate.h"
#include "ui/MainWindowUi.h"
#include "ui/RemoteApply.h"
#include "ui/Widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSet>

namespace tavelo {

namespace {

const QColor kAssignedColour = QColor::fromRgba(0xFFFF0000u);
const QColor kUnassignedColour = QColor::fromRgba(0xFF000000u);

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
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? list->row(item) : -1;
}

// Selection and scroll position of the list, put back after a rebuild.
class ListPlace {
public:
    explicit ListPlace(QListWidget* list)
        : m_list(list), m_row(selectedEntry(list)), m_scroll(list->verticalScrollBar()->value()) {}
    void restore() const {
        if (m_row >= 0 && m_row < m_list->count())
            m_list->setCurrentRow(m_row);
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
    return {};
}

} // namespace

void setHotkeyServiceMaker(HotkeyServiceMaker maker) {
    serviceMaker() = std::move(maker);
}

HotkeyList::HotkeyList(MainWindowUi& ui, QWidget& window, RemoteApply& apply)
    : m_ui(ui), m_window(window), m_apply(apply), m_keys(hotkeyKeys()) {
    QListWidget* list = m_ui.hotkeyProfileList;
    list->setItemDelegate(new HotkeyEntryDelegate(list));
    list->setUniformItemSizes(true);
    for (const HotkeyKey& key : m_keys)
        m_ui.keyCombo->addItem(fromStd(std::string(key.name)), key.virtualKey);
    clearKeyChoice();
    // Hotkeys pressed while another command was carried out follow once it is done.
    connect(&m_apply, &RemoteApply::ready, this, &HotkeyList::runPending, Qt::QueuedConnection);
}

HotkeyList::~HotkeyList() = default;

void HotkeyList::createService() {
    // The old registrations go before the new service registers.
    m_service.reset();
    if (serviceMaker()) {
        m_service = serviceMaker()(nullptr);
    } else {
        CreatedHotkeyService created = tavelo::createHotkeyService(nullptr);
        m_service = std::move(created.service);
        if (!created.note.isEmpty())
            emit logLine(created.note);
    }
    // A press is handled from the event loop, never inside the service's own
    // event handling (a refresh there would delete the service under it).
    connect(m_service.get(), &HotkeyService::activated, this, &HotkeyList::carryOut, Qt::QueuedConnection);
    connect(m_service.get(), &HotkeyService::statesChanged, this, &HotkeyList::showStates);

    const bool unsupported = m_service->backendName() == QLatin1String("none");
    QLabel* notice = unsupportedNotice();
    notice->setText(hotkeysUnsupportedMessage());
    notice->setVisible(unsupported);
    emit traceLine(QStringLiteral("-->  Hotkeys through: ") + m_service->backendName());
    if (unsupported && !m_unsupportedReported) {
        m_unsupportedReported = true;
        emit logLine(hotkeysUnsupportedMessage());
    }
}

void HotkeyList::dropService() {
    m_service.reset();
}

void HotkeyList::clearKeyChoice() {
    m_ui.keyCombo->setCurrentIndex(-1);
}

// The notice on the options panel for a desktop without global hotkeys.
QLabel* HotkeyList::unsupportedNotice() {
    const QString name = QStringLiteral("hotkeysUnsupportedLabel");
    auto* notice = m_ui.optionsPanel->findChild<QLabel*>(name);
    if (!notice) {
        notice = new QLabel(m_ui.optionsPanel);
        notice->setObjectName(name);
        notice->setGeometry(12, 540, 411, 44);
        notice->setWordWrap(true);
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notice->setStyleSheet(QStringLiteral("color: #b35c00;"));
        notice->hide();
    }
    return notice;
}

void HotkeyList::showState(const Command& command, const HotkeyState& state) {
    QListWidgetItem* item = m_ui.hotkeyProfileList->item(command.listRow);
    if (!item || item->text() != command.entryText)
        return;
    item->setData(HotkeyStatusRole, statusNote(state, command.hotkeyText));
    const QString message =
        state.status == HotkeyStatus::Unsupported ? QString() : hotkeyStatusMessage(state, command.hotkeyText);
    item->setToolTip(message);
    if (message.isEmpty()) {
        m_reportedStates.remove(command.entryText);
        return;
    }
    if (m_reportedStates.value(command.entryText) == message)
        return;
    m_reportedStates.insert(command.entryText, message);
    emit logLine(QStringLiteral("Hotkey of \"%1\" does not work: %2").arg(command.entryText, message));
}

void HotkeyList::refresh() {
    QListWidget* list = m_ui.hotkeyProfileList;
    list->clear();
    m_commands.clear();

    struct Entry {
        QString camera;
        QString profile;
        std::string text;
    };
    std::vector<Entry> entries;
    std::vector<std::string> entryTexts;
    QHash<QString, QString> autoloadOf;
    QSet<QString> listed;
    for (int cam = 0; cam < m_ui.cameraCombo->count(); ++cam) {
        const QString camera = m_ui.cameraCombo->itemData(cam, CameraNameRole).toString();
        // Cameras of one name share their profiles, hotkeys and autoload
        // profile: their profiles are listed once, under the first of them
        // (a hotkey applies to that one).
        if (listed.contains(camera))
            continue;
        listed.insert(camera);
        const ProfileList profiles = listProfilesIn(profileFolderFor(toStd(camera)));
        if (!profiles.found())
            continue;
        autoloadOf.insert(camera, fromStd(autoloadProfileName(toStd(camera))));
        for (const std::string& profile : profiles.names) {
            entries.push_back({camera, fromStd(profile), entryText(toStd(camera), profile)});
            entryTexts.push_back(entries.back().text);
        }
    }
    const std::vector<std::string> hotkeys = readHotkeysForProfiles(entryTexts);

    const bool autoloadOn = m_ui.autoloadCheckBox->isChecked();
    QList<HotkeyBinding> bindings;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& entry = entries[i];
        auto* item = new QListWidgetItem(fromStd(entry.text));
        const QString hotkey = fromStd(hotkeys[i]);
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
        m_commands.push_back({entry.camera, entry.profile, item->text(), hotkey, list->row(item)});
        // A text that names no key of the table is shown as such and not registered.
        if (const auto spec = parseHotkeyText(hotkeys[i]))
            bindings.append({item->text(), *spec, item->text()});
    }
    // Replaces every earlier registration, also of removed and changed hotkeys.
    if (m_service) {
        m_service->apply(bindings);
        showStates(m_service->states());
    }
}

void HotkeyList::showStates(const QList<HotkeyState>& states) {
    std::vector<const Command*> bound; // the commands handed to the service, in order
    for (const Command& command : m_commands) {
        if (parseHotkeyText(toStd(command.hotkeyText)))
            bound.push_back(&command);
        else
            showState(command, {command.entryText, HotkeyStatus::Invalid, {}, {}});
    }
    for (qsizetype i = 0; i < states.size(); ++i) {
        const HotkeyState& state = states[i];
        const Command* command = nullptr;
        if (static_cast<std::size_t>(i) < bound.size() && bound[static_cast<std::size_t>(i)]->entryText == state.id)
            command = bound[static_cast<std::size_t>(i)];
        for (std::size_t k = 0; !command && k < bound.size(); ++k)
            if (bound[k]->entryText == state.id)
                command = bound[k];
        if (command)
            showState(*command, state);
    }
    m_ui.hotkeyProfileList->viewport()->update();
}

void HotkeyList::assign(bool ctrl, bool alt, int keyRow) {
    QListWidget* list = m_ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0 || keyRow < 0 || static_cast<std::size_t>(keyRow) >= m_keys.size())
        return;
    const ListPlace place(list);
    const QString hotkey =
        fromStd(std::string(hotkeyPrefix(ctrl, alt)) + std::string(m_keys[static_cast<std::size_t>(keyRow)].name));

    int conflict = -1;
    for (int i = 0; i < list->count(); ++i)
        if (i != row && list->item(i)->data(HotkeyTextRole).toString() == hotkey)
            conflict = i;
    if (conflict >= 0) {
        place.restore();
        Dialogs::showMessage(&m_window, hotkey + QStringLiteral(" already in use for profile Nr.") +
                                            QString::number(conflict + 1) + QStringLiteral(":\r\n\"") +
                                            list->item(conflict)->text() + QStringLiteral("\".\r\n\r\n") +
                                            QStringLiteral("Delete that hotkey first or assign another hotkey "));
        return;
    }
    if (list->item(row)->data(HotkeyTextRole).toString() == hotkey) {
        place.restore();
        return;
    }
    if (!written(&m_window, writeHotkeyForProfile(toStd(list->item(row)->text()), toStd(hotkey))))
        return;
    refresh();
    place.restore();
}

void HotkeyList::deleteSelected() {
    QListWidget* list = m_ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0)
        return;
    const ListPlace place(list);
    if (!written(&m_window, writeHotkeyForProfile(toStd(list->item(row)->text()), kHotkeyNotAssigned)))
        return;
    refresh();
    place.restore();
}

void HotkeyList::makeSelectedAutoload() {
    QListWidget* list = m_ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0)
        return;
    // The entry's own camera and profile names: names that contain " - " stay whole.
    const QString camera = list->item(row)->data(HotkeyCameraRole).toString();
    const QString profile = list->item(row)->data(HotkeyProfileRole).toString();
    if (!written(&m_window, writeAutoloadEntry(toStd(camera), toStd(profile))))
        return;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(HotkeyCameraRole).toString() == camera)
            list->item(i)->setData(HotkeyAutoloadRole, false);
    list->item(row)->setData(HotkeyAutoloadRole, true);
}

void HotkeyList::removeSelectedAutoload() {
    QListWidget* list = m_ui.hotkeyProfileList;
    const int row = selectedEntry(list);
    if (row < 0)
        return;
    if (!written(&m_window, writeAutoloadEntry(toStd(list->item(row)->data(HotkeyCameraRole).toString()), "")))
        return;
    list->item(row)->setData(HotkeyAutoloadRole, false);
}

void HotkeyList::autoloadOptionChanged() {
    if (!m_ui.autoloadCheckBox->isChecked())
        for (int i = 0; i < m_ui.hotkeyProfileList->count(); ++i)
            m_ui.hotkeyProfileList->item(i)->setData(HotkeyAutoloadRole, false);
    refresh();
}

void HotkeyList::carryOut(const QString& id) {
    if (m_apply.busy()) {
        // One profile at a time: this one follows when the current one is done.
        m_pending.append(id);
        return;
    }
    for (const Command& command : m_commands) {
        if (command.entryText != id)
            continue;
        const Command chosen = command; // the table may be rebuilt meanwhile
        const EntryName name{toStd(chosen.camera), toStd(chosen.profile)};
        m_apply.apply(chosen.camera, chosen.profile, fromStd(hotkeyActivityText(toStd(chosen.hotkeyText), name)),
                      QStringLiteral("Hotkey (%1)").arg(chosen.hotkeyText));
        break;
    }
    runPending();
}

void HotkeyList::runPending() {
    if (!m_pending.isEmpty() && !m_apply.busy())
        carryOut(m_pending.takeFirst());
}

} // namespace tavelo
