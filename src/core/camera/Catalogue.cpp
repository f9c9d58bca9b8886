/*
 * Holds the fixed table that ties each property number to its name, alias, interface and driver
 * id, and answers lookups by number or exact name. buildPropertyTable copies it into fresh records
 * that own their strings.
 */
#include "camera/Catalogue.h"

namespace tavelo {

namespace {
constexpr auto VPA = PropertyInterface::VideoProcAmp;
constexpr auto CC = PropertyInterface::CameraControl;

// Row order matters: lookup by number goes by position, so number n must stand in row n. Exposure,
// number 5, is items[4].
constexpr PropertyArray<CatalogueEntry> kCatalogue{{{
    {1, "BacklightCompensation", "bc", VPA, 8},
    {2, "Brightness", "bn", VPA, 0},
    {3, "ColorEnable", "ce", VPA, 6},
    {4, "Contrast", "ct", VPA, 1},
    {5, "Exposure", "ex", CC, 4},
    {6, "Focus", "fo", CC, 6},
    {7, "Gain", "gn", VPA, 9},
    {8, "Gamma", "gm", VPA, 5},
    {9, "Hue", "hu", VPA, 2},
    {10, "Iris", "ir", CC, 5},
    {11, "Pan", "pa", CC, 0},
    {12, "Roll", "ro", CC, 2},
    {13, "Saturation", "sa", VPA, 3},
    {14, "Sharpness", "sh", VPA, 4},
    {15, "Tilt", "ti", CC, 1},
    {16, "WhiteBalance", "wb", VPA, 7},
    {17, "Zoom", "zo", CC, 3},
    {18, "Frequency", "fr", VPA, 13},           // power-line frequency
    {19, "LowLightCompensation", "ll", CC, 19}, // auto exposure priority
}}};
} // namespace

const PropertyArray<CatalogueEntry>& catalogue() {
    return kCatalogue;
}

const CatalogueEntry* catalogueEntry(PropNo no) {
    // The test guards the index, which is not checked itself: number 0 would wrap to a huge
    // position.
    return isProperty(no) ? &kCatalogue[no] : nullptr;
}

const CatalogueEntry* catalogueEntry(std::string_view name) {
    for (const auto& entry : kCatalogue)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

PropertyTable buildPropertyTable() {
    PropertyTable table;
    for (const auto& entry : kCatalogue) {
        table[entry.number].name = std::string(entry.name);
        table[entry.number].alias = std::string(entry.alias);
        table[entry.number].number = entry.number;
    }
    return table;
}

} // namespace tavelo
