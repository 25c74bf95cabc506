#pragma once
#include <ostream>
#include <string>

namespace frontend {

// Writes every clip of an asset catalogue, as the game synthesises it, into `outDir` as
// "<clip>.wav", with one line of measurements per clip on `out`. What is wrong with an
// entry is named on `err` (file, clip, key). Returns 0 when every entry was sound, 3 when
// some were not (their clips are still written, from the family's defaults), 1 when a file
// could not be written.
int writeCatalogueSounds(const std::string& assetsPath, const std::string& outDir, std::ostream& out,
                         std::ostream& err);

}  // namespace frontend
