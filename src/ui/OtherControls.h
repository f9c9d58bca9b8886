#pragma once

// The camera's other controls in the window: below the rows of the nineteen
// settings, a section the user can fold away (the folded state kept per
// camera in the settings file), one row per control the camera lists beyond
// them (camera/OtherControls.h), each with the widget its type asks for.
// Changes go to the camera at once, as in the rows above, and are undone
// with them; locks hold a row as they hold the nineteen; monitoring shows
// what other programs change.

#include "camera/CameraResult.h"
#include "camera/CameraStack.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QFrame;
class QScrollArea;
class QToolButton;
class QWidget;

namespace tavelo {

class CameraControl;
class OtherControlRow;
struct CameraRecord;
struct MainWindowUi;
struct WindowState;

// What the section asks of the window.
class OtherControlsHost {
public:
    virtual ~OtherControlsHost() = default;
    // The section is now height high (0: the camera has no other controls):
    // the window places it below the rows and what lies below it further down.
    virtual void placeOtherControls(int height) = 0;
    // A failed camera result reaches the user the window's one way (see
    // CameraRowsHost); true when outcome failed.
    virtual bool reportCameraFailure(const CameraOutcome& outcome) = 0;
    virtual bool reportCameraGone(const CameraOutcome& outcome) = 0;
    // A control was changed in the window: an undo step, and the undo state shows it.
    virtual void recordChange() = 0;
    // Every row shows the camera again (a control that changes others was written).
    virtual void showCameraInRows(const QString& caller) = 0;
};

class OtherControls : public QObject {
    Q_OBJECT
public:
    // The section is made a child of parent; the window places it.
    OtherControls(QWidget& parent, MainWindowUi& ui, WindowState& state, CameraControl& camera,
                  OtherControlsHost& host);
    ~OtherControls() override;

    QWidget* section() const;
    // The section's height: 0 without other controls, the fold bar while folded.
    int height() const;
    bool folded() const { return m_folded; }
    // Sliders send while dragged (the "Tracking" option) or on release.
    void setTracking(bool tracking);
    // Monitoring makes the rows a view of the camera; the fold bar still folds.
    void setEditable(bool editable);

    // The camera shown, listed afresh: every pass that reads the rows.
    void showCamera();
    // A monitoring tick: the values again, where the camera reports no
    // changes of its own (where it does, showChanges brings them).
    void follow();
    // Changes the camera reported (monitoring).
    void showChanges(const std::vector<ControlEvent>& events);
    // Red labels where a control differs from the first undo step.
    void updateColours();

private:
    void toggleFolded();
    void showListing(const std::vector<DeviceControl>& controls);
    void buildRows(const std::vector<DeviceControl>& controls);
    void applyLocks();
    void layOut();
    void connectRow(const OtherControlRow& row);
    // A person changed control id to value.
    void change(std::uint32_t id, std::int64_t value);
    void toggleLock(std::uint32_t id);
    OtherControlRow* rowOf(std::uint32_t id) const;
    // What the window knows the camera holds, after a listing or a read back.
    void knowListing(const std::vector<DeviceControl>& controls);
    void knowValue(std::uint32_t id, std::int64_t value);
    CameraRecord* shownRecord() const;
    std::string cameraName() const;

    MainWindowUi& ui;
    WindowState& m_state;
    CameraControl& m_camera;
    OtherControlsHost& m_host;
    QFrame* m_section = nullptr;
    QToolButton* m_foldButton = nullptr;
    QScrollArea* m_area = nullptr;
    QWidget* m_body = nullptr;
    std::vector<std::unique_ptr<OtherControlRow>> m_rows;
    // The camera whose fold state and locks the section shows.
    std::string m_shownCamera;
    bool m_folded = true;
    // A change is being sent: the camera's answer shows before another.
    bool m_changing = false;
};

} // namespace tavelo
