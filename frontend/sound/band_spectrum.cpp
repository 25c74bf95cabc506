#include "frontend/sound/band_spectrum.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace frontend {

namespace {

constexpr std::size_t kFrame = 2048;

void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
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
    std::array<double, kBands> power{};
    // Which band each FFT bin falls in, or -1 outside them all.
    std::vector<int> bandOf(kFrame / 2, -1);
    for (std::size_t k = 1; k < kFrame / 2; ++k) {
        const double hz = static_cast<double>(k) * sampleRate / kFrame;
        if (hz < kLowestHz) continue;
        const int band = static_cast<int>(std::floor(std::log2(hz / kLowestHz) / kBandOctaves));
        if (band < kBands) bandOf[k] = band;
    }
    std::vector<std::complex<double>> a(kFrame);
    std::vector<double> hann(kFrame);
    for (std::size_t i = 0; i < kFrame; ++i)
        hann[i] =
            0.5 - 0.5 * std::cos(2.0 * 3.14159265358979323846 * static_cast<double>(i) / static_cast<double>(kFrame));
    // A clip shorter than a frame is measured as one frame padded with silence.
    std::vector<float> frame(kFrame, 0.0f);
    for (std::size_t start = 0; start + kFrame <= std::max(size, kFrame); start += kFrame / 2) {
        read(start, std::min(kFrame, size - start), frame.data());
        for (std::size_t i = 0; i < kFrame; ++i) a[i] = frame[i] * hann[i];
        fft(a);
        for (std::size_t k = 1; k < kFrame / 2; ++k)
            if (bandOf[k] >= 0) power[static_cast<std::size_t>(bandOf[k])] += std::norm(a[k]);
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    for (int b = 0; b < kBands; ++b) {
        const double p = power[static_cast<std::size_t>(b)];
        db_[static_cast<std::size_t>(b)] = loudest > 0.0 && p > 0.0
                                               ? std::max(kFloorDb, static_cast<float>(10.0 * std::log10(p / loudest)))
                                               : kFloorDb;
    }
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
    return xx > 0.0 && yy > 0.0 ? static_cast<float>(xy / std::sqrt(xx * yy)) : 0.0f;
}

}  // namespace frontend
