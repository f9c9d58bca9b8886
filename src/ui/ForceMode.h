#pragma once

// Force mode: the profile selected in the profile bar is applied to the shown
// camera again at each tick of the force timer, so that what other programs
// change is put back; the force button and the caption blink while it is on.

#include "camera/CameraResult.h"
#include "camera/Catalogue.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QSocketNotifier;
class QWidget;

namespace tavelo {

class CameraControl;
class CameraRows;
struct MainWindowUi;
struct WindowState;

// What force mode asks of the window.
class ForceModeHost {
public:
    virtual ~ForceModeHost() = default;
    // Applies the profile selected in the profile bar to the camera shown,
    // writing only the settings in which the camera differs from it.
    virtual void applySelectedProfileDifferences() = 0;
    // The camera-gone panel for a camera that stopped answering (see CameraRowsHost).
    virtual bool reportCameraGone(const CameraOutcome& outcome) = 0;
};

class ForceMode : public QObject {
    Q_OBJECT
public:
    // window: the window whose caption blinks and the parent of the messages shown.
    ForceMode(MainWindowUi& ui, WindowState& state, CameraControl& camera, CameraRows& rows, ForceModeHost& host,
              QWidget& window);

    // The force button was clicked: force mode follows its state.
    void toggle();
    // One tick of the force timer: the profile again, where the camera differs from it.
    void tick();
    // One tick of the blink timer.
    void blink();
    // A line of a profile load: false when it is not to be logged, because
    // the force tick before logged it already.
    bool logsLoadLine(const QString& text);
    // The camera shown was changed in the window (an edit, undo, redo): the
    // next tick puts the profile back even where events replace the ticks.
    void cameraChangedInWindow();
    // The camera list closes: its change events go with it.
    void stopWatchingCameraEvents();

private:
    // Where the camera shown reports other programs' changes (and only
    // those), force mode waits for them: a tick with nothing new since the
    // profile was last put back asks nothing of the driver.
    void watchCameraEvents();
    void takeCameraEvents();
    bool nothingNewSinceLastTick() const;
    // The camera's problem when the shown camera no longer answers.
    std::optional<QString> unreachableCamera();

    MainWindowUi& ui;
    WindowState& m_state;
    CameraControl& m_camera;
    CameraRows& m_rows;
    ForceModeHost& m_host;
    QWidget& m_window;
    bool m_tickRunning = false;
    // The profile-load lines of the running force tick and of the one before.
    bool m_tickLogging = false;
    QStringList m_tickLines;
    QStringList m_previousTickLines;
    // The blink shows the second picture (and the caption its suffix).
    bool m_secondPicture = false;
    // The caption without the blink's suffix.
    QString m_captionBase;
    // The change events of the camera shown, when they replace the ticks.
    QSocketNotifier* m_cameraEvents = nullptr;
    CamIndex m_eventCamera = -1;
    // The camera and profile of the last tick that put the profile back,
    // with no change reported or made in the window since (-1: none).
    CamIndex m_matchedCamera = -1;
    QString m_matchedProfile;
};

} // namespace tavelo
