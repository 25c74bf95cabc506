#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Writes mono 16-bit PCM as a RIFF WAVE file; false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

}  // namespace frontend
