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

    bool supported(PropNo no) const { return isProperty(no) && support[no].supported; }
    bool autoCapable(PropNo no) const { return isProperty(no) && support[no].autoCapable; }
};

using CameraRecords = std::array<CameraRecord, MaxCameras>;

} // namespace tavelo
