/*
 * Joins a camera and a profile name into one entry text and finds the two names again. The way
 * back is ambiguous once a name contains the separator, so the lookup first compares against the
 * joined texts of the camera list and cuts the text only when none matches.
 */
#include "remote/EntryText.h"

#include "system/SplitList.h"

namespace tavelo {

namespace {
// The program's delimited-list splitter, empty fields dropped.
std::vector<std::string> splitFields(const std::string& text, const std::string& separator) {
    return splitList(text, separator);
}
} // namespace

std::string entryText(std::string_view camera, std::string_view profile) {
    std::string text(camera);
    text += kEntrySeparator;
    text += profile;
    return text;
}

std::optional<EntryName> splitEntryText(std::string_view text) {
    auto fields = splitFields(std::string(text), std::string(kEntrySeparator));
    if (fields.size() < 2)
        return std::nullopt;
    return EntryName{std::move(fields[0]), std::move(fields[1])};
}

std::optional<EntryName> resolveEntryText(std::string_view text, const std::vector<CameraProfiles>& cameras) {
    // Camera "A - B" with profile "C" is found here for "A - B - C"; the cut below would give "A"
    // and "B".
    for (const auto& camera : cameras)
        for (const auto& profile : camera.profiles)
            if (entryText(camera.camera, profile) == text)
                return EntryName{camera.camera, profile};
    return splitEntryText(text);
}

} // namespace tavelo
