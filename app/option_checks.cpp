/*
 * Builds a validator for number options whose error message and help text share one wording of the
 * allowed range.
 */
#include "app/option_checks.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace valdora {

namespace {

std::string shown(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

CLI::Validator finiteNumber(double min, double max, bool minExclusive) {
    const std::string range =
        (minExclusive ? "above " + shown(min) + " up to " : "from " + shown(min) + " to ") + shown(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // strtod reads what CLI11's conversion reads, "nan", "inf" and "1e300" included.
            char* end = nullptr;
            // strtod stops at the first character it cannot use, so for "5s" end points at the "s"
            // and the text is refused as not wholly a number.
            const double v = std::strtod(text.c_str(), &end);
            const bool whole = !text.empty() && end == text.c_str() + text.size();
            const bool inRange = whole && std::isfinite(v) && (minExclusive ? v > min : v >= min) && v <= max;
            if (!inRange) return "expected a number " + range + ", got " + text;
            return {};
        },
        "NUMBER " + range);
}

}  // namespace valdora
