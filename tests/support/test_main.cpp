#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Only failures are printed, so what a sanitizer reports at exit is not buried under the
    // lines of a test that passed. GTEST_BRIEF=0 or --gtest_brief=0 shows every test again.
    if (!std::getenv("GTEST_BRIEF")) GTEST_FLAG_SET(brief, true);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
