#pragma once

// Keep at profile: while the program runs (window, tray or minimised), what
// another program changes on a camera whose "keep at profile" option is on is
// put back to the camera's autoload profile, setting by setting. Where the
// camera stack reports changes, each kept camera is watched through its own
// change events and nothing is asked of a driver while nothing changes;
// cameras whose stack reports nothing are checked at force mode's interval.
// The user's own changes in the window to the camera shown pause keeping for
// that camera until a profile is saved, or its autoload profile is loaded
// again.

#include "camera/Catalogue.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <map>
#include <vector>

class QSocketNotifier;

namespace tavelo {

class CameraControl;
class LogPanel;
struct MainWindowUi;
struct WindowState;

class KeepAtProfile : public QObject {
    Q_OBJECT
public:
    // How long a camera stays quiet before a new change counts as a new burst
    // (and is logged again).
    static constexpr int kBurstEndMs = 1000;

    KeepAtProfile(MainWindowUi& ui, WindowState& state, CameraControl& camera);
    ~KeepAtProfile() override;

    // After a start-up pass: the kept cameras of the new list are watched, and
    // pauses end (the pass loaded the autoload profiles again).
    void startupPassEnded();
    // The kept cameras are watched as the settings file says now (an
    // autoload profile chosen or removed).
    void watchCameras();
    // The camera list closes (a refresh, the end): its handles go with it.
    void stopWatching();

    // The user changed the camera shown in the window: keeping pauses for it.
    void pauseForEdit();
    // A profile was loaded into the camera shown: its autoload profile ends a
    // pause, another profile is the user's choice and pauses keeping.
    void profileLoaded(const QString& profile);
    // A profile of the camera shown was saved: keeping goes on (with the
    // autoload profile as the file now holds it).
    void profileSaved();
    bool paused(CamIndex cam) const { return m_paused.contains(cam); }
    bool keeps(CamIndex cam) const;

    // The check box shows the option of the camera of the selected entry of
    // the hotkeys list, or of the camera shown.
    void showOption();

signals:
    void logLine(const QString& text);

private:
    struct Watch {
        CamIndex camera = -1;
        int handle = -1;
        bool ownChangesToo = true; // its events report this program's writes too
        QSocketNotifier* notifier = nullptr;
    };
    // The camera the check box is about.
    CamIndex optionCamera() const;
    void onOptionClicked(bool on);
    void watch(CamIndex cam);
    void unwatch(CamIndex cam);
    void takeEvents(CamIndex cam);
    void checkUnwatched();
    // Puts back where cam differs from its autoload profile.
    void keep(CamIndex cam);
    void logOnce(CamIndex cam, const QString& key, const QString& line);

    MainWindowUi& m_ui;
    WindowState& m_state;
    CameraControl& m_camera;
    std::map<CamIndex, Watch> m_watches;     // kept cameras whose stack reports changes
    std::vector<CamIndex> m_unwatched;       // kept cameras checked at an interval
    QTimer m_interval;                       // for those
    QSet<CamIndex> m_paused;                 // the user's own changes hold keeping off
    QHash<CamIndex, QSet<QString>> m_logged; // what this burst logged, per camera
    QHash<CamIndex, QTimer*> m_bursts;       // a camera's burst ends when this fires
    bool m_keeping = false;                  // a camera is being put back
};

} // namespace tavelo
