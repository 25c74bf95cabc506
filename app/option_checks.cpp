/*
 * Builds the CLI11 validators that subcommands attach to their options. Each captures its limits
 * by value, so it stays valid after the factory has returned, and answers with an empty string to
 * accept a value or with the message to show. The same range wording serves the help text and the
 * error.
 */
#include "app/option_checks.h"

#include <sys/stat.h>

#include <charconv>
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
            const double v = std::strtod(text.c_str(), &end);
            // The number must use up the whole text: `5s` stops at the `s` and is refused.
            const bool whole = !text.empty() && end == text.c_str() + text.size();
            const bool inRange = whole && std::isfinite(v) && (minExclusive ? v > min : v >= min) && v <= max;
            if (!inRange) return "expected a number " + range + ", got " + text;
            return {};
        },
        "NUMBER " + range);
}

CLI::Validator wholeNumber(uint64_t min, uint64_t max) {
    const std::string range = "from " + std::to_string(min) + " to " + std::to_string(max);
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            // A value past 64 bits sets `ec`, while the digits test catches signs, spaces and
            // empty text.
            uint64_t v = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, v);
            const bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
            if (!digits || ec != std::errc() || ptr != end || v < min || v > max)
                return "expected a whole number " + range + ", got " + (text.empty() ? "nothing" : text);
            return {};
        },
        "INTEGER " + range);
}

CLI::Validator noDeviceOrPipe() {
    return CLI::Validator(
        [](std::string& path) -> std::string {
            struct stat st {};
            // A path that stat cannot look up passes here, and a symbolic link is judged by what
            // it points to.
            if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return {};
            const char* kind = S_ISFIFO(st.st_mode) ? "a pipe" : S_ISSOCK(st.st_mode) ? "a socket" : "a device";
            return path + " is " + kind + ", not a regular file";
        },
        "FILE");
}

}  // namespace valdora
