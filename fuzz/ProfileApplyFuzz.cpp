// Fuzzes a whole profile apply from file bytes: the INI reader, the profile
// reader and both ways of applying (the window load with and without the slow
// move, and the command-line file) against the simulated cameras. The first
// input byte picks a fault to inject (a setting refusing its get, set or
// range call), the rest is the profile file. Besides crashes, hangs and
// sanitizer reports it checks that a camera that stays plugged in never ends
// a load, and that a refused setting is the injected one or a value outside
// the camera's range.

#include "camera/CameraControl.h"
#include "camera/CameraErrors.h"
#include "camera/Catalogue.h"
#include "camera/sim/SimCameraStack.h"
#include "profiles/DataFolder.h"
#include "profiles/ProfileEngine.h"
#include "profiles/ProfileFile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

using namespace tavelo;

namespace {

void check(bool ok, const char* what) {
    if (ok)
        return;
    std::fprintf(stderr, "profile_apply_fuzz: broken promise: %s\n", what);
    std::abort();
}

struct Workspace {
    std::filesystem::path folder;
    nlohmann::ordered_json cameras;
    std::string cameraName;
    std::string cameraPath;
};

Workspace& workspace() {
    static Workspace w = [] {
        Workspace ws;
        ws.folder = std::filesystem::temp_directory_path() / ("tavelo-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(ws.folder);
        std::ifstream in(TAVELO_DEMO_CAMERAS);
        ws.cameras = nlohmann::ordered_json::parse(in);
        ws.cameraName = ws.cameras["cameras"][0]["name"].get<std::string>();
        ws.cameraPath = ws.cameras["cameras"][0]["path"].get<std::string>();
        return ws;
    }();
    return w;
}

class QuietHost : public ProfileApplyHost {};

void writeBytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    Workspace& ws = workspace();
    // The fault: none, or one setting's get, set or range call failing.
    const std::uint8_t pick = data[0];
    const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    nlohmann::ordered_json cameras = ws.cameras;
    std::string faulty;
    static const char* const kCalls[] = {"get_error", "set_error", "range_error"};
    if (pick % 4 != 0) {
        const PropNo no = static_cast<PropNo>(FirstProperty + (pick / 4) % (LastProperty - FirstProperty + 1));
        faulty = std::string(catalogueEntry(no)->name);
        auto& properties = cameras["cameras"][0]["properties"];
        if (properties.contains(faulty))
            properties[faulty][kCalls[pick % 4 - 1]] = "0x80004005";
    }
    const auto simFile = ws.folder / "cameras.json";
    writeBytes(simFile, cameras.dump());
    const auto profileFile = ws.folder / "fuzz.ccs";
    writeBytes(profileFile, body);

    CameraControl facade([&] { return std::make_unique<SimCameraStack>(simFile.string()); });
    facade.setSleepHook([](std::chrono::milliseconds) {});
    facade.initCameraList();
    if (facade.cameraCount() < 1)
        return 0;
    CameraSupport support{};
    for (PropNo no = FirstProperty; no <= LastProperty; ++no) {
        try {
            support[no] = {no <= LastOrdinaryProperty && facade.isPropertyAutoCapable(0, no),
                           facade.isPropertySupported(0, no)};
        } catch (const std::exception&) {
        }
    }
    QuietHost host;
    const ProfileReader profile(profileFile);
    for (const bool slow : {false, true}) {
        const ProfileApplyResult result = applyProfile(facade, 0, support, profile, {slow, 0}, host);
        check(result.completed, "a camera still plugged in never ends a load");
        for (const auto& setting : result.refused) {
            const auto entry = catalogueEntry(setting);
            const bool outOfRange = entry && isOrdinaryProperty(entry->number);
            check(setting == faulty || outOfRange, "only the injected fault or a value out of range is refused");
        }
    }

    // The command-line file: as given, and with the identity of camera 1.
    // Outside silent mode a camera error is passed on to the window's error
    // display by design: only camera errors may leave.
    try {
        (void)applyProfileFile(facade, profileFile.string(), false, host);
    } catch (const CameraError&) {
    }
    writeBytes(profileFile, "[Camera Settings]\r\nCamera Name=" + cleanName(ws.cameraName) +
                                "\r\nCamera Path=" + ws.cameraPath + "\r\n" + body);
    ProfileFileResult fileResult;
    fileResult.outcome = ProfileFileOutcome::Applied;
    try {
        fileResult = applyProfileFile(facade, profileFile.string(), false, host);
    } catch (const CameraError&) {
    }
    check(fileResult.outcome == ProfileFileOutcome::Applied ||
              fileResult.outcome == ProfileFileOutcome::NoIdentityKeys ||
              fileResult.outcome == ProfileFileOutcome::NoMatchingCamera,
          "a readable file with the camera's identity is applied or names another camera");
    return 0;
}
