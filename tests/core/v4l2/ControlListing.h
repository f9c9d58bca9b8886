#pragma once

// A camera's controls as `v4l2-ctl --list-ctrls-menus` (-L) prints them, read
// into the fake control model, so that a camera a user reported can be
// reproduced from the listing they posted:
//
//   User Controls
//
//                        brightness 0x00980900 (int)    : min=-64 max=64 step=1 default=0 value=0
//              power_line_frequency 0x00980918 (menu)   : min=0 max=2 default=2 value=2 (60 Hz)
//                                   0: Disabled
//                                   1: 50 Hz
//
// Lines starting with '#' are comments (a listing file names its source on
// the first one). Class headers name the control classes; menu and integer
// menu items follow their control, indented. A control listed inactive
// whose AUTO master is in the listing becomes a slave of it, as the drivers
// make them (writing the master makes it active); otherwise the inactive
// flag stays as listed.

#include "FakeV4l2.h"

#include "camera/CameraStack.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tavelo::test {

struct ControlListing {
    std::map<std::uint32_t, std::string> classNames; // control class -> its header
    std::vector<FakeControl> controls;               // in the listing's order
    std::vector<std::string> problems;               // lines that are not understood
    // The name and the flags v4l2-ctl prints for each control, by id (the
    // flags as listed, "inactive" included where a master explains it).
    std::map<std::uint32_t, std::string> printedNames;
    std::map<std::uint32_t, std::uint32_t> printedFlags;

    // The control with that id, or null.
    const FakeControl* find(std::uint32_t id) const;
};

// The nineteen settings as V4L2 controls: the value control (the first of
// these the camera has) and the AUTO switch, where there is one.
struct ListedSetting {
    const char* name; // the setting's key in a profile
    std::vector<std::uint32_t> controls;
    std::uint32_t autoSwitch = 0;
};
const std::vector<ListedSetting>& listedSettings();
// The setting's value control on the listed camera, or null.
const FakeControl* settingControl(const ControlListing& listing, const ListedSetting& setting);
// Whether the control is the value control or the AUTO switch of a setting
// the camera has: the window shows it among the nineteen rows, the others
// below them.
bool servesASetting(const ControlListing& listing, std::uint32_t id);
// What a profile keeps of a control: a number that can be read and written
// and that the camera does not change on its own.
bool keptInProfiles(const ControlListing& listing, const FakeControl& control);
// The control's key in profiles and the window's object names: its id as
// "0x" and eight hex digits, a driver's own control "private." and the name
// v4l2-ctl prints.
std::string controlKey(const ControlListing& listing, std::uint32_t id);

// The listing files (*.txt) in a folder, sorted, and a file's name as a
// test's name ("st-vd56g3.txt": "st_vd56g3").
std::vector<std::string> listingFiles(const std::filesystem::path& folder);
std::string listingTestName(const std::string& file);

ControlListing parseControlListing(const std::string& text);
// The listing in a file; a file that cannot be read is one problem.
ControlListing readControlListing(const std::filesystem::path& file);

// Replaces the camera's controls (and class names) by the listing's.
void applyControlListing(FakeCamera& camera, const ControlListing& listing);

// The listing's text in a form two printings of the same controls share:
// comments and blank lines dropped, runs of blanks made one space, the item
// name some v4l2-ctl versions add after a menu's value and the value some
// print for a button left out, and the flag newer versions name
// "has-min-max" written as older ones print it.
std::string normalisedControlListing(const std::string& text);

// A V4L2 control type as the camera stack names its type
// (DeviceControl::Type; Other for the types it does not list).
DeviceControl::Type deviceControlType(std::uint32_t v4l2Type);

// The name v4l2-ctl derives from a driver's control name ("White Balance,
// Automatic" -> "white_balance_automatic").
std::string v4l2CtlName(const std::string& driverName);

} // namespace tavelo::test
