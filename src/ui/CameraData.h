#pragma once

// Per-camera state the window keeps: what each camera supports, its undo
// history and whether it holds unsaved settings.

#include "camera/Catalogue.h"
#include "ui/UndoHistory.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavelo {

// Room for this many cameras (indices 0..128); cameras beyond it are not listed.
inline constexpr int MaxCameras = 129;

struct TCameraData {
    std::string CamName;
    std::string CamActiveProfile;
    bool CamHasUnsavedItems = false;
    UndoHistory CamHistory; // CamUndoIndex and CamUndoMax live in it
    TCamSupportInfo CamSupportInfo{};

    bool supported(PropNo no) const { return isProperty(no) && CamSupportInfo[static_cast<std::size_t>(no)].supported; }
    bool autoCapable(PropNo no) const {
        return isProperty(no) && CamSupportInfo[static_cast<std::size_t>(no)].autoCapable;
    }
};

using TCameraDataTable = std::array<TCameraData, MaxCameras>;

} // namespace tavelo
