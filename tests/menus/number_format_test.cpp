/*
 * Checks two number formatters against one table of values. The two-digit form rounds halves away
 * from zero and pads to two digits, so 12.5 gives "13" and -2.5 gives "-03", while -0.4 rounds to
 * "00" without a sign. The plain form keeps the fraction, as in "5.6".
 */
#include "menus/number_format.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace valdora {
namespace {

struct FormatCase {
    // Held as a float so that both functions get the same single-precision value.
    float value;
    const char* twoDigits;
    const char* plain;
};

// One row per value: what a record screen ("{0:00}") and a tally or count (plain) show.
const FormatCase kCases[] = {
    {0.0f, "00", "0"},
    {-0.0f, "00", "0"},
    {-0.4f, "00", "-0.4"},
    {0.5f, "01", "0.5"},
    {5.6f, "06", "5.6"},
    {7.0f, "07", "7"},
    {9.49f, "09", "9.49"},
    {12.5f, "13", "12.5"},
    {65.4f, "65", "65.4"},
    {95.3f, "95", "95.3"},
    {123.5f, "124", "123.5"},
    {1701.4f, "1701", "1701.4"},
    {16777216.0f, "16777216", "16777216"},
    {-2.5f, "-03", "-2.5"},
    {-3.0f, "-03", "-3"},
    {1e20f, "100000002004087734272", "1e+20"},
    {1e-7f, "00", "1e-07"},
    {std::numeric_limits<float>::infinity(), "Infinity", "Infinity"},
    {-std::numeric_limits<float>::infinity(), "-Infinity", "-Infinity"},
    {std::nanf(""), "NaN", "NaN"},
};

// Both forms are checked per row, and a failure prints the value because the rows have no names.
TEST(NumberFormatTest, TwoDigitAndPlainForms) {
    for (const FormatCase& c : kCases) {
        EXPECT_EQ(formatTwoDigits(c.value), c.twoDigits) << c.value;
        EXPECT_EQ(formatPlainNumber(c.value), c.plain) << c.value;
    }
}

}  // namespace
}  // namespace valdora
