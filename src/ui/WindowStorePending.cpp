// Settings storage for the window until the settings module is in place:
// defaults on reading, nothing written.

#include "ui/WindowStore.h"

namespace tavelo::windowstore {

// The lambda builds the keys on the first call; the language makes this initialisation
// thread-safe, and the returned reference stays valid for the rest of the program.
const std::array<std::string, PropertyCount>& lockKeys() {
    static const std::array<std::string, PropertyCount> keys = [] {
        std::array<std::string, PropertyCount> k;
        k[0] = "LowLightCompensation_Lock";
        k[1] = "Frequency_Lock";
        // Slots 0 and 1 are taken, so property no goes to slot no + 1: property 1 to k[2],
        // property 17 to k[18], which fills the nineteen slots.
        for (PropNo no = FirstProperty; no <= LastOrdinaryProperty; ++no)
            k[static_cast<std::size_t>(no + 1)] = std::string(catalogueEntry(no)->name) + "_Lock";
        return k;
    }();
    return keys;
}

std::array<std::int32_t, PropertyCount> readLocks(const std::string&) { return {}; }
void writeLocks(const std::string&, const std::array<std::int32_t, PropertyCount>&) {}

std::array<std::int32_t, LastOrdinaryProperty> readSortOrder(const std::string&) {
    std::array<std::int32_t, LastOrdinaryProperty> order;
    // An array declared without braces holds undefined numbers, so fill() has to run before the
    // return.
    order.fill(NoSortOrder);
    return order;
}
void writeSortOrder(const std::string&, const std::array<std::int32_t, LastOrdinaryProperty>&) {}

std::string readAutoLoad(const std::string&) { return {}; }

Options readOptions() { return {}; }
void writeOptions(const Options&, const std::string&) {}

} // namespace tavelo::windowstore
