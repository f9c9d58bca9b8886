#pragma once

// Undo and redo of the changes made to the camera shown, and the red marks of
// the rows that differ from the loaded profile. The history itself is the
// camera's (CameraRecord::history); this part records its steps, walks it and
// shows where the camera stands.

#include "camera/CameraResult.h"
#include "camera/Catalogue.h"
#include "profiles/UndoHistory.h"

#include <QString>

class QColor;
class QLabel;

namespace tavelo {

class CameraControl;
struct CameraRecord;
struct MainWindowUi;
struct WindowState;

// What undo and redo ask of the window.
class UndoRedoHost {
public:
    virtual ~UndoRedoHost() = default;
    // The rows show again what the camera holds now.
    virtual void showCameraInRows(const QString& caller) = 0;
    // The caption names the profile loaded.
    virtual void updateCaption() = 0;
    // Shows a camera failure the way the window shows them; false when the
    // outcome is a success.
    virtual bool showCameraFailure(const CameraOutcome& outcome) = 0;
    // The camera's other controls show where they differ from the first step.
    virtual void showOtherControlColours() {}
};

class UndoRedo {
public:
    UndoRedo(MainWindowUi& ui, WindowState& state, CameraControl& facade, UndoRedoHost& host);

    // The camera shown as it is now becomes the history's newest step.
    void recordStep();
    // The history starts again from the camera as it is now (a profile
    // loaded or saved, another camera shown).
    void reset();
    // One step back or forward, sent to the camera and shown in the rows;
    // updateColours then shows where the camera stands. While a step is sent
    // (the window answering meanwhile) the state's undoRunning or redoRunning
    // is set until updateColours.
    void undo();
    void redo();
    // Red marks on the settings that differ from the first step, the save
    // button enabled where something differs.
    void updateColours();
    // Every label in the colour of no change.
    void clearColours();

private:
    // The record of the camera shown; nullptr when none is shown.
    CameraRecord* shownCamera() const;
    void walk(int delta, bool& running);
    // A snapshot just read from the camera becomes what the window knows of it.
    static void knowSnapshot(CameraRecord& data, const CameraSnapshot& read);
    // The other controls of the step just started: what the window knows,
    // or (when it knows nothing since the last pass began) read.
    void recordControlsOfNewStep(CameraRecord& data);
    bool settingsMatchBaseline() const;
    QLabel* propertyLabel(PropNo no) const;
    void setLabelColour(PropNo no, const QColor& colour);
    void trace(const QString& text) const;

    MainWindowUi& m_ui;
    WindowState& m_state;
    CameraControl& m_facade;
    UndoRedoHost& m_host;
};

} // namespace tavelo
