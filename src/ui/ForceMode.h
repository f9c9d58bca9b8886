#pragma once

// Force mode: the profile selected in the profile bar is applied to the shown
// camera again at each tick of the force timer, so that what other programs
// change is put back; the force button and the caption blink while it is on.

#include "camera/CameraResult.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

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

private:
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
};

} // namespace tavelo
