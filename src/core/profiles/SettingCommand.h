#pragma once

// Reading and setting a camera's settings and other controls from the
// command line without a profile file (tavelo-list --camera ... --set
// NAME=VALUE ...): the camera chosen by name, device path or port, each
// pair checked against the camera before anything is written.

#include "camera/Catalogue.h"

#include <string>
#include <string_view>
#include <vector>

namespace tavelo {

class CameraControl;

// A value given for the command line's inputs that are no camera's answer:
// a malformed pair, an unknown name, a value outside its range. Nothing is
// written then.
namespace exitcode {
inline constexpr int BadRequest = 2;
} // namespace exitcode

// The camera a text names: the camera with that friendly name (the first
// one), else with that device path, else the one camera whose device path
// contains the text (a port, "usb-0000:00:14.0-3"). cam is -1 when none or
// several match; problem then says so.
struct CameraChoice {
    CamIndex cam = -1;
    std::string problem;
};
CameraChoice chooseCamera(const CameraControl& facade, std::string_view text);

// One "NAME=VALUE" of the command line: NAME is a setting's profile key
// ("Brightness", "ExposureAUTO", "Frequency", "LowLightCompensation"), or
// any control the camera lists by its name as listed ("LED1 Mode") or a
// profile key ("0x009a0910", "private.led1_mode"); VALUE a decimal or "0x"
// hex number.
struct Assignment {
    std::string name;
    std::string value;
};

// What setting a camera's values did: the exit code (exitcode::Applied,
// AppliedWithErrors when the camera refused some, NoMatchingCamera when it
// went away, BadRequest when a pair was wrong and nothing was written) and
// one line per problem for standard error.
struct SetResult {
    int exitCode = 0;
    std::vector<std::string> problems;
};

// Splits "NAME=VALUE" at its first "="; false when there is none or the name is empty.
bool parseAssignment(std::string_view text, Assignment& out);

// Checks every pair against camera cam (a name it does not have, a value
// that is no number, outside the range, not a menu item or for a read-only
// control: BadRequest, nothing written), then writes them: the nineteen in
// catalogue order (AUTO before value), then the other controls, AUTO
// masters first. A refusal is reported and the rest still written.
SetResult setCameraValues(CameraControl& facade, CamIndex cam, const std::vector<Assignment>& pairs);

} // namespace tavelo
