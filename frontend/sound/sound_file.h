#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace frontend {

// A sound file as the player plays it: one channel of 16-bit samples (positional sound needs
// one; more channels are mixed down) at the file's own rate.
struct FileSound {
    std::vector<int16_t> samples;
    int sampleRate = 0;
};

// Decodes an Ogg Vorbis file (ending ".ogg", in any case) or a WAV file (any other ending);
// nothing when the file cannot be read or is neither.
std::optional<FileSound> readSoundFile(const std::string& path);

}  // namespace frontend
