#pragma once

#include "TempDir.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace tavelo::test {

// A simulated-camera file in a temporary folder that a test edits as
// "another program" would: load, change, save (atomically).
class SimFile {
public:
    // Starts from the shipped demo file, or from the given document.
    SimFile();
    explicit SimFile(nlohmann::ordered_json doc);

    const std::filesystem::path& path() const { return m_path; }
    const std::filesystem::path& statsPath() const { return m_statsPath; }
    const TempDir& dir() const { return m_dir; }

    nlohmann::ordered_json& doc() { return m_doc; }
    nlohmann::ordered_json& camera(const std::string& name);
    nlohmann::ordered_json& property(const std::string& cameraName, const std::string& property);

    void save();
    void load(); // what the stack wrote back

    // Sets TAVELO_SIM_CAMERAS (and TAVELO_SIM_STATS) for this process.
    void activate(bool withStats = true) const;
    // The stats file's content (empty object when absent).
    nlohmann::ordered_json stats() const;
    long count(const std::string& cameraName, const std::string& kind) const;

    static std::filesystem::path demoFile();
    // Cameras a user may meet that the demo file lacks, each a copy of the
    // demo webcam (Brightness and more) under another name: two "Twin Cam"
    // on two USB ports, one without a name (its description "USB2.0 HD UVC
    // WebCam"), and names in Cyrillic, Greek, Chinese and with accents.
    static nlohmann::ordered_json awkwardCameras();

private:
    TempDir m_dir;
    std::filesystem::path m_path;
    std::filesystem::path m_statsPath;
    nlohmann::ordered_json m_doc;
};

} // namespace tavelo::test
