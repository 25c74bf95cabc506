/*
 * Measures how a clip's energy spreads over frequency and compares two such measurements. The
 * public BandSpectrum constructors pass the samples in stretches to a BandMeter, which windows
 * each full frame, transforms it and adds the bins' power to running band totals. spectrum() turns
 * those totals into dB through the private constructor, and similarity() correlates two of the
 * resulting arrays.
 */
#include "frontend/sound/band_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace frontend {

namespace {

constexpr std::size_t kFrame = 2048;

// A radix-2 transform in place, so the length must be a power of two. The first loop puts the
// elements in bit-reversed order; each later pass joins pairs of half-length transforms into ones
// of length len, until len reaches n.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        // Adds one to j with its bits mirrored: for n = 8, j runs through 4, 2, 6, 1, 5, 3, 7.
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j keeps a pair from being swapped back when i reaches its other
        // half.
        if (i < j) std::swap(a[i], a[j]);
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const double angle = -2.0 * 3.14159265358979323846 / static_cast<double>(len);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w(1.0, 0.0);
            for (std::size_t k = 0; k < len / 2; ++k) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

}  // namespace

BandSpectrum::BandSpectrum(const std::vector<float>& samples, int sampleRate)
    : BandSpectrum(
          samples.size(),
          [&samples](std::size_t first, std::size_t count, float* out) {
              std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(first), count, out);
          },
          sampleRate) {}

BandSpectrum::BandSpectrum(std::size_t size, const Reader& read, int sampleRate) {
    BandMeter meter(sampleRate);
    std::vector<float> stretch(kFrame);
    for (std::size_t at = 0; at < size; at += kFrame) {
        // The last stretch may be short: 5000 samples are read as 2048, 2048 and 904.
        const std::size_t count = std::min(kFrame, size - at);
        read(at, count, stretch.data());
        meter.add(stretch.data(), count);
    }
    db_ = meter.spectrum().db_;
}

BandSpectrum::BandSpectrum(const std::array<double, kBands>& power) {
    const double loudest = *std::max_element(power.begin(), power.end());
    for (int b = 0; b < kBands; ++b) {
        const double p = power[static_cast<std::size_t>(b)];
        // The test keeps silence out of the division and the logarithm, so an all-zero clip gets
        // the floor in each band. A band with a hundredth of the loudest power gets -20 dB.
        db_[static_cast<std::size_t>(b)] = loudest > 0.0 && p > 0.0
                                               ? std::max(kFloorDb, static_cast<float>(10.0 * std::log10(p / loudest)))
                                               : kFloorDb;
    }
}

BandMeter::BandMeter(int sampleRate) : bandOf_(kFrame / 2, -1), hann_(kFrame), frame_(kFrame, 0.0f) {
    for (std::size_t k = 1; k < kFrame / 2; ++k) {
        // At 48000 Hz a bin is 23.4 Hz wide, so bin 43 lies near 1008 Hz; log2(1008 / 50) / 0.4 is
        // about 10.8, which puts it in band 10.
        const double hz = static_cast<double>(k) * sampleRate / kFrame;
        if (hz < BandSpectrum::kLowestHz) continue;
        const int band =
            static_cast<int>(std::floor(std::log2(hz / BandSpectrum::kLowestHz) / BandSpectrum::kBandOctaves));
        if (band < BandSpectrum::kBands) bandOf_[k] = band;
    }
    for (std::size_t i = 0; i < kFrame; ++i)
        hann_[i] =
            0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(kFrame));
}

void BandMeter::measureFrame(const std::vector<float>& frame, std::array<double, BandSpectrum::kBands>& power) const {
    std::vector<std::complex<double>> a(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i) a[i] = frame[i] * hann_[i];
    fft(a);
    for (std::size_t k = 1; k < kFrame / 2; ++k)
        if (bandOf_[k] >= 0) power[static_cast<std::size_t>(bandOf_[k])] += std::norm(a[k]);
}

// Frames half overlap: each full frame is measured and its second half starts the next.
void BandMeter::add(const float* samples, std::size_t count) {
    while (count > 0) {
        const std::size_t n = std::min(count, kFrame - filled_);
        std::copy_n(samples, n, frame_.begin() + static_cast<std::ptrdiff_t>(filled_));
        filled_ += n;
        samples += n;
        count -= n;
        // A partly filled frame waits for the next call, so the way a clip is cut into stretches
        // does not change the result.
        if (filled_ < kFrame) break;
        measureFrame(frame_, power_);
        measured_ = true;
        std::copy(frame_.begin() + kFrame / 2, frame_.end(), frame_.begin());
        filled_ = kFrame / 2;
    }
}

// A clip shorter than a frame is measured as one frame padded with silence.
BandSpectrum BandMeter::spectrum() const {
    if (measured_) return BandSpectrum(power_);
    std::vector<float> padded(frame_.begin(), frame_.begin() + static_cast<std::ptrdiff_t>(filled_));
    padded.resize(kFrame, 0.0f);
    // Works on a copy of the totals, so the meter can go on taking samples after being asked for a
    // spectrum.
    std::array<double, BandSpectrum::kBands> power = power_;
    measureFrame(padded, power);
    return BandSpectrum(power);
}

float BandSpectrum::similarity(const BandSpectrum& a, const BandSpectrum& b) {
    const auto centred = [](const std::array<float, kBands>& v) {
        double mean = 0.0;
        for (float x : v) mean += x;
        mean /= kBands;
        std::array<double, kBands> c{};
        for (int i = 0; i < kBands; ++i) c[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)] - mean;
        return c;
    };
    const auto x = centred(a.db_), y = centred(b.db_);
    double xy = 0.0, xx = 0.0, yy = 0.0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        xy += x[i] * y[i];
        xx += x[i] * x[i];
        yy += y[i] * y[i];
    }
    // A spectrum with the same dB in each band has a zero sum of squares, which would make this 0
    // / 0.
    return xx > 0.0 && yy > 0.0 ? static_cast<float>(xy / std::sqrt(xx * yy)) : 0.0f;
}

}  // namespace frontend
