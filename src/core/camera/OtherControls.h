#pragma once

// The camera's other controls: every control a camera lists beyond the
// catalogue's nineteen settings and their AUTO switches (an LED mode, a
// privacy switch, pan/tilt speeds and relative moves, colour effects, the
// manufacturer's own controls). The stacks describe them as DeviceControl
// (camera/CameraStack.h); the facade lists, reads and writes them
// (CameraControl::otherControls, controlValue, setControlValue). This file
// holds the rules the window, profiles and the command line share: which of
// them a profile keeps and under which key, which values may be written, and
// the order of writing.

#include "camera/CameraStack.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

// Whether a V4L2-style control id is the driver's own rather than a standard
// control: an id past the standard controls of its class (a class's
// driver-specific range starts 0x1000 above its base), past the private base,
// or in no known class. A standard control keeps its id across kernel
// versions; a driver's own control is known by its name.
bool isDriverPrivateControlId(std::uint32_t id);

// Whether the control is one of the camera's other controls (not one of the
// nineteen settings or their AUTO switches).
inline bool isOtherControl(const DeviceControl& control) {
    return control.catalogueNumber < 0;
}

// Whether the control holds one number that can be read and written
// (integer, boolean, menu, integer menu, 64-bit integer, bit mask).
bool hasNumericValue(DeviceControl::Type type);

// A button or a write-only control (a relative move): a one-off action, no
// state.
bool isMomentary(const DeviceControl& control);

// Whether a profile keeps the control: a numeric value that can be read and
// written and that the hardware does not change on its own (no read-only,
// write-only, volatile or momentary control).
bool isSavedInProfiles(const DeviceControl& control);

// The control's key in a profile's "Other Controls" section: for a standard
// control its id, "0x" and eight lower-case hex digits ("0x009a0910"), which
// the kernel keeps when it renames a control; for a driver's own control
// "private." and its name in lower case with every run of other characters
// than letters and digits made one "_" ("LED1 Mode" is "private.led1_mode"),
// since such ids are handed out by whatever maps the control.
std::string controlKey(const DeviceControl& control);

// The key's control among controls, or null.
const DeviceControl* controlWithKey(const std::vector<DeviceControl>& controls, std::string_view key);

// The control with that name among controls (letters compared without case),
// or null. Names as the camera lists them, or keys as above.
const DeviceControl* findControl(const std::vector<DeviceControl>& controls, std::string_view nameOrKey);

// Why value may not be written to the control, or nullopt when it may: a
// read-only control, a control without a number, a value outside the range
// or a menu index the camera does not offer. A value between steps is the
// driver's to round. The text is for the user ("Pan, Speed: 9 is outside
// -1..1").
std::optional<std::string> valueProblem(const DeviceControl& control, std::int64_t value);

// The order in which to write controls: every control after the AUTO master
// that governs it (when that master is among them), otherwise in the order
// given.
std::vector<const DeviceControl*> writeOrder(const std::vector<const DeviceControl*>& controls);

// The type's name in texts and in tavelo-list's JSON: "integer", "boolean",
// "menu", "integer menu", "button", "integer64", "string", "bitmask", "other".
std::string_view controlTypeName(DeviceControl::Type type);

// A number as the command line and profiles write it: decimal, an optional
// "-", or hex after "0x". nullopt for anything else or outside 64 bits.
std::optional<std::int64_t> parseControlNumber(std::string_view text);

} // namespace tavelo
