#pragma once

// Texts that tell the user what to do on this platform: where Windows and
// Linux differ (drivers, device permissions, tools, where the tray is), each
// platform has its own wording. One implementation per platform, chosen by the
// build.

namespace tavelo::platformtext {

// The last line of the F1 help: what helps with a camera driver that
// misbehaves.
const char* driverHint();
// The heading of the exit codes in the F1 help, in the shell's word for them.
const char* exitCodesHeading();
// The tip shown after start-up: how to tell two cameras of one model apart
// and how to name the rows.
const char* twinCamerasTip();
// Whether the tip offers the link to the maker's device-renaming tool, which
// exists for Windows only.
bool offersRenamingTool();
// The panel over the rows when the shown camera went away.
const char* cameraGoneText();
// The hint of "Hide in tray after start": where the tray is.
const char* startInTrayHint();

} // namespace tavelo::platformtext
