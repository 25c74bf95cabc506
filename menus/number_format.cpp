#include "menus/number_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace valdora {

namespace {
std::string nonFinite(float value) { return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity"); }
}  // namespace

std::string formatTwoDigits(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    const double rounded = std::round(static_cast<double>(value));  // halves away from zero
    const double magnitude = std::abs(rounded);
    char buf[64];
    char* end;
    if (magnitude < 1e18) {
        // The rescue clock shows this every step: whole numbers go through integer digits, which
        // read exactly as printf's "%02.0f" would print them.
        end = std::to_chars(buf, buf + sizeof buf, static_cast<uint64_t>(magnitude)).ptr;
    } else {
        end = buf + std::snprintf(buf, sizeof buf, "%.0f", magnitude);
    }
    std::string out;
    out.reserve(static_cast<std::size_t>(end - buf) + 2);
    if (rounded < 0) out += '-';
    if (end - buf < 2) out += '0';
    out.append(buf, end);
    return out;
}

std::string formatPlainNumber(float value) {
    if (!std::isfinite(value)) return nonFinite(value);
    if (value == 0.0f) return "0";  // a tally that went through -0 still shows a plain 0
    const float magnitude = std::abs(value);
    const auto format =
        (magnitude >= 1e-5f && magnitude < 1e15f) ? std::chars_format::fixed : std::chars_format::scientific;
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value, format);
    return std::string(buf, result.ptr);
}

}  // namespace valdora
