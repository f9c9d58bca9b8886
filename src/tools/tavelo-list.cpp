// tavelo-list: what the cameras of this machine offer, as JSON on standard
// output. Exit 0, or 1 with a message on standard error when something
// outside a camera fails; "--help" and "--version" print and end.

#include "camera/CameraControl.h"
#include "profiles/CommandLine.h"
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
    ordered_json p;
    p["number"] = entry.number;
    p["name"] = std::string(entry.name);
    const bool readOk = read.result == hr::Ok;
    const bool readUnsupported = read.result == hr::PropIdUnsupported || read.result == hr::PropSetUnsupported;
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
        p["autoCapable"] = range->autoCapable && range->manualCapable;
        p["auto"] = reading->inAuto();
    } else if (readOk) {
        p["value"] = entry.number == prop::Frequency ? CameraControl::frequencyHz(read.value)
                                                     : CameraControl::lowLightOn(read.value);
    } else if (const CameraResult<std::int32_t> value = facade.propertyValue(cam, entry.number); value.driverFailed()) {
        p["error"] = value.message();
    } else {
        p["value"] = value.valueOr(-1);
    }
    return p;
}

std::string usage() {
    return R"(Usage: tavelo-list [--help | --version]
Prints what the cameras of this machine offer, as JSON on standard output:
each camera's index, name, device path and description, a "problem" text
where it cannot be used, whether it is "configurable", and for every setting
whether it is supported, its value, range, step and AUTO mode. It changes
nothing and runs beside a running Tavelo.

Options:
  --help                print this text and end
  --version             print the version and end

Exit status:
  0   the list was printed
  1   something outside a camera failed (the camera system, standard output);
      the reason is on standard error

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
)";
}

} // namespace

int main(int argc, char* argv[]) {
    setProgramArgs(argc, argv);
    if (firstTwoArgsEqual("--version")) {
        std::printf("%s\n", versionLine("tavelo-list").c_str());
        return 0;
    }
    for (const std::string& arg : programArgs()) {
        if (arg == "--help" || arg == "-help" || arg == "-h") {
            std::fputs(usage().c_str(), stdout);
            return 0;
        }
    }
    try {
        CameraControl facade;
        facade.initCameraList();
        ordered_json cameras = ordered_json::array();
        for (CamIndex cam = 0; cam < facade.cameraCount(); ++cam) {
            ordered_json c;
            c["index"] = cam;
            c["name"] = facade.cameraIdentity(cam, CameraIdentity::FriendlyName);
            c["path"] = facade.cameraIdentity(cam, CameraIdentity::DevicePath);
            c["description"] = facade.cameraIdentity(cam, CameraIdentity::Description);
            if (cam < static_cast<CamIndex>(facade.cameraList().size()) &&
                !facade.cameraList()[static_cast<std::size_t>(cam)].problem.empty())
                c["problem"] = facade.cameraList()[static_cast<std::size_t>(cam)].problem;
            c["configurable"] = facade.isCameraConfigurable(cam);
            // One batched read of every property's value and mode.
            std::vector<PropNo> numbers;
            for (const auto& entry : catalogue())
                numbers.push_back(entry.number);
            const std::vector<PropertyValue> reads = facade.readProperties(cam, numbers);
            ordered_json properties = ordered_json::array();
            for (std::size_t i = 0; i < numbers.size(); ++i)
                properties.push_back(describeProperty(facade, cam, catalogue()[numbers[i]], reads[i]));
            c["properties"] = std::move(properties);
            cameras.push_back(std::move(c));
        }
        ordered_json out;
        out["cameras"] = std::move(cameras);
        std::cout << out.dump(2) << '\n' << std::flush;
        facade.freeDeviceLayer();
        if (!std::cout.good()) {
            std::fprintf(stderr, "tavelo-list: cannot write to standard output\n");
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavelo-list: %s\n", e.what());
        return 1;
    }
}
