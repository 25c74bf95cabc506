#pragma once
// Checks for command-line values, shared by every subcommand so that the same kind of value
// is refused the same way wherever it is given.
#include <CLI/CLI.hpp>

#include <string>

namespace valdora {

// A number that must be finite and within [min, max]; with `minExclusive`, above min.
// CLI11's own Range and PositiveNumber let NaN through (every comparison with it is false),
// which made `--seconds nan` run forever.
CLI::Validator finiteNumber(double min, double max, bool minExclusive = false);

// The longest run `--seconds` may ask for: far beyond any game (11 days of the runner's
// clock), and small enough that seconds times frames per second is a frame count.
constexpr double kMaxRunSeconds = 1e6;
constexpr double kMaxFps = 1000.0;

}  // namespace valdora
