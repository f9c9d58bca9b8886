// The main of a GoogleTest program that ctest runs as one test (not one
// ctest entry per case): when every case that ran was skipped and none
// failed, the exit code is 77, which ctest reports as a skip
// (SKIP_RETURN_CODE 77). A program with some cases passed exits as usual and
// lists its skipped cases in its output.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    constexpr int kSkipped = 77;
    if (result == 0 && run.test_to_run_count() > 0 && run.skipped_test_count() == run.test_to_run_count())
        return kSkipped;
    return result;
}
