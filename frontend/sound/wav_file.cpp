/*
 * Writes a mono or interleaved 16-bit recording as a RIFF WAVE file: a fixed 44-byte header, then
 * the samples, with each number going through put16 or put32 for its byte order.
 */
#include "frontend/sound/wav_file.h"

#include <fstream>

namespace frontend {

namespace {
// Shifting out the lowest byte first gives the little-endian order RIFF needs on any machine:
// 44100 (0xAC44) goes out as 44 AC 00 00.
void put32(std::ofstream& out, uint32_t v) {
    const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                       static_cast<char>(v >> 24)};
    out.write(b, 4);
}
void put16(std::ofstream& out, uint16_t v) {
    const char b[2] = {static_cast<char>(v), static_cast<char>(v >> 8)};
    out.write(b, 2);
}
}  // namespace

bool writeWav(const std::string& path, const std::vector<int16_t>& samples, int sampleRate, int channels) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // Counts what follows this field: 4 for "WAVE", 24 for the format chunk, 8 for the data
    // header, then the samples.
    put32(out, 36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, static_cast<uint16_t>(channels));
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * 2 * static_cast<uint32_t>(channels));
    put16(out, static_cast<uint16_t>(2 * channels));
    put16(out, 16);
    out.write("data", 4);
    put32(out, bytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    return static_cast<bool>(out);
}

}  // namespace frontend
