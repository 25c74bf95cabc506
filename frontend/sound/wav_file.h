#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace frontend {

// Writes 16-bit PCM as a RIFF WAVE file, `channels` interleaved (1 mono, 2 left and right);
// false when the file cannot be written.
bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate, int channels = 1);

}  // namespace frontend
