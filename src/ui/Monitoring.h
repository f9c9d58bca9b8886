#pragma once

// Monitoring mode: the window becomes a read-only view of the shown camera
// and follows what other programs do to it, at each tick of the monitor
// timer and, on stacks that report changes, as soon as a change is reported.

#include "ui/CameraRows.h"

#include <QObject>
#include <QString>

#include <vector>

class QSocketNotifier;
class QWidget;

namespace tavelo {

class CameraControl;
struct MainWindowUi;
struct WindowState;

// What monitoring asks of the window.
class MonitoringHost {
public:
    virtual ~MonitoringHost() = default;
    // A failed camera result reaches the user the window's one way (see
    // CameraRowsHost); true when outcome failed.
    virtual bool reportCameraFailure(const CameraOutcome& outcome) = 0;
    // Changes the camera reported: its other controls show theirs.
    virtual void showOtherControlChanges(const std::vector<ControlEvent>& events) = 0;
};

class Monitoring : public QObject {
    Q_OBJECT
public:
    // window: the parent of the messages shown; rows: the rows the camera is shown in.
    Monitoring(MainWindowUi& ui, WindowState& state, CameraControl& camera, CameraRows& rows, MonitoringHost& host,
               QWidget& window);
    ~Monitoring() override;

    // The monitor button was clicked: monitoring follows its state.
    void toggle();
    // One tick of the monitor timer: the rows show the camera as it is now.
    void tick();
    // Change reports are no longer watched for (the camera list closes; the
    // next tick watches the camera shown then).
    void stopWatchingCameraEvents();

private:
    // The camera's stack has changes to report.
    void takeCameraEvents();
    void follow(const QString& caller);
    // A camera that stops answering ends monitoring, not the program.
    void cameraStoppedAnswering(const CameraRows::ReadFailure& failure, bool afterRowRebuild);
    void watchCameraEvents();

    MainWindowUi& ui;
    WindowState& m_state;
    CameraControl& m_camera;
    CameraRows& m_rows;
    MonitoringHost& m_host;
    QWidget& m_window;
    QSocketNotifier* m_cameraEvents = nullptr;
    int m_cameraEventHandle = -1;
    // A tick (or a change report) is being shown; another waits for it.
    bool m_tickRunning = false;
};

} // namespace tavelo
