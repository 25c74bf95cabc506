/*
 * Turns interleaved stereo floats into rows of loudness figures and prints them as a table.
 * measureLoudness() cuts the mix into stretches and ends with a row for the whole; printLoudness()
 * relies on that order, labelling the last row "all". The figures of a row come from measure(),
 * which takes both channels together, and are then put in decibels.
 */
#include "frontend/sound/mix_meter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace frontend {

namespace {

// Zero has no logarithm, so it reads as kSilentDb, as does anything below that floor; 0.5 gives
// about -6 dB.
double toDb(double amplitude) {
    return amplitude > 0.0 ? std::max(20.0 * std::log10(amplitude), kSilentDb) : kSilentDb;
}

// Sum of squares and peak of the frames [begin, end), both channels.
struct Stretch {
    double squares = 0.0;
    double peak = 0.0;
    long clipped = 0;
    std::size_t samples = 0;
};

Stretch measure(const std::vector<float>& stereo, std::size_t beginFrame, std::size_t endFrame) {
    Stretch s;
    // Frame i sits at samples 2i and 2i + 1, so the frame bounds are doubled.
    for (std::size_t i = 2 * beginFrame; i < 2 * endFrame && i < stereo.size(); ++i) {
        const double v = stereo[i];
        s.squares += v * v;
        s.peak = std::max(s.peak, std::abs(v));
        if (std::abs(v) >= 1.0) ++s.clipped;
        ++s.samples;
    }
    return s;
}

double rmsDb(const Stretch& s) {
    return s.samples ? toDb(std::sqrt(s.squares / static_cast<double>(s.samples))) : kSilentDb;
}

LoudnessRow row(const std::vector<float>& stereo, int rate, std::size_t begin, std::size_t end) {
    LoudnessRow r;
    r.from = static_cast<double>(begin) / rate;
    r.to = static_cast<double>(end) / rate;
    const Stretch all = measure(stereo, begin, end);
    r.rmsDb = rmsDb(all);
    r.peakDb = toDb(all.peak);
    r.clipped = all.clipped;
    // Starts at the level of full scale, as min() can only lower it.
    r.quietestSecondDb = 0.0;
    const auto second = static_cast<std::size_t>(rate);
    // The last stretch may be shorter than a second: a row of 2.5 s is measured as 1, 1 and 0.5.
    for (std::size_t at = begin; at < end; at += second)
        r.quietestSecondDb = std::min(r.quietestSecondDb, rmsDb(measure(stereo, at, std::min(at + second, end))));
    if (begin >= end) r.quietestSecondDb = kSilentDb;
    return r;
}

}  // namespace

std::vector<LoudnessRow> measureLoudness(const std::vector<float>& stereo, int sampleRate, double rowSeconds) {
    std::vector<LoudnessRow> rows;
    const std::size_t frames = stereo.size() / 2;
    // Rows last at least a second, which at a positive rate also keeps step above 0, without which
    // the loop would never advance.
    const auto step = static_cast<std::size_t>(std::max(rowSeconds, 1.0) * sampleRate);
    for (std::size_t at = 0; at < frames; at += step)
        rows.push_back(row(stereo, sampleRate, at, std::min(at + step, frames)));
    // Added even for an empty mix, which then gives this one silent row.
    rows.push_back(row(stereo, sampleRate, 0, frames));
    return rows;
}

void printLoudness(std::ostream& out, const std::vector<LoudnessRow>& rows) {
    char line[160];
    std::snprintf(line, sizeof line, "%-15s %9s %15s %9s %8s\n", "seconds", "rms_dBFS", "quietest_1s_dB", "peak_dBFS",
                  "clipped");
    out << line;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const LoudnessRow& r = rows[i];
        char span[32];
        if (i + 1 == rows.size())
            std::snprintf(span, sizeof span, "all");
        else
            std::snprintf(span, sizeof span, "%.0f-%.0f", r.from, r.to);
        std::snprintf(line, sizeof line, "%-15s %9.1f %15.1f %9.1f %8ld\n", span, r.rmsDb, r.quietestSecondDb, r.peakDb,
                      r.clipped);
        out << line;
    }
}

}  // namespace frontend
