#pragma once
// Checks for command-line values, shared by every subcommand so that the same kind of value
// is refused the same way wherever it is given.
#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

namespace valdora {

// A number that must be finite and within [min, max]; with `minExclusive`, above min.
// CLI11's own Range and PositiveNumber let NaN through (every comparison with it is false),
// which made `--seconds nan` run forever.
CLI::Validator finiteNumber(double min, double max, bool minExclusive = false);

// A whole number within [min, max], written as plain digits: CLI11 would read "-1" as the
// largest unsigned number, a value past 64 bits as the largest one, and "" as 0.
CLI::Validator wholeNumber(uint64_t min, uint64_t max);

// A path that, where it exists, is a regular file or a folder (whose reader names it as
// such): a device, pipe or socket would be read without end, or wait for a writer forever.
CLI::Validator noDeviceOrPipe();

// The longest run `--seconds` may ask for: far beyond any game (11 days of the runner's
// clock), and small enough that seconds times frames per second is a frame count.
constexpr double kMaxRunSeconds = 1e6;
constexpr double kMaxFps = 1000.0;
// The most frames `play --frames` may ask for: more than 19 days at 60 frames a second.
constexpr uint64_t kMaxFrames = 100'000'000;

}  // namespace valdora
