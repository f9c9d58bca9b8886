#pragma once

// The nineteen camera properties: numbers, names, short codes and where each
// lives on the camera's property interfaces.

#include "camera/CameraStack.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavelo {

using PropNo = std::int32_t;
using CamIndex = std::int32_t;

inline constexpr PropNo FirstProperty = 1;
inline constexpr PropNo LastOrdinaryProperty = 17; // 1..17: ordinary, alphabetical
inline constexpr PropNo FrequencyProperty = 18;
inline constexpr PropNo LowLightProperty = 19;
inline constexpr PropNo LastProperty = 19;
inline constexpr int PropertyCount = 19;

// Property numbers by name, for readable code.
namespace prop {
inline constexpr PropNo BacklightCompensation = 1, Brightness = 2, ColorEnable = 3, Contrast = 4, Exposure = 5,
                        Focus = 6, Gain = 7, Gamma = 8, Hue = 9, Iris = 10, Pan = 11, Roll = 12, Saturation = 13,
                        Sharpness = 14, Tilt = 15, WhiteBalance = 16, Zoom = 17, Frequency = 18,
                        LowLightCompensation = 19;
} // namespace prop

// One value per property, indexed by the property number: a[1] is property 1.
// Last is the highest number held (19, or 17 for the ordinary properties).
// Iteration runs in property-number order.
template <typename T, PropNo Last = LastProperty> struct PropertyArray {
    std::array<T, static_cast<std::size_t>(Last)> items{};

    constexpr T& operator[](PropNo no) { return items[indexOf(no)]; }
    constexpr const T& operator[](PropNo no) const { return items[indexOf(no)]; }
    // A 0-based position is not a property number.
    T& operator[](std::size_t) = delete;
    const T& operator[](std::size_t) const = delete;

    static constexpr std::size_t size() { return static_cast<std::size_t>(Last); }
    constexpr void fill(const T& value) { items.fill(value); }
    constexpr auto begin() { return items.begin(); }
    constexpr auto end() { return items.end(); }
    constexpr auto begin() const { return items.begin(); }
    constexpr auto end() const { return items.end(); }
    bool operator==(const PropertyArray&) const = default;

private:
    static constexpr std::size_t indexOf(PropNo no) { return static_cast<std::size_t>(no - FirstProperty); }
};

struct CatalogueEntry {
    PropNo number;
    std::string_view name;  // key in files, stem of control names
    std::string_view alias; // two-letter code
    PropertyInterface interface;
    std::int32_t propertyId; // id on that interface
};

const PropertyArray<CatalogueEntry>& catalogue();

constexpr bool isProperty(PropNo no) {
    return no >= FirstProperty && no <= LastProperty;
}
constexpr bool isOrdinaryProperty(PropNo no) {
    return no >= FirstProperty && no <= LastOrdinaryProperty;
}

// The entry of 1..19; nullptr for any other number.
const CatalogueEntry* catalogueEntry(PropNo no);
// By exact (case-sensitive) name; nullptr when unknown.
const CatalogueEntry* catalogueEntry(std::string_view name);

// The window's property table: one record per property, filled anew at each
// start with exactly the catalogue's content.
struct PropertyTableEntry {
    std::string name;
    std::string alias;
    std::int32_t number = 0;
    std::string minText;  // kept for the record layout; never filled
    std::string maxText;  // never filled
    std::string stepText; // never filled
    bool supported = false;
};
using PropertyTable = PropertyArray<PropertyTableEntry>;

PropertyTable buildPropertyTable();

} // namespace tavelo
