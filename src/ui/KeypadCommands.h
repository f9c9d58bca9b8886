#pragma once

// The keypad file exchange: a keypad (or tavelo-remote) asks for the list of
// cameras and profiles or names a profile to apply, through the command file
// in the data folder. The folder is watched, so nothing runs while no command
// comes. A command that fails is logged and shown on the activity line; the
// command file is deleted all the same and watching goes on.

#include <QObject>
#include <QString>

#include <memory>

namespace tavelo {

class KeypadExchangeWatcher;
class RemoteApply;
struct KeypadCommand;
struct MainWindowUi;

class KeypadCommands : public QObject {
    Q_OBJECT
public:
    // apply carries out a command that names a profile.
    KeypadCommands(const MainWindowUi& ui, RemoteApply& apply);
    ~KeypadCommands() override;

    // Watches the data folder from now on; a start-up pass while a command is
    // being carried out leaves the watching as it is.
    void start();
    // The folder is watched through the system's notifications, not polled.
    bool watchesByNotification() const;

signals:
    void logLine(const QString& text);
    void traceLine(const QString& text);

private:
    void carryOut(const KeypadCommand& command);
    void reportFailure(const QString& message);

    const MainWindowUi& m_ui;
    RemoteApply& m_apply;
    std::unique_ptr<KeypadExchangeWatcher> m_watcher;
};

} // namespace tavelo
