// The keypad file exchange: a keypad (or tavelo-remote) asks for the list of
// cameras and profiles or names a profile to apply, through the command file
// in the data folder. The folder is watched, so nothing runs while no command
// comes. A command that fails is logged and shown on the activity line; the
// command file is deleted all the same and watching goes on.

#include "desktop/KeypadExchangeWatcher.h"
#include "profiles/DataFolder.h"
#include "ui/MainWindow.h"

#include <QComboBox>
#include <QLabel>

#include <stdexcept>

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

void MainWindow::startKeypadExchange() {
    if (!m_keypadWatcher) {
        m_keypadWatcher = std::make_unique<KeypadExchangeWatcher>(dataFolder());
        connect(m_keypadWatcher.get(), &KeypadExchangeWatcher::commandReceived, this,
                [this](const KeypadCommand& command) { carryOutKeypadCommand(command); });
        connect(m_keypadWatcher.get(), &KeypadExchangeWatcher::commandFailed, this, &MainWindow::reportKeypadFailure);
        connect(m_keypadWatcher.get(), &KeypadExchangeWatcher::acknowledgementFailed, this,
                &MainWindow::reportKeypadFailure);
    }
    // A refresh while a command is being carried out leaves the watcher as it is.
    if (!m_keypadWatcher->isRunning())
        m_keypadWatcher->start();
    traceLog(m_keypadWatcher->usesNotifications() ? QStringLiteral("-->  Keypad commands: folder watched")
                                                  : QStringLiteral("-->  Keypad commands: folder polled"));
}

void MainWindow::carryOutKeypadCommand(const KeypadCommand& command) {
    // Another profile is being applied, or the profile list is half filled
    // (the profile named would not be found): the command waits.
    if (m_remote.applyingEntry || m_remote.fillingProfiles) {
        m_keypadWatcher->postponeCommand();
        return;
    }
    const std::vector<CameraProfiles> cameras = camerasWithProfiles(ui);
    if (command.kind == KeypadCommandKind::QueryCameras) {
        ui.activityLabel->clear();
        const QueryResult result = composeQueryResult(cameras);
        if (const WriteResult written = writeQueryResult(m_keypadWatcher->dataFolder(), result); !written) {
            reportKeypadFailure(QString::fromStdString(written.message()));
            return;
        }
        setActivityLine(QString::fromStdString(queryActivityText(result.records)));
    } else if (command.kind == KeypadCommandKind::ApplyProfile) {
        // An entry text of the list is found whole, also when a name contains " - ".
        const auto name = resolveEntryText(command.entryText, cameras);
        if (!name)
            return;
        applyRemoteEntry(QString::fromStdString(name->camera), QString::fromStdString(name->profile),
                         QString::fromStdString(applyActivityText(*name)), QStringLiteral("StreamDeck"));
        runPendingHotkeys();
    }
}

void MainWindow::reportKeypadFailure(const QString& message) {
    addLogLine(QStringLiteral("Keypad command failed: ") + message);
    setActivityLine(QStringLiteral(" Keypad command failed: ") + message);
}

} // namespace tavelo
