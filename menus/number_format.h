#pragma once
#include <string>

namespace valdora {

// "{0:00}": the nearest whole number, halves away from zero, at least two digits
// (7.6 -> "08", -3 -> "-03", 123.5 -> "124").
std::string formatTwoDigits(float value);

// The plain form of a count or tally: the shortest text that reads back as the same float,
// so whole numbers are digits only (7, not 07 or 7.0) and fractions keep only the digits
// they need (95.3 -> "95.3"). Very large or very small magnitudes switch to an exponent
// ("1e+20") rather than printing a wall of zeros.
std::string formatPlainNumber(float value);

}  // namespace valdora
