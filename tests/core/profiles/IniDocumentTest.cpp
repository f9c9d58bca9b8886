#include "profiles/IniDocument.h"

#include <gtest/gtest.h>

namespace tavelo {
namespace {

TEST(IniDocument, NewFileGetsSectionAndKeysWithCrlf) {
    IniDocument doc;
    doc.writeString("Camera Settings", "Camera Name", "HD_Cam__Pro");
    doc.writeInteger("Camera Settings", "Exposure", -6);
    EXPECT_EQ(doc.serialize(), "[Camera Settings]\r\nCamera Name=HD_Cam__Pro\r\nExposure=-6\r\n");
    EXPECT_EQ(doc.readInteger("camera settings", "EXPOSURE", 0), -6);
}

} // namespace
} // namespace tavelo
