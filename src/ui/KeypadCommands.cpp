#include "ui/KeypadCommands.h"

#include "desktop/KeypadExchangeWatcher.h"
#include "profiles/DataFolder.h"
#include "ui/MainWindowUi.h"
#include "ui/RemoteApply.h"

#include <QComboBox>

namespace tavelo {

namespace {

// Every camera of the camera list with its profiles, in list order.
std::vector<CameraProfiles> camerasWithProfiles(const MainWindowUi& ui) {
    std::vector<CameraProfiles> cameras;
    for (int cam = 0; cam < ui.cameraCombo->count(); ++cam) {
        const std::string camera = ui.cameraCombo->itemData(cam, CameraNameRole).toString().toStdString();
        ProfileList profiles = listProfilesIn(profileFolderFor(camera));
        cameras.push_back({camera, profiles.found() ? std::move(profiles.names) : std::vector<std::string>{}});
    }
    return cameras;
}

} // namespace

KeypadCommands::KeypadCommands(const MainWindowUi& ui, RemoteApply& apply) : m_ui(ui), m_apply(apply) {}

KeypadCommands::~KeypadCommands() = default;

void KeypadCommands::start() {
    if (!m_watcher) {
        m_watcher = std::make_unique<KeypadExchangeWatcher>(dataFolder());
        connect(m_watcher.get(), &KeypadExchangeWatcher::commandReceived, this, &KeypadCommands::carryOut);
        connect(m_watcher.get(), &KeypadExchangeWatcher::commandFailed, this, &KeypadCommands::reportFailure);
        connect(m_watcher.get(), &KeypadExchangeWatcher::acknowledgementFailed, this, &KeypadCommands::reportFailure);
    }
    // A refresh while a command is being carried out leaves the watcher as it is.
    if (!m_watcher->isRunning())
        m_watcher->start();
    emit traceLine(m_watcher->usesNotifications() ? QStringLiteral("-->  Keypad commands: folder watched")
                                                  : QStringLiteral("-->  Keypad commands: folder polled"));
}

bool KeypadCommands::watchesByNotification() const {
    return m_watcher && m_watcher->usesNotifications();
}

void KeypadCommands::carryOut(const KeypadCommand& command) {
    // Another profile is being applied, or the profile list is half filled
    // (the profile named would not be found): the command waits.
    if (m_apply.busy()) {
        m_watcher->postponeCommand();
        return;
    }
    const std::vector<CameraProfiles> cameras = camerasWithProfiles(m_ui);
    if (command.kind == KeypadCommandKind::QueryCameras) {
        m_apply.clearActivityLine();
        const QueryResult result = composeQueryResult(cameras);
        if (const WriteResult written = writeQueryResult(m_watcher->dataFolder(), result); !written) {
            reportFailure(QString::fromStdString(written.message()));
            return;
        }
        m_apply.setActivityLine(QString::fromStdString(queryActivityText(result.records)));
    } else if (command.kind == KeypadCommandKind::ApplyProfile) {
        // An entry text of the list is found whole, also when a name contains " - ".
        const auto name = resolveEntryText(command.entryText, cameras);
        if (!name)
            return;
        m_apply.apply(QString::fromStdString(name->camera), QString::fromStdString(name->profile),
                      QString::fromStdString(applyActivityText(*name)), QStringLiteral("StreamDeck"));
    }
}

void KeypadCommands::reportFailure(const QString& message) {
    emit logLine(QStringLiteral("Keypad command failed: ") + message);
    m_apply.setActivityLine(QStringLiteral(" Keypad command failed: ") + message);
}

} // namespace tavelo
