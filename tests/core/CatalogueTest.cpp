/*
 * Checks the fixed table of camera properties, which is indexed by property number from 1 on, and
 * the blank per-camera table built from it.
 */
#include "camera/Catalogue.h"

#include <gtest/gtest.h>

using namespace tavelo;

TEST(Catalogue, OrdinaryPropertiesAreAlphabeticalAndNumberedByPosition) {
    const auto& table = catalogue();
    for (PropNo no = 1; no <= LastProperty; ++no)
        EXPECT_EQ(table[no].number, no);
    // Strictly ascending names also rule out duplicates among the ordinary properties.
    for (PropNo no = 2; no <= LastOrdinaryProperty; ++no)
        EXPECT_LT(catalogueEntry(no - 1)->name, catalogueEntry(no)->name);
    EXPECT_EQ(catalogueEntry(18)->name, "Frequency");
    EXPECT_EQ(catalogueEntry(18)->propertyId, 13);
    EXPECT_EQ(catalogueEntry(19)->name, "LowLightCompensation");
    EXPECT_EQ(catalogueEntry(19)->interface, PropertyInterface::CameraControl);
    EXPECT_EQ(catalogueEntry(19)->propertyId, 19);
    // Numbers start at 1, so 0 has no entry, just like 20 past the end; callers get a null pointer
    // and must check for it.
    EXPECT_EQ(catalogueEntry(0), nullptr);
    EXPECT_EQ(catalogueEntry(20), nullptr);
    EXPECT_EQ(catalogueEntry("brightness"), nullptr) << "names match case-sensitively";
    EXPECT_EQ(catalogueEntry("WhiteBalance")->alias, "wb");
}

// The fields that depend on a camera, such as the range texts and the support flag, start out
// empty or false.
TEST(Catalogue, PropertyTableCarriesNamesCodesAndNumbersOnly) {
    const auto table = buildPropertyTable();
    EXPECT_EQ(table[prop::Exposure].name, "Exposure");
    EXPECT_EQ(table[prop::Exposure].alias, "ex");
    EXPECT_EQ(table[prop::Exposure].number, 5);
    EXPECT_TRUE(table[prop::Exposure].minText.empty());
    EXPECT_FALSE(table[prop::Exposure].supported);
}
