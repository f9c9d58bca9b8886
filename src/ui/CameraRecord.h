#pragma once

// Per-camera state the window keeps: what each camera supports, its undo
// history and whether it holds unsaved settings.

#include "camera/Catalogue.h"
#include "profiles/StartupSteps.h"
#include "profiles/UndoHistory.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavelo {

struct CameraRecord {
    std::string name;
    std::string activeProfile;
    bool hasUnsavedChanges = false;
    UndoHistory history; // currentStep and lastStep live in it
    CameraSupport support{};
    // What the window last read from the camera or sent it and read back:
    // filled by every pass that shows the camera in the rows, by the edits
    // in the rows and by a fresh undo history. An undo step is composed
    // from it instead of reading the camera again; a setting not known
    // since the last pass began is read when the step is recorded.
    CameraSnapshot shown{};
    PropertyArray<bool> shownKnown{};

    // The settings as known now: a property the rows showed or an edit read back.
    void know(PropNo no, const PropertySnapshot& reading) {
        shown[no] = reading;
        shown[no].number = static_cast<std::int8_t>(no);
        shownKnown[no] = true;
    }
    void forgetShown() {
        shownKnown = {};
        controlsKnown = false;
    }

    // The camera's other controls as the window last listed them or read
    // back an edit (the settings an undo step holds), known as shown is.
    ControlSettings shownControls;
    bool controlsKnown = false;
    void knowControls(ControlSettings settings) {
        shownControls = std::move(settings);
        controlsKnown = true;
    }

    bool supported(PropNo no) const { return isProperty(no) && support[no].supported; }
    bool autoCapable(PropNo no) const { return isProperty(no) && support[no].autoCapable; }
};

using CameraRecords = std::array<CameraRecord, MaxCameras>;

} // namespace tavelo
