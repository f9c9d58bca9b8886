// tavelo-list: what the cameras of this machine offer, as JSON on standard
// output. Exit 0, or 1 with a message on standard error when something
// outside a camera fails; "--help" and "--version" print and end.
// "--camera=TEXT" lists one camera; with "--set NAME=VALUE..." it sets its
// settings and other controls instead, with the script's exit codes.

#include "camera/CameraControl.h"
#include "camera/OtherControls.h"
#include "profiles/CommandLine.h"
#include "profiles/SettingCommand.h"
#include "system/PlatformHelp.h"
#include "system/ProgramArgs.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <optional>

using namespace tavelo;
using nlohmann::ordered_json;

namespace {

// read: the property's Get from the camera's batched read; where it did not
// answer plainly, the property is asked on its own, which tells why.
ordered_json describeProperty(CameraControl& facade, CamIndex cam, const CatalogueEntry& entry,
                              const PropertyValue& read) {
    // Builds the JSON entry in stages and returns as soon as one fails, so the keys present tell
    // how far it got: an "error" without "supported" means support could not be determined, and
    // one after "value" means the range could not be read.
    ordered_json p;
    p["number"] = entry.number;
    p["name"] = std::string(entry.name);
    const bool readOk = read.result == hr::Ok;
    const bool readUnsupported = read.result == hr::PropIdUnsupported || read.result == hr::PropSetUnsupported;
    // A successful read proves support and the two unsupported codes disprove it, both without
    // another question to the camera. Any other result leaves it open, so the camera is asked;
    // LowLightCompensation has its own test for that.
    const CameraResult<bool> supported = readOk            ? CameraResult<bool>(true)
                                         : readUnsupported ? CameraResult<bool>(false)
                                         : entry.number == prop::LowLightCompensation
                                             ? facade.hasLowLightCompensation(cam)
                                             : facade.isPropertySupported(cam, entry.number);
    if (supported.failed()) {
        p["error"] = supported.message();
        return p;
    }
    p["supported"] = supported.value();
    if (!supported.value())
        return p;
    if (isOrdinaryProperty(entry.number)) {
        // The batched value and flags are reused when that read succeeded; otherwise the single
        // read gives either the value or the message for "error".
        const CameraResult<PropertyReading> reading =
            readOk ? CameraResult<PropertyReading>(PropertyReading{read.value, read.flags})
                   : facade.readProperty(cam, entry.number);
        if (reading.failed()) {
            p["error"] = reading.message();
            return p;
        }
        p["value"] = reading->value;
        const CameraResult<PropertyRange> range = facade.propertyRange(cam, entry.number);
        if (range.failed()) {
            p["error"] = range.message();
            return p;
        }
        p["min"] = range->min;
        p["max"] = range->max;
        p["step"] = range->step;
        // True only where the property can be switched between both modes; one that is fixed in
        // AUTO gives false here, yet its "auto" can still be true.
        p["autoCapable"] = range->autoCapable && range->manualCapable;
        p["auto"] = reading->inAuto();
    } else if (readOk) {
        // The batched value is converted here: Frequency through frequencyHz, everything else that
        // is not ordinary through lowLightOn. A further property of this kind would need its own
        // case.
        p["value"] = entry.number == prop::Frequency ? CameraControl::frequencyHz(read.value)
                                                     : CameraControl::lowLightOn(read.value);
    } else if (const CameraResult<std::int32_t> value = facade.propertyValue(cam, entry.number); value.driverFailed()) {
        p["error"] = value.message();
    } else {
        // A failure that did not come from the driver is not reported as an error; the value
        // becomes -1.
        p["value"] = value.valueOr(-1);
    }
    return p;
}

// One of the camera's other controls, as the JSON gives it.
ordered_json describeControl(const DeviceControl& control) {
    ordered_json c;
    c["id"] = control.id;
    // Each control carries exactly one of "key" and "setting"; the second names the catalogue
    // property that the control belongs to.
    if (isOtherControl(control))
        c["key"] = controlKey(control);
    else // the value or AUTO switch of one of the nineteen
        c["setting"] = std::string(catalogueEntry(control.catalogueNumber)->name);
    c["name"] = control.name;
    c["type"] = std::string(controlTypeName(control.type));
    if (hasNumericValue(control.type)) {
        c["min"] = control.min;
        c["max"] = control.max;
        c["step"] = control.step;
        c["default"] = control.defaultValue;
        // A write-only control has no value to report, so the key is left out rather than filled
        // with a meaningless number.
        if (!control.writeOnly)
            c["value"] = control.value;
    }
    if (!control.menu.empty()) {
        ordered_json items = ordered_json::array();
        for (const auto& [index, name] : control.menu)
            items.push_back({{"value", index}, {"name", name}});
        c["menu"] = std::move(items);
    }
    c["readOnly"] = control.readOnly;
    c["writeOnly"] = control.writeOnly;
    c["volatile"] = control.volatileValue;
    c["inactive"] = control.inactive;
    if (!control.governedByName.empty())
        c["governedBy"] = control.governedByName;
    c["updatesOthers"] = control.updatesOthers;
    c["driverPrivate"] = control.driverPrivate;
    if (isOtherControl(control))
        c["savedInProfiles"] = isSavedInProfiles(control);
    return c;
}

// The camera's entry of the list.
ordered_json describeCamera(CameraControl& facade, CamIndex cam) {
    ordered_json c;
    c["index"] = cam;
    c["name"] = facade.cameraIdentity(cam, CameraIdentity::FriendlyName);
    c["path"] = facade.cameraIdentity(cam, CameraIdentity::DevicePath);
    c["description"] = facade.cameraIdentity(cam, CameraIdentity::Description);
    // The index is checked against the list before it is used; "problem" appears only when there
    // is a text to show.
    if (cam < static_cast<CamIndex>(facade.cameraList().size()) &&
        !facade.cameraList()[static_cast<std::size_t>(cam)].problem.empty())
        c["problem"] = facade.cameraList()[static_cast<std::size_t>(cam)].problem;
    c["configurable"] = facade.isCameraConfigurable(cam);
    // One batched read of every property's value and mode.
    std::vector<PropNo> numbers;
    for (const auto& entry : catalogue())
        numbers.push_back(entry.number);
    // reads[i] must answer numbers[i], and a property's number must also be its position in the
    // catalogue, because the loop below pairs them by index.
    const std::vector<PropertyValue> reads = facade.readProperties(cam, numbers);
    ordered_json properties = ordered_json::array();
    for (std::size_t i = 0; i < numbers.size(); ++i)
        properties.push_back(describeProperty(facade, cam, catalogue()[numbers[i]], reads[i]));
    c["properties"] = std::move(properties);
    // Every control as the driver describes it, the nineteen's with the
    // setting they serve; none where the camera stack cannot list them.
    ordered_json controls = ordered_json::array();
    // When listing fails the array stays empty, so "controls" is still there for the camera.
    if (const auto listed = facade.listControls(cam); listed.ok())
        for (const DeviceControl& control : *listed)
            controls.push_back(describeControl(control));
    c["controls"] = std::move(controls);
    return c;
}

// What the arguments ask for.
struct Request {
    std::optional<std::string> camera; // --camera=TEXT
    bool set = false;                  // --set
    std::vector<Assignment> pairs;
    std::string problem; // a malformed argument
};

// Reads the arguments from left to right and stops at the first one it cannot place. The caller
// must look at problem before it uses the other fields, since they may be half filled.
Request readRequest(const std::vector<std::string>& args) {
    Request request;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind with position 0 matches only at the start, and 9 is the length of "--camera=":
        // "--camera=HD Webcam" gives "HD Webcam".
        if (arg.rfind("--camera=", 0) == 0) {
            request.camera = arg.substr(9);
        } else if (arg == "--camera" && i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "--camera --set" looks for a
            // camera called "--set".
            request.camera = args[++i];
        } else if (arg == "--set") {
            request.set = true;
        } else if (Assignment pair; request.set && parseAssignment(arg, pair)) {
            // Pairs count only after --set; a NAME=VALUE before it ends as an unexpected argument.
            request.pairs.push_back(std::move(pair));
        } else {
            request.problem = "unexpected argument \"" + arg + "\"";
            return request;
        }
    }
    // These checks need the whole command line, because --camera may come after --set.
    if (request.set && !request.camera)
        request.problem = "--set needs the camera: --camera=NAME, device path or port";
    else if (request.set && request.pairs.empty())
        request.problem = "--set needs at least one NAME=VALUE";
    return request;
}

