#pragma once

// Carrying out a hotkey or keypad command: the camera it names is shown, its
// profile applied and the camera shown before shown again; the activity line
// says what came of it. One command at a time: while one is carried out, or
// while the profile list is being refilled, the next one waits.

#include <QObject>
#include <QString>

#include <optional>

class QLabel;
class QWidget;

namespace tavelo {

struct ProfileLoadReport;

// What carrying out a command asks of the window: the camera list and the
// profile bar.
class RemoteApplyHost {
public:
    // The entries the camera list and the profile list show (-1: none).
    struct Shown {
        int camera = -1;
        int profile = -1;
    };
    virtual Shown shownEntries() const = 0;
    // Shows the camera of that name; its place in the camera list, -1 when it is not listed.
    virtual int showCameraNamed(const QString& camera) = 0;
    // Selects the profile of that name for the camera shown, which loads it
    // unless it was selected already; false when the camera has no such profile.
    virtual bool selectProfileNamed(const QString& profile) = 0;
    // Loads the profile selected in the profile list into the camera shown.
    virtual void loadSelectedProfile() = 0;
    // What the last load of a selected profile did.
    virtual const ProfileLoadReport& lastProfileLoad() const = 0;
    // The profile list is being refilled (it lets pending events run between
    // its entries): the profile named may not be listed yet.
    virtual bool profileListFilling() const = 0;
    // Shows again what shownEntries() gave.
    virtual void showEntriesAgain(const Shown& shown) = 0;

protected:
    ~RemoteApplyHost() = default;
};

class RemoteApply : public QObject {
    Q_OBJECT
public:
    RemoteApply(QWidget& window, QLabel& activityLine, RemoteApplyHost& host);

    // A command is being carried out or the profile list is being refilled:
    // another command waits.
    bool busy() const { return m_applying || m_host.profileListFilling(); }
    // Shows the camera and applies the profile; then shows the camera shown
    // before again. activity follows the time on the activity line when the
    // profile was applied; a load that failed is reported there under
    // source's name instead. False when the profile was not found.
    bool apply(const QString& camera, const QString& profile, const QString& activity, const QString& source);
    // The activity line: the time, then text. A click on it clears it.
    void setActivityLine(const QString& text);
    void clearActivityLine();

    // The profile list is complete again: a command that waited may follow.
    void profileListComplete();

signals:
    // No longer busy: a command that waited may follow.
    void ready();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void emitReadyIfIdle();

    QWidget& m_window;
    QLabel& m_activityLine;
    RemoteApplyHost& m_host;
    bool m_applying = false;
};

} // namespace tavelo
