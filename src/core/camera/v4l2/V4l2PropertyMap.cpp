/*
 * Pairs each catalogue property with the control that holds its value, an optional second choice
 * and the control that switches its auto mode, in one constant table. v4l2Property goes from an
 * interface and id to the catalogue entry and uses that entry's number as the index, so the rows
 * must stay in catalogue number order. controlConcerns goes the other way and tells whether a
 * control id touches a given row.
 */
#include "camera/v4l2/V4l2PropertyMap.h"

#include <linux/videodev2.h>

namespace tavelo {

namespace {
using AC = AutoCompanion;

// ColorEnable maps to the colour-effects menu, which UVC cameras do not
// have; Roll has no V4L2 control at all.
const PropertyArray<V4l2Property> kProperties{{{
    {prop::BacklightCompensation, V4L2_CID_BACKLIGHT_COMPENSATION, 0, 0, AC::None},
    {prop::Brightness, V4L2_CID_BRIGHTNESS, 0, V4L2_CID_AUTOBRIGHTNESS, AC::Switch},
    {prop::ColorEnable, V4L2_CID_COLORFX, 0, 0, AC::None},
    {prop::Contrast, V4L2_CID_CONTRAST, 0, 0, AC::None},
    {prop::Exposure, V4L2_CID_EXPOSURE_ABSOLUTE, V4L2_CID_EXPOSURE, V4L2_CID_EXPOSURE_AUTO, AC::ExposureMenu},
    {prop::Focus, V4L2_CID_FOCUS_ABSOLUTE, 0, V4L2_CID_FOCUS_AUTO, AC::Switch},
    {prop::Gain, V4L2_CID_GAIN, 0, V4L2_CID_AUTOGAIN, AC::Switch},
    {prop::Gamma, V4L2_CID_GAMMA, 0, 0, AC::None},
    {prop::Hue, V4L2_CID_HUE, 0, V4L2_CID_HUE_AUTO, AC::Switch},
    {prop::Iris, V4L2_CID_IRIS_ABSOLUTE, 0, V4L2_CID_EXPOSURE_AUTO, AC::ExposureMenu},
    {prop::Pan, V4L2_CID_PAN_ABSOLUTE, 0, 0, AC::None},
    {prop::Roll, 0, 0, 0, AC::None},
    {prop::Saturation, V4L2_CID_SATURATION, 0, 0, AC::None},
    {prop::Sharpness, V4L2_CID_SHARPNESS, 0, 0, AC::None},
    {prop::Tilt, V4L2_CID_TILT_ABSOLUTE, 0, 0, AC::None},
    {prop::WhiteBalance, V4L2_CID_WHITE_BALANCE_TEMPERATURE, 0, V4L2_CID_AUTO_WHITE_BALANCE, AC::Switch},
    {prop::Zoom, V4L2_CID_ZOOM_ABSOLUTE, 0, 0, AC::None},
    {prop::Frequency, V4L2_CID_POWER_LINE_FREQUENCY, 0, 0, AC::None},
    {prop::LowLightCompensation, V4L2_CID_EXPOSURE_AUTO_PRIORITY, 0, 0, AC::None},
}}};
} // namespace

const PropertyArray<V4l2Property>& v4l2Properties() {
    return kProperties;
}

// The result points into the constant table, so it stays valid and the caller does not own it.
const V4l2Property* v4l2Property(PropertyInterface which, std::int32_t id) {
    for (const auto& entry : catalogue())
        if (entry.interface == which && entry.propertyId == id)
            return &kProperties[entry.number];
    return nullptr;
}

bool controlConcerns(const V4l2Property& property, std::uint32_t control) {
    // Zero fills the unused columns, so without this test control 0 would match Roll, Contrast and
    // other rows that lack a fallback or companion.
    if (control == 0)
        return false;
    return property.control == control || property.fallback == control || property.companion == control;
}

} // namespace tavelo