std::string usage() {
    return R"(Usage: tavelo-list [--camera=CAMERA] [--help | --version]
       tavelo-list --camera=CAMERA --set NAME=VALUE...
Prints what the cameras of this machine offer, as JSON on standard output:
each camera's index, name, device path and description, a "problem" text
where it cannot be used, whether it is "configurable", for every setting
whether it is supported, its value, range, step and AUTO mode, and every
control the driver offers ("controls", each with its type, range, menu items
and flags; those serving one of the settings name it, the others are the
camera's other controls: LED modes, privacy, speeds and the like). It
changes nothing and runs beside a running Tavelo.

With --set it prints nothing and sets the named settings and controls of
one camera instead, without a profile file. Every pair is checked against
the camera first: a name the camera does not have or a value outside its
range is refused with a message, and then nothing is written.

Options:
  --camera=CAMERA       only this camera: its name, its device path, or a
                        part of the path that only it has (its USB port)
  --set NAME=VALUE...   set these: NAME is a setting as profiles name it
                        (Brightness, ExposureAUTO, Frequency,
                        LowLightCompensation, ...) or another control by its
                        name or "key" as listed; VALUE a number (0x for hex)
  --help                print this text and end
  --version             print the version and end

Exit status:
  0   the list was printed, or every value was set
  1   something outside a camera failed (the camera system, standard
      output), or the camera refused some values (the others were set);
      the reason is on standard error
  2   a wrong argument, a name the camera does not have or a value outside
      its range: nothing was set
  4   no camera matches --camera

Environment:
  TAVELO_SIM_CAMERAS    a file of simulated cameras to list instead of the
                        real ones

Files:
  )" + platformHelpTexts().cameraDevices +
           R"(
                        the cameras, opened for reading their settings only

Examples:
  tavelo-list | jq '.cameras[] | {name, configurable}'
                        the name of each camera and whether Tavelo can change
                        its settings
  tavelo-list --camera="HD Webcam" --set Brightness=140 "LED1 Mode=0"
                        set a setting and an LED control of one camera
)";
}

} // namespace

