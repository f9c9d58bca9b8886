#pragma once

// The camera rows: the camera list, one row per property filled from the
// camera, and live editing of the rows (sliders, AUTO boxes, power line, low
// light, locks, factory defaults, the camera's own dialog). Every pass that
// shows the camera in the rows (start-up, refresh, a change in the window,
// monitoring, force mode) fills a row through the same showRow.

#include "camera/CameraResult.h"
#include "camera/Catalogue.h"
#include "camera/DeviceLayer.h"
#include "profiles/UndoHistory.h"

#include <QPixmap>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>

class QCheckBox;
class QSlider;
class QWheelEvent;
class QWidget;

namespace tavelo {

class CameraControl;
class ClickableLabel;
struct ControlRow;
struct MainWindowUi;
struct WindowState;

// The value text of the exposure row: value, a space and the time the
// camera's unit gives it.
QString exposureText(std::int32_t value, ExposureUnit unit);

// A setting as a reading gave it, for what the window knows of the camera.
PropertySnapshot settingAsRead(std::int32_t value, bool inAuto);

// What the camera rows ask of the window.
class CameraRowsHost {
public:
    virtual ~CameraRowsHost() = default;
    // A line of the trace ("-trace").
    virtual void trace(const QString& text) const = 0;
    // A failed camera result reaches the user the window's one way: the
    // standard message with the driver's text, or (for an edit that found the
    // camera unplugged) the camera-gone panel. True when outcome failed.
    virtual bool reportCameraFailure(const CameraOutcome& outcome) = 0;
    virtual bool reportCameraGone(const CameraOutcome& outcome) = 0;
    // A setting was changed in the window: an undo step, and the undo buttons show it.
    virtual void recordChange() = 0;
    // The undo history of the camera shown starts again from what it holds now.
    virtual void clearUndoHistory() = 0;
    // The undo buttons and the caption show the undo state.
    virtual void showUndoState() = 0;
    // The row order stored for the camera.
    virtual void showStoredRowOrder(CamIndex cam) = 0;
    // The profiles of the camera shown.
    virtual void showCameraProfiles() = 0;
    // No profile is loaded any more (the caption says so).
    virtual void showNoProfileLoaded() = 0;
    // While the start-up pass (or a refresh) runs, failures are logged and
    // shown in the window, never in a box that would hold the pass up.
    virtual bool startupPassRunning() const = 0;
    // A pass showed the camera in the rows: read from the camera (start-up,
    // refresh, a change) or followed (a monitoring tick, a change event);
    // the camera's other controls follow it.
    enum class RowsPass { Read, Followed };
    virtual void rowsShown(RowsPass pass) = 0;
};

class CameraRows {
public:
    // window: the parent of the messages shown.
    CameraRows(MainWindowUi& ui, WindowState& state, CameraControl& camera, CameraRowsHost& host, QWidget& window);

    // The first read that failed when the camera was followed: the setting
    // and the camera's problem.
    struct ReadFailure {
        QString property;
        QString problem;
    };

    // The camera list and the camera shown.
    std::int32_t fillCameraList();
    void showSelectedCamera();

    // The rows from the camera shown, read one setting at a time (start-up,
    // refresh, after a change). A rebuild asked for while one runs makes the
    // running one start again.
    void rebuild(const QString& caller);
    bool rebuilding() const { return m_rebuilding; }
    // A change reported while a rebuild runs: the rebuild reads the camera again from the start.
    void rebuildAgain() { m_rebuildAgain = true; }
    // The rows from the camera shown, all settings (power line and low light
    // among them) in one batched read where the camera's stack has one
    // (monitoring). A camera that fails a read
    // leaves the rows as far as they were read.
    std::optional<ReadFailure> follow(const QString& caller);
    // The failed reads logged so far are forgotten (a new start-up pass logs them again).
    void forgetLoggedFailures() { m_failedReadsLogged.clear(); }
    // The driver message for a setting that could not be read.
    void showDriverReadMessage(const QString& cameraName, const QString& setting);

    // Live editing.
    void onSliderChanged(QSlider* slider);
    void onSliderPressed(QSlider* slider);
    bool onSliderWheel(QSlider* slider, QWheelEvent* event);
    void onTrackingCheckBoxChanged();
    void onAutoBoxChanged(QCheckBox* box);
    void onPowerLineComboChanged();
    void onLowLightCheckBoxClicked();
    void toggleLock(ClickableLabel* lock);
    void resetToFactoryDefaults();
    void showCameraSettingsDialog();

private:
    // One pass of rebuild; false when it was left for a new one.
    bool fillRowsFromCamera(const QString& caller);
    // Every row as a pass starts: AUTO boxes unchecked and hidden, rows faded
    // by support, sliders hidden.
    void clearRows();
    // A supported row as the camera's reading gives it: value (and time, for
    // exposure), range, page step, AUTO box.
    void showRow(PropNo no, const PropertyReading& current);
    void showPowerLine(std::int32_t hz);
    // batched: the camera's raw answer from a batched read; without one, or
    // when it failed, low light is read alone (which says why it fails).
    void showLowLightRow(const PropertyValue* batched = nullptr);
    // What the window knows the camera shown holds (CameraRecord::shown).
    void knowSetting(PropNo no, const PropertySnapshot& setting);
    void knowLowLight(const CameraResult<std::int32_t>& lowLight);
    // What every pass ends with: the stored row order and the locks.
    void finishPass();
    // A setting the camera failed to read: its row and the log say so.
    void showFailedRead(const ControlRow& row, const QString& cameraName, const QString& setting, const QString& error);
    void applyLocks(CamIndex cam);
    void saveLocks(CamIndex cam);
    QString exposureText(std::int32_t value) const;
    void traceLog(const QString& text) const;
    void addLogLine(const QString& text);

    MainWindowUi& ui;
    WindowState& m_state;
    CameraControl& m_camera;
    CameraRowsHost& m_host;
    QWidget& m_window;
    // A rebuild is running (it may let events run while a camera needs a
    // pause) and whether another was asked for meanwhile.
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    // The failed reads the log has named during this start-up pass.
    QSet<QString> m_failedReadsLogged;
    // The padlocks a lock shows, drawn once.
    QPixmap m_lockClosed;
    QPixmap m_lockOpen;
};

} // namespace tavelo
