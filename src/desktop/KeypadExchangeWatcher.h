#pragma once

// Picks up the keypad's command file in the data folder. The folder is
// watched with file-system notifications, so nothing runs while no command
// comes; only where notifications are unavailable (or while the folder is
// missing) the folder is polled every 50 ms.
//
// A command is handed to the receivers of commandReceived(), which carry it
// out before they return; the watcher then deletes the command file it read
// (and only that one: a newer command in its place is read next), the
// acknowledgement the keypad waits for. Commands that name nothing to do
// (unknown command, no profile named) are only acknowledged. While a command
// is being carried out no other is picked up. A receiver that fails with an
// exception does not stop the exchange: commandFailed() reports it, the file
// is deleted all the same and the next command is picked up. A receiver
// that cannot carry a command out at the moment (its lists are being
// refilled) calls postponeCommand(): the file stays and is read again a
// little later.

#include "remote/KeypadExchange.h"

#include <QObject>
#include <QTimer>

#include <filesystem>
#include <memory>

namespace tavelo {

class FolderNotifier;

class KeypadExchangeWatcher : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 50;
    // How long a command file that appeared or was written to is given to be
    // completed when no "closed" notification follows; every write restarts it.
    static constexpr int kSettleMs = 50;

    explicit KeypadExchangeWatcher(std::filesystem::path dataFolder, QObject* parent = nullptr);
    ~KeypadExchangeWatcher() override;

    // Creates the data folder when missing, starts watching and picks up a
    // command that is already waiting (after kSettleMs, from the event loop).
    void start();
    void stop();
    bool isRunning() const { return m_running; }
    // True while file-system notifications are in use (no timer runs while idle).
    bool usesNotifications() const { return m_notifier != nullptr; }
    const std::filesystem::path& dataFolder() const { return m_folder; }
    // From a receiver of commandReceived(): the command is not carried out
    // now; its file stays and is read again after kSettleMs.
    void postponeCommand() { m_postponed = true; }

signals:
    // A command to carry out now (QueryCameras or ApplyProfile).
    void commandReceived(const tavelo::KeypadCommand& command);
    // Carrying out a command failed with an exception; message is its text.
    void commandFailed(const QString& message);
    // The command file could not be deleted; message names it.
    void acknowledgementFailed(const QString& message);

private:
    void watch();
    void checkForCommand();

    std::filesystem::path m_folder;
    std::unique_ptr<FolderNotifier> m_notifier;
    QTimer m_pollTimer;
    QTimer m_settleTimer;
    bool m_running = false;
    bool m_busy = false;
    bool m_checkAgain = false;
    bool m_postponed = false;
};

} // namespace tavelo

Q_DECLARE_METATYPE(tavelo::KeypadCommand)
