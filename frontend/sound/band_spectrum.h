#pragma once
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

namespace frontend {

// A clip's spectrum in bands 0.4 octave wide, and how alike two clips sound by it.
//
// The band spectrum: the clip cut into frames of 2048 samples (half overlapping, Hann
// window), the power of each frame's FFT bins summed over the whole clip into 20 bands whose
// edges are 50 Hz x 2^(0.4 k), k = 0 .. 20 (50 Hz to 12.8 kHz), then each band's power in dB
// relative to the loudest band, floored at -80 dB.
//
// The similarity of two clips: the correlation of their band spectra, that is the cosine of
// the two vectors of dB once each has had its own mean taken away. 1 is the same shape of
// spectrum whatever the level; two sounds whose energy lies in different bands score low or
// below 0. A silent clip (or one with one flat spectrum) scores 0 against anything.
class BandSpectrum {
public:
    static constexpr int kBands = 20;
    static constexpr float kLowestHz = 50.0f;
    static constexpr float kBandOctaves = 0.4f;
    static constexpr float kFloorDb = -80.0f;

    BandSpectrum(const std::vector<float>& samples, int sampleRate);
    // Of a clip of `size` samples not held whole: `read(first, count, out)` gives samples
    // `first` to `first + count`, each frame's as it is measured.
    using Reader = std::function<void(std::size_t first, std::size_t count, float* out)>;
    BandSpectrum(std::size_t size, const Reader& read, int sampleRate);
    const std::array<float, kBands>& db() const { return db_; }

    static float similarity(const BandSpectrum& a, const BandSpectrum& b);

private:
    friend class BandMeter;
    explicit BandSpectrum(const std::array<double, kBands>& power);
    std::array<float, kBands> db_{};
};

// A BandSpectrum measured as a clip's samples come, a stretch at a time, holding only a frame.
class BandMeter {
public:
    explicit BandMeter(int sampleRate);
    void add(const float* samples, std::size_t count);
    // Of every sample added so far.
    BandSpectrum spectrum() const;

private:
    void measureFrame(const std::vector<float>& frame, std::array<double, BandSpectrum::kBands>& power) const;
    std::vector<int> bandOf_;  // the band of each FFT bin, or -1 outside them all
    std::vector<double> hann_;
    std::vector<float> frame_;  // the frame being filled, its first half the last frame's second
    std::size_t filled_ = 0;
    bool measured_ = false;  // whether a whole frame came yet
    std::array<double, BandSpectrum::kBands> power_{};
};

}  // namespace frontend
