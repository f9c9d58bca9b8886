/*
 * Builds the text that stands in for a missing camera name and the labels that tell equal names
 * apart.
 */
#include "camera/CameraNames.h"

#include <map>

namespace tavelo {

namespace {
std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    // Blank text must leave here, since substr throws when it starts at npos.
    if (begin == std::string::npos)
        return {};
    return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}
} // namespace

std::string nameForNamelessCamera(const CaptureDeviceInfo& device) {
    const std::string description = trimmed(device.description);
    return description.empty() ? std::string("Unnamed camera") : description;
}

std::vector<std::string> cameraListLabels(const std::vector<std::string>& names) {
    std::vector<std::string> labels;
    labels.reserve(names.size());
    std::map<std::string, int> seen;
    for (const std::string& name : names) {
        // A new name starts at 0, so A, B, A counts 1, 1, 2 and gives "A", "B", "A (2)".
        const int count = ++seen[name];
        labels.push_back(count == 1 ? name : name + " (" + std::to_string(count) + ")");
    }
    return labels;
}

} // namespace tavelo