// Version, help and malformed arguments end the program before a CameraControl exists. After that
// a request either sets values and returns the exit code of setCameraValues, or prints the list.
int main(int argc, char* argv[]) {
    setProgramArgs(argc, argv);
    if (firstTwoArgsEqual("--version")) {
        std::printf("%s\n", versionLine("tavelo-list").c_str());
        return 0;
    }
    // Help is looked for in every argument and before readRequest, so it is printed even when
    // another argument is wrong; --version counts only in the first two places.
    for (const std::string& arg : programArgs()) {
        if (arg == "--help" || arg == "-help" || arg == "-h") {
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
    }
    const Request request = readRequest(programArgs());
    if (!request.problem.empty()) {
        std::fprintf(stderr, "tavelo-list: %s (see tavelo-list --help)\n", request.problem.c_str());
        return exitcode::BadRequest;
    }
    try {
        CameraControl facade;
        facade.initCameraList();
        // Empty means all cameras; once set it is the index of the one camera to work on.
        std::optional<CamIndex> only;
        if (request.camera) {
            const CameraChoice choice = chooseCamera(facade, *request.camera);
            if (choice.cam < 0) {
                std::fprintf(stderr, "tavelo-list: %s\n", choice.problem.c_str());
                return exitcode::NoMatchingCamera;
            }
            only = choice.cam;
        }
        if (request.set) {
            // only has a value here, because readRequest refuses --set without a camera and a
            // camera that was not found has already ended the program.
            const SetResult set = setCameraValues(facade, *only, request.pairs);
            for (const std::string& problem : set.problems)
                std::fprintf(stderr, "tavelo-list: camera \"%s\", %s\n",
                             facade.cameraIdentity(*only, CameraIdentity::FriendlyName).c_str(), problem.c_str());
            facade.freeDeviceLayer();
            return set.exitCode;
        }
        // The whole document is built before it is printed, so an exception on the way leaves
        // standard output empty instead of holding half a list.
        ordered_json cameras = ordered_json::array();
        // The index stays that of the full list: with --camera matching the third camera, the
        // single entry has "index" 2.
        for (CamIndex cam = 0; cam < facade.cameraCount(); ++cam)
            if (!only || *only == cam)
                cameras.push_back(describeCamera(facade, cam));
        ordered_json out;
        out["cameras"] = std::move(cameras);
        std::cout << out.dump(2) << '\n' << std::flush;
        facade.freeDeviceLayer();
        // The flush above forces the output out, so a full disk, for example, shows up here while
        // the exit code can still tell of it.
        if (!std::cout.good()) {
            std::fprintf(stderr, "tavelo-list: cannot write to standard output\n");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        // Exceptions from the camera code and from building or dumping the JSON end here; dump
        // throws, for instance, on a string that is not valid UTF-8.
        std::fprintf(stderr, "tavelo-list: %s\n", e.what());
        return 1;
    }
}
