#include "desktop/KeypadExchangeWatcher.h"

#include "desktop/FolderNotifier.h"
#include "profiles/DataFolder.h"

#include <exception>

namespace tavelo {

KeypadExchangeWatcher::KeypadExchangeWatcher(std::filesystem::path dataFolder, QObject* parent)
    : QObject(parent), m_folder(std::move(dataFolder)) {
    m_pollTimer.setInterval(kPollIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] {
        // While polling because the folder was missing, go back to notifications once it is there.
        if (!m_notifier)
            watch();
        checkForCommand();
    });
    m_settleTimer.setSingleShot(true);
    m_settleTimer.setInterval(kSettleMs);
    connect(&m_settleTimer, &QTimer::timeout, this, &KeypadExchangeWatcher::checkForCommand);
}

KeypadExchangeWatcher::~KeypadExchangeWatcher() = default;

void KeypadExchangeWatcher::start() {
    if (m_running)
        return;
    m_running = true;
    ensureFolder(m_folder);
    watch();
}

void KeypadExchangeWatcher::stop() {
    m_running = false;
    m_notifier.reset();
    m_pollTimer.stop();
    m_settleTimer.stop();
}

void KeypadExchangeWatcher::watch() {
    m_notifier = FolderNotifier::create(m_folder, QString::fromStdString(std::string(kCommandFileName)), this);
    if (!m_notifier) {
        m_pollTimer.start();
        return;
    }
    m_pollTimer.stop();
    connect(m_notifier.get(), &FolderNotifier::fileWritten, this, [this] {
        m_settleTimer.stop();
        checkForCommand();
    });
    connect(m_notifier.get(), &FolderNotifier::fileChanging, this, [this] { m_settleTimer.start(); });
    connect(m_notifier.get(), &FolderNotifier::folderGone, this, [this] {
        // Poll until the folder is back; deleteLater, as the notifier is emitting.
        m_notifier.release()->deleteLater();
        if (m_running)
            m_pollTimer.start();
    });
    // A file that arrived before the watch was in place; it may still be being
    // written, so it gets the same time to settle as a new one.
    if (m_running && std::filesystem::exists(commandFilePath(m_folder)))
        m_settleTimer.start();
}

void KeypadExchangeWatcher::checkForCommand() {
    if (!m_running)
        return;
    if (m_busy) {
        m_checkAgain = true;
        return;
    }
    const auto file = readKeypadCommandFile(m_folder);
    if (!file)
        return;
    const KeypadCommand* command = &file->command;
    m_busy = true;
    m_postponed = false;
    if (command->kind != KeypadCommandKind::Ignored) {
        // A failing command must not leave the file in place or stop the exchange.
        try {
            emit commandReceived(*command);
        } catch (const std::exception& error) {
            emit commandFailed(QString::fromUtf8(error.what()));
        }
    }
    m_busy = false;
    if (m_postponed) {
        m_postponed = false;
        m_checkAgain = false;
        if (m_running)
            m_settleTimer.start();
        return;
    }
    // Only the file read is deleted: a command another sender put there
    // since is read next.
    std::filesystem::path movedTo;
    switch (acknowledgeKeypadCommand(m_folder, *file, &movedTo)) {
    case Acknowledgement::Done:
        break;
    case Acknowledgement::Newer:
        m_checkAgain = true;
        break;
    case Acknowledgement::MovedAside:
        emit acknowledgementFailed(QStringLiteral("%1 is a folder; it was renamed to %2")
                                       .arg(QString::fromStdString(commandFilePath(m_folder).string()),
                                            QString::fromStdString(movedTo.string())));
        break;
    case Acknowledgement::Failed:
        emit acknowledgementFailed(
            QStringLiteral("Unable to delete %1").arg(QString::fromStdString(commandFilePath(m_folder).string())));
        break;
    }
    if (m_checkAgain) {
        m_checkAgain = false;
        QTimer::singleShot(0, this, &KeypadExchangeWatcher::checkForCommand);
    }
}

} // namespace tavelo
