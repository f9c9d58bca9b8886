#pragma once

// The program state the main window owns, in one place. Start-up fills it,
// every part of the window reads and changes it; a refresh keeps the per-camera
// records of cameras that stay.

#include "camera/Catalogue.h"
#include "ui/CameraRecord.h"

#include <QString>

#include <cstdint>

namespace tavelo {

struct WindowState {
    // Cameras and profiles
    PropertyTable properties{};         // name, short code and support of every property, rebuilt at each start-up pass
    CameraRecords cameras{};            // one record per camera index: name, active profile, support, undo history
    CamIndex activeCamera = 0;          // the camera shown
    std::int32_t cameraCount = 0;       // cameras in the list
    QString activeProfile;              // the profile last loaded or saved on the camera shown; empty for none
    std::int32_t lastCameraUsed = 0;    // the camera shown when the settings were last written
    std::int32_t supportedRowCount = 0; // property rows the camera shown supports

    // Command line
    bool silent = false;  // "-silent": no window, no questions, end with an exit code
    bool traceOn = false; // "-trace": trace lines on the debug output

    // Modes and guards
    bool startupRunning = true;        // the start-up pass has not finished
    bool rebuildingCameraList = false; // the camera list is being refilled: its change handler does nothing
    bool cameraDialogOpen = false;     // the camera's own settings dialog is open
    bool undoRunning = false;          // an undo step is being sent to the camera
    bool redoRunning = false;          // a redo step is being sent to the camera
    QString activeSlider;              // object name of the slider last pressed

    // The record of the camera shown; an empty one when no camera is.
    const CameraRecord& activeCameraRecord() const {
        static const CameraRecord none;
        return activeCamera >= 0 && activeCamera < MaxCameras ? cameras[static_cast<std::size_t>(activeCamera)] : none;
    }
    // That record with where the camera offers AUTO (asked the first time it is needed).
    const CameraRecord& activeCameraRecordWithAuto(CameraControl& facade) {
        if (activeCamera >= 0 && activeCamera < MaxCameras)
            cameras[static_cast<std::size_t>(activeCamera)].supportWithAuto(facade, activeCamera);
        return activeCameraRecord();
    }
};

} // namespace tavelo
