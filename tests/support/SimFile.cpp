/*
 * Holds a camera document in memory beside its file on disk. The references handed out change
 * memory only; save() writes the whole document out, and load() replaces memory with what the file
 * holds. A test that wants to keep values written by another program therefore has to load before
 * it edits and saves. The counters are read anew from their own file at each question.
 */
#include "SimFile.h"

#include "profiles/FileLock.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace tavelo::test {

// A path in TAVELO_DEMO_CAMERAS wins over the file in the source tree.
std::filesystem::path SimFile::demoFile() {
    if (const char* env = std::getenv("TAVELO_DEMO_CAMERAS"))
        return env;
    return std::filesystem::path(TAVELO_SOURCE_DIR) / "data" / "demo-cameras.json";
}

nlohmann::ordered_json SimFile::awkwardCameras() {
    const auto demo = nlohmann::ordered_json::parse(readFile(demoFile()));
    nlohmann::ordered_json webcam;
    for (const auto& camera : demo["cameras"])
        if (camera.value("name", "") == "Tavelo Demo Webcam")
            webcam = camera;
    struct Camera {
        const char* name;
        const char* description;
        const char* port;
    };
    const Camera cameras[] = {
        {"Twin Cam", "Twin Cam", "1-1"},           {"Twin Cam", "Twin Cam", "1-2"},
        {"", "USB2.0 HD UVC WebCam", "1-3"},       {"Камера ноутбука", "Integrated camera", "1-4"},
        {"Κάμερα γραφείου", "Desk camera", "1-5"}, {"摄像头", "USB camera", "1-6"},
        {"Caméra Zürich", "Café camera", "1-7"},
    };
    nlohmann::ordered_json doc;
    doc["cameras"] = nlohmann::ordered_json::array();
    for (const auto& c : cameras) {
        auto camera = webcam;
        camera["name"] = c.name;
        camera["description"] = c.description;
        // The two "Twin Cam" entries differ in nothing but this path: usb-0000:00:14.0-1-1 and
        // usb-0000:00:14.0-1-2.
        camera["path"] = std::string("usb-0000:00:14.0-") + c.port;
        doc["cameras"].push_back(camera);
    }
    return doc;
}

SimFile::SimFile() : SimFile(nlohmann::ordered_json::parse(readFile(demoFile()))) {}

// m_dir is declared before the paths, so the folder exists when they are built from it. Saving at
// once puts the file in place before a test activates it.
SimFile::SimFile(nlohmann::ordered_json doc)
    : m_path(m_dir / "cameras.json"), m_statsPath(m_dir / "stats.json"), m_doc(std::move(doc)) {
    save();
}

// Gives the first camera of that name, so the second of two twins has to be reached by its index
// in doc(). The reference points into m_doc and is no longer valid after load().
nlohmann::ordered_json& SimFile::camera(const std::string& name) {
    for (auto& camera : m_doc["cameras"])
        if (camera.value("name", "") == name)
            return camera;
    throw std::runtime_error("no simulated camera " + name);
}

// A missing property is created as null by the [] operator, so a test can add a control by
// assigning to the result.
nlohmann::ordered_json& SimFile::property(const std::string& cameraName, const std::string& property) {
    return camera(cameraName)["properties"][property];
}

void SimFile::save() {
    // The lock the simulated cameras take for their read-modify-write.
    const FileLock lock(m_path);
    // The new text is written beside the target, so the rename stays within one file system and a
    // reader finds either the old file or the new one, not half of one.
    const auto temp = m_dir / "cameras.json.new";
    writeFile(temp, m_doc.dump(2));
    std::filesystem::rename(temp, m_path);
}

void SimFile::load() {
    m_doc = nlohmann::ordered_json::parse(readFile(m_path));
}

void SimFile::activate(bool withStats) const {
    ::setenv("TAVELO_SIM_CAMERAS", m_path.c_str(), 1);
    if (withStats)
        ::setenv("TAVELO_SIM_STATS", m_statsPath.c_str(), 1);
    else
        ::unsetenv("TAVELO_SIM_STATS");
}

nlohmann::ordered_json SimFile::stats() const {
    if (!std::filesystem::exists(m_statsPath))
        return nlohmann::ordered_json::object();
    return nlohmann::ordered_json::parse(readFile(m_statsPath));
}

// An empty camera name asks for the overall enumerate count, and kind is then ignored. A camera or
// kind not yet in the stats counts as 0.
long SimFile::count(const std::string& cameraName, const std::string& kind) const {
    auto all = stats();
    if (cameraName.empty())
        return all.value("enumerate", 0L);
    if (!all.contains("cameras") || !all["cameras"].contains(cameraName))
        return 0;
    return all["cameras"][cameraName].value(kind, 0L);
}

} // namespace tavelo::test
