// tavelo-list: what the cameras of this machine offer, as JSON on standard
// output. Exit 0, or 1 with a message on standard error when something
// outside a camera fails.

#include "camera/CameraControl.h"
#include "system/ProgramArgs.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <iostream>

using namespace tavelo;
using nlohmann::ordered_json;

namespace {

ordered_json describeProperty(CameraControl& facade, CamIndex cam, const CatalogueEntry& entry) {
    ordered_json p;
    p["number"] = entry.number;
    p["name"] = std::string(entry.name);
    try {
        const bool supported = facade.IsPropertySupported(cam, entry.number);
        p["supported"] = supported;
        if (!supported)
            return p;
    } catch (const std::exception& e) {
        p["error"] = e.what();
        return p;
    }
    try {
        if (isOrdinaryProperty(entry.number)) {
            const auto reading = facade.ReadProperty(cam, entry.number);
            p["value"] = reading->value;
            const auto range = facade.GetPropertyRange(cam, entry.number);
            p["min"] = range->Min;
            p["max"] = range->Max;
            p["step"] = range->Delta;
            p["autoCapable"] = range->Auto && range->Manual;
            p["auto"] = reading->inAuto();
        } else {
            p["value"] = facade.GetPropertyValue(cam, entry.number);
        }
    } catch (const std::exception& e) {
        p["error"] = e.what();
    }
    return p;
}

} // namespace

int main(int argc, char* argv[]) {
    setProgramArgs(argc, argv);
    try {
        auto& facade = cameraControl();
        facade.InitCameraList();
        ordered_json cameras = ordered_json::array();
        for (CamIndex cam = 0; cam < facade.GetCameraCount(); ++cam) {
            ordered_json c;
            c["index"] = cam;
            c["name"] = facade.GetCameraIdentity(cam, 1);
            c["path"] = facade.GetCameraIdentity(cam, 2);
            c["description"] = facade.GetCameraIdentity(cam, 3);
            if (cam < static_cast<CamIndex>(facade.cameraList().size()) &&
                !facade.cameraList()[static_cast<std::size_t>(cam)].Problem.empty())
                c["problem"] = facade.cameraList()[static_cast<std::size_t>(cam)].Problem;
            c["configurable"] = facade.IsCameraConfigurable(cam, "tavelo-list", false);
            ordered_json properties = ordered_json::array();
            for (const auto& entry : catalogue())
                properties.push_back(describeProperty(facade, cam, entry));
            c["properties"] = std::move(properties);
            cameras.push_back(std::move(c));
        }
        ordered_json out;
        out["cameras"] = std::move(cameras);
        std::cout << out.dump(2) << '\n';
        facade.FreeCameraComponent();
        return std::cout.good() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tavelo-list: %s\n", e.what());
        return 1;
    }
}
