/*
 * Decodes a sound file to mono 16-bit samples, through SDL for WAV and stb_vorbis for Ogg Vorbis.
 * The lower-cased ending alone picks the decoder, and either one reports failure as an empty
 * optional. The libraries allocate the decoded data, so each path past a successful decode has to
 * release it.
 */
#include "frontend/sound/sound_file.h"

#include <SDL.h>
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace frontend {

namespace {

std::optional<FileSound> readWav(const std::string& path) {
    SDL_AudioSpec wav;
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) return std::nullopt;
    SDL_AudioCVT cvt;
    // The rate is the same on both sides, so only format and channel count change. Zero means
    // nothing needs converting, a negative value that SDL cannot do it.
    const int needed = SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, wav.freq);
    if (needed < 0) {
        SDL_FreeWAV(data);
        return std::nullopt;
    }
    // SDL converts in place, so the buffer needs room for growth: 1000 bytes of 8-bit mono become
    // 2000.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(cvt.len_mult, 1)));
    std::copy(data, data + length, work.begin());
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (needed > 0 && SDL_ConvertAudio(&cvt) != 0) return std::nullopt;
    // len_cvt holds a result only after a conversion has run.
    const auto bytes = static_cast<std::size_t>(needed > 0 ? cvt.len_cvt : cvt.len);
    FileSound sound;
    sound.sampleRate = wav.freq;
    sound.samples.resize(bytes / sizeof(int16_t));
    std::copy_n(work.data(), sound.samples.size() * sizeof(int16_t), reinterpret_cast<Uint8*>(sound.samples.data()));
    return sound;
}

std::optional<FileSound> readOgg(const std::string& path) {
    int channels = 0, rate = 0;
    short* samples = nullptr;
    const int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &samples);
    if (frames <= 0 || channels <= 0 || !samples) {
        std::free(samples);
        return std::nullopt;
    }
    FileSound sound;
    sound.sampleRate = rate;
    sound.samples.resize(static_cast<std::size_t>(frames));
    for (int f = 0; f < frames; ++f) {
        // The sum needs an int: two channels at 30000 make 60000, beyond 16 bits, before the
        // division brings it back.
        int sum = 0;
        for (int c = 0; c < channels; ++c) sum += samples[f * channels + c];
        sound.samples[static_cast<std::size_t>(f)] = static_cast<int16_t>(sum / channels);
    }
    std::free(samples);
    return sound;
}

}  // namespace

std::optional<FileSound> readSoundFile(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    // tolower is undefined for negative values, which a plain char may hold.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension == ".ogg" ? readOgg(path) : readWav(path);
}

}  // namespace frontend
