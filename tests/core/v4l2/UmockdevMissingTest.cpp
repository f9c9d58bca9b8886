// Built where umockdev's development files are missing.

#include <gtest/gtest.h>

TEST(UmockdevCamera, NeedsUmockdev) {
    GTEST_SKIP()
        << "umockdev development files (Debian packages umockdev, libumockdev-dev) were not found when "
           "building, so the V4L2 integration test through open()/ioctl() is not built; run tools/deps.sh test";
}
