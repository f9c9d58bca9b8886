#pragma once

// Per-camera state the window keeps: what each camera supports, its undo
// history and whether it holds unsaved settings.

#include "camera/Catalogue.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavelo {

// Room for this many cameras (indices 0..128); cameras beyond it are not listed.
inline constexpr int MaxCameras = 129;
// Depth of one camera's undo history.
inline constexpr int MaxUndoSteps = 4096;

struct TFeatureControlBlock {
    std::string FeatureName;
    std::int32_t FeatureValue = 0;
    bool FeatureAutoCapable = false;
    bool FeatureAutoSet = false;
    bool FeatureSupported = false;
};

// One undo snapshot: the nineteen properties, [0] is property 1.
struct TCamControlBlock {
    std::array<TFeatureControlBlock, PropertyCount> FeatureControl;
};

struct TSupportFlags {
    bool AutoCapable = false;
    bool Supported = false;
};

struct TCameraData {
    std::string CamName;
    std::string CamActiveProfile;
    std::int32_t CamUndoIndex = 0;
    std::int32_t CamUndoMax = 0;
    bool CamHasUnsavedItems = false;
    // Grows with the history, up to MaxUndoSteps snapshots.
    std::vector<TCamControlBlock> CamHistory;
    // Indexed by property number 1..19; [0] unused.
    std::array<TSupportFlags, PropertyCount + 1> CamSupportInfo{};

    bool supported(PropNo no) const { return isProperty(no) && CamSupportInfo[static_cast<std::size_t>(no)].Supported; }
    bool autoCapable(PropNo no) const {
        return isProperty(no) && CamSupportInfo[static_cast<std::size_t>(no)].AutoCapable;
    }
};

using TCameraDataTable = std::array<TCameraData, MaxCameras>;

} // namespace tavelo
