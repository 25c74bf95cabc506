#include "menus/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace valdora {

namespace {
std::string nonFinite(float value) {
    return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
}
}  // namespace

std::string formatTwoDigits(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    const double rounded = std::round(static_cast<double>(value));  // halves away from zero
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02.0f", std::abs(rounded));
    std::string digits(buf);
    return (rounded < 0 ? "-" : "") + digits;
}

std::string formatPlainNumber(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (value == 0.0f) return "0";  // a tally that went through -0 still shows a plain 0
    const float magnitude = std::abs(value);
    const auto format = (magnitude >= 1e-5f && magnitude < 1e15f) ? std::chars_format::fixed
                                                                     : std::chars_format::scientific;
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, format);
    return std::string(buf, result.ptr);
}

}  // namespace valdora
