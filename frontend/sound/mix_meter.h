#pragma once
#include <iosfwd>
#include <vector>

namespace frontend {

// How loud a stretch of a stereo mix is, for the offline mix's table: the RMS over the
// stretch and the quietest whole second in it (both channels together), the highest peak,
// and how many samples reached full scale. Silence reads kSilentDb rather than -infinity.
struct LoudnessRow {
    double from = 0.0, to = 0.0;  // seconds
    double rmsDb = 0.0;
    double quietestSecondDb = 0.0;
    double peakDb = 0.0;
    long clipped = 0;
};

inline constexpr double kSilentDb = -120.0;

// Rows of `rowSeconds` over interleaved stereo samples, then one row for the whole mix. A
// last stretch shorter than a second counts as a second of its own only in its row's RMS.
std::vector<LoudnessRow> measureLoudness(const std::vector<float>& stereo, int sampleRate, double rowSeconds = 10.0);

void printLoudness(std::ostream& out, const std::vector<LoudnessRow>& rows);

}  // namespace frontend
