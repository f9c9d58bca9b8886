#pragma once

// Where each of the nineteen catalogue properties lives among the V4L2
// controls, with its auto companion.

#include "camera/Catalogue.h"

#include <array>
#include <cstdint>

namespace tavelo {

// How a property's auto mode is switched.
enum class AutoCompanion {
    None,        // no auto mode
    Switch,      // a boolean control: 1 auto, 0 manual
    ExposureMenu // V4L2_CID_EXPOSURE_AUTO, shared by Exposure and Iris
};

struct V4l2Property {
    PropNo number = 0;
    std::uint32_t control = 0;  // 0: no V4L2 control exists for it
    std::uint32_t fallback = 0; // second choice when the first is missing
    std::uint32_t companion = 0;
    AutoCompanion companionKind = AutoCompanion::None;
};

// Modes of the exposure menu.
namespace exposuremode {
inline constexpr std::int64_t Auto = 0;             // time auto, iris auto
inline constexpr std::int64_t Manual = 1;           // both manual
inline constexpr std::int64_t ShutterPriority = 2;  // time manual, iris auto
inline constexpr std::int64_t AperturePriority = 3; // time auto, iris manual
} // namespace exposuremode

const PropertyArray<V4l2Property>& v4l2Properties();
// The mapping of a property id on one of the two interfaces; null for ids
// the catalogue does not know.
const V4l2Property* v4l2Property(PropertyInterface which, std::int32_t id);
// The catalogue property whose value control or companion is this control.
bool controlConcerns(const V4l2Property& property, std::uint32_t control);

} // namespace tavelo
