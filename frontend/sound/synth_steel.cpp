// Things breaking and striking: steel under strain, the iceberg, debris, blasts and shots.
#include <algorithm>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

float seconds(const std::vector<float>& out, int rate) {
    return static_cast<float>(out.size()) / static_cast<float>(rate);
}

// A noise burst through a filter, added from `at` with a decay of `tau`.
void burst(std::vector<float>& out, int rate, float at, float amplitude, float tau, Biquad filter, Noise& noise) {
    const float r = static_cast<float>(rate);
    const auto first = static_cast<std::size_t>(std::max(0.0f, at) * r);
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(tau * 7.0f * r));
    for (std::size_t i = first; i < last; ++i)
        out[i] += amplitude * filter(noise.white()) * decay(static_cast<float>(i - first) / r, 0.0f, tau);
}

// A boom: a sine falling in pitch as it dies.
void boom(std::vector<float>& out, int rate, float at, float fromHz, float toHz, float amplitude, float tau) {
    const float r = static_cast<float>(rate);
    const auto first = static_cast<std::size_t>(std::max(0.0f, at) * r);
    const std::size_t last = std::min(out.size(), first + static_cast<std::size_t>(tau * 7.0f * r));
    float phase = 0.0f;
    for (std::size_t i = first; i < last; ++i) {
        const float t = static_cast<float>(i - first) / r;
        phase += kTwoPi * (toHz + (fromHz - toHz) * std::exp(-t / (tau * 0.5f))) / r;
        out[i] += amplitude * std::sin(phase) * decay(t, 0.0f, tau) * std::min(1.0f, t / 0.004f);
    }
}

// Soft saturation: a dense, heavy sound instead of a spiky one.
void saturate(std::vector<float>& out, float drive) {
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    if (peak <= 0.0f) return;
    for (float& v : out) v = std::tanh(drive * v / peak);
}

}  // namespace

namespace {

// A groan: a few inharmonic partials of steel under load, their pitch bending as it gives.
class Groan : public Strain {
public:
    Groan(std::size_t frames, int rate, float at, float hz, float length, float amplitude, Noise& noise)
        : r_(static_cast<float>(rate)),
          first_(static_cast<std::size_t>(std::max(0.0f, at) * r_)),
          last_(std::min(frames, first_ + static_cast<std::size_t>(length * r_))),
          hz_(hz),
          length_(length),
          amplitude_(amplitude),
          bend_(noise.uniform(-0.22f, 0.22f)),
          rough_(30.0f, r_),
          noise_(noise),
          next_(first_) {
        // The draws its samples take from here on are its own; what follows draws after them.
        for (std::size_t i = first_; i < last_; ++i) noise.next();
    }
    void addInto(float* out, std::size_t from, std::size_t count) override {
        constexpr float kRatios[] = {1.0f, 2.76f, 5.40f, 8.93f};
        const std::size_t end = std::min(from + count, last_);
        for (std::size_t i = std::max(from, next_); i < end; ++i) {
            const float t = static_cast<float>(i - first_) / r_;
            const float x = t / length_;
            const float f = hz_ * (1.0f + bend_ * x * x) * (1.0f + 0.02f * std::sin(kTwoPi * 3.0f * t));
            float v = 0.0f;
            for (int k = 0; k < 4; ++k) {
                phases_[k] += kTwoPi * f * kRatios[k] / r_;
                v += std::sin(phases_[k]) / static_cast<float>(k + 1);
            }
            const float env = smoothStep(x * 4.0f) * smoothStep((1.0f - x) * 2.5f);
            out[i - from] += amplitude_ * env * v * (0.7f + 2.0f * rough_(noise_.white()));
        }
        next_ = std::max(next_, end);
    }

private:
    float r_;
    std::size_t first_, last_;
    float hz_, length_, amplitude_;
    float bend_;
    OnePole rough_;
    Noise noise_;
    std::size_t next_;
    float phases_[4] = {};
};

// A creak: steel or timber sticking and slipping, a quickening train of ticks through a
// resonance.
class Creak : public Strain {
public:
    Creak(std::size_t frames, int rate, float at, float length, float amplitude, Noise& noise)
        : r_(static_cast<float>(rate)),
          first_(static_cast<std::size_t>(std::max(0.0f, at) * r_)),
          last_(std::min(frames, first_ + static_cast<std::size_t>(length * r_))),
          length_(length),
          amplitude_(amplitude),
          body_(Biquad::Kind::BandPass, noise.uniform(500.0f, 1400.0f), 9.0f, r_),
          from_(noise.uniform(18.0f, 40.0f)),
          to_(noise.uniform(40.0f, 90.0f)),
          next_(first_) {}
    void addInto(float* out, std::size_t from, std::size_t count) override {
        const std::size_t end = std::min(from + count, last_);
        for (std::size_t i = std::max(from, next_); i < end; ++i) {
            const float x = static_cast<float>(i - first_) / (length_ * r_);
            phase_ += (from_ + (to_ - from_) * x) / r_;
            float tick = 0.0f;
            if (phase_ >= 1.0f) {
                phase_ -= 1.0f;
                tick = 1.0f;
            }
            out[i - from] += amplitude_ * 6.0f * body_(tick) * std::sin(3.14159f * x);
        }
        next_ = std::max(next_, end);
    }

private:
    float r_;
    std::size_t first_, last_;
    float length_, amplitude_;
    Biquad body_;
    float from_, to_;
    float phase_ = 0.0f;
    std::size_t next_;
};

}  // namespace

void groanInto(std::vector<float>& out, int rate, float at, float hz, float length, float amplitude, Noise& noise) {
    Groan(out.size(), rate, at, hz, length, amplitude, noise).addInto(out.data(), 0, out.size());
}

void creakInto(std::vector<float>& out, int rate, float at, float length, float amplitude, Noise& noise) {
    Creak(out.size(), rate, at, length, amplitude, noise).addInto(out.data(), 0, out.size());
}

void groanInto(Strains& into, int rate, float at, float hz, float length, float amplitude, Noise& noise) {
    into.list.push_back(std::make_unique<Groan>(into.frames, rate, at, hz, length, amplitude, noise));
}

void creakInto(Strains& into, int rate, float at, float length, float amplitude, Noise& noise) {
    into.list.push_back(std::make_unique<Creak>(into.frames, rate, at, length, amplitude, noise));
}

void steel(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Steel under load: groans of inharmonic partials that bend as the plates give, creaks
    // in the joints, and under them stick and slip, a train of little impulses whose rate
    // wanders, ringing the plates' resonances. Everything is tuned from the clip's pitch and
    // seed, so numbered variations are other plates giving, not the same one again.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    const float base = rec.pitch * noise.uniform(0.9f, 1.12f);
    const float plates[3] = {base * noise.uniform(2.6f, 3.4f), base * noise.uniform(6.0f, 7.8f),
                             base * noise.uniform(12.5f, 16.0f)};
    Biquad plate1(Biquad::Kind::BandPass, plates[0], 9.0f, r);
    Biquad plate2(Biquad::Kind::BandPass, plates[1], 10.0f, r);
    Biquad plate3(Biquad::Kind::BandPass, plates[2], 12.0f, r);
    OnePole wander(0.8f, r), swell(0.6f, r), rumble(120.0f, r);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float w = wander(noise.white()) * 25.0f;
        if ((i & 255u) == 0) {
            plate1.set(plates[0] * (1.0f + 0.2f * w), 9.0f, r);
            plate2.set(plates[1] * (1.0f - 0.15f * w), 10.0f, r);
        }
        phase += rec.pitch * (1.0f + 0.6f * w) / r;
        float pulse = 0.0f;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            pulse = noise.uniform(0.5f, 1.5f);
        }
        const float slip = plate1(pulse) * 1.0f + plate2(pulse) * 0.8f + plate3(pulse) * 0.5f;
        const float env = rise(t, 0.0f, std::min(0.8f, length * 0.2f)) *
                          fall(t, length, std::min(1.5f, length * 0.35f)) *
                          std::clamp(0.55f + 18.0f * swell(noise.white()), 0.15f, 1.0f);
        out[i] = env * (9.0f * slip + 2.0f * rumble(noise.white()));
    }
    // The groans carry the sound: one long one, then others over it; a creak or two between.
    float peak = 0.0f;
    for (float v : out) peak = std::max(peak, std::abs(v));
    const float g = std::max(peak, 0.05f);
    groanInto(out, rate, 0.05f * length, base * noise.uniform(2.0f, 3.0f), 0.8f * length, 0.9f * g, noise);
    for (float at = noise.uniform(0.2f, 0.5f) * length; at < 0.85f * length; at += noise.uniform(0.6f, 1.6f)) {
        if (noise.uniform(0.0f, 1.0f) < 0.6f)
            groanInto(out, rate, at, base * noise.uniform(1.5f, 4.5f), noise.uniform(0.8f, 2.0f), 0.6f * g, noise);
        else
            creakInto(out, rate, at, noise.uniform(0.2f, 0.6f), 0.5f * g, noise);
    }
}

void crack(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed ^ 0x5bd1e995u);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    steel(rec, rate, out);
    for (float& v : out) v *= 0.35f;
    // Reports of plates and rivets letting go, the first the heaviest.
    const int reports = 2 + static_cast<int>(noise.next() % 3u);
    for (int k = 0; k < reports; ++k) {
        const float at = k == 0 ? 0.02f : noise.uniform(0.1f, 0.6f) * length;
        const float a = k == 0 ? 1.0f : noise.uniform(0.4f, 0.8f);
        burst(out, rate, at, 3.0f * a, noise.uniform(0.012f, 0.04f), Biquad(Biquad::Kind::HighPass, 1400.0f, 0.8f, r),
              noise);
        boom(out, rate, at, 140.0f, rec.pitch * 1.5f, 0.8f * a, 0.25f);
    }
    saturate(out, 2.0f);
}

void impact(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Steel scraping and grinding along ice: a short blow, then a long rough grind whose
    // grains come thick and uneven as the plates ride over the berg, ringing the hull's own
    // inharmonic modes; the ice crunches and splinters high above it, and the scrape's pitch
    // sinks as the ship loses way.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    boom(out, rate, 0.0f, rec.pitch * 1.6f, rec.pitch * 0.8f, 0.5f, 0.35f);
    constexpr float kModes[] = {1.0f, 2.32f, 4.25f, 6.63f};
    std::vector<Biquad> hull;
    for (float m : kModes) hull.emplace_back(Biquad::Kind::BandPass, rec.pitch * 7.0f * m, 14.0f, r);
    Biquad grit(Biquad::Kind::BandPass, 1800.0f, 1.1f, r), ice(Biquad::Kind::HighPass, 3500.0f, 0.7f, r);
    OnePole rough(9.0f, r), press(0.7f, r);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / r;
        const float x = t / length;
        // The grind: uneven grains at a rate that wanders and falls as the ship slows.
        const float pressure = std::clamp(0.6f + 30.0f * press(noise.white()), 0.2f, 1.2f);
        phase += (140.0f - 90.0f * x) * (1.0f + 0.8f * rough(noise.white()) * 8.0f) / r;
        float grain = 0.0f;
        if (phase >= 1.0f) {
            phase -= 1.0f;
            grain = noise.uniform(0.2f, 1.0f) * pressure;
        }
        if ((i & 127u) == 0) grit.set(2200.0f - 1200.0f * x + 600.0f * pressure, 1.1f, r);
        float ring = 0.0f;
        for (std::size_t m = 0; m < hull.size(); ++m) ring += hull[m](grain) / static_cast<float>(m + 1);
        const float n = noise.white();
        const float body = rise(t, 0.02f, 0.15f) * fall(t, length, length * 0.45f);
        out[i] += body * (10.0f * ring + 1.3f * pressure * grit(n) * (0.4f + grain) + 0.5f * ice(n) * grain);
    }
    // Ice breaking away: sharp splinters scattered over the grind.
    for (int k = 0; k < 30; ++k)
        burst(out, rate, noise.uniform(0.05f, 0.8f) * length, noise.uniform(0.2f, 0.7f), noise.uniform(0.003f, 0.012f),
              Biquad(Biquad::Kind::HighPass, 2500.0f, 0.7f, r), noise);
    saturate(out, 3.2f);
}

void debris(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // Pieces of timber and iron landing one after another, each ringing its own few modes.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    const int pieces = 6 + static_cast<int>(noise.next() % 7u);
    for (int k = 0; k < pieces; ++k) {
        const float at = k == 0 ? 0.0f : std::pow(noise.uniform(0.0f, 1.0f), 1.6f) * length * 0.75f;
        const float a = (k == 0 ? 1.0f : noise.uniform(0.25f, 0.8f));
        const bool metal = noise.next() % 3u == 0;
        const float base = noise.uniform(metal ? 500.0f : 180.0f, metal ? 1600.0f : 700.0f);
        for (float ratio : {1.0f, 1.59f, 2.14f, 2.95f})
            addPartial(out, rate, at, base * ratio, a / ratio, (metal ? 0.25f : 0.05f) / std::sqrt(ratio));
        burst(out, rate, at, 0.8f * a, 0.01f, Biquad(Biquad::Kind::BandPass, 2500.0f, 0.8f, r), noise);
    }
}

void explosion(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    const float length = seconds(out, rate);
    boom(out, rate, 0.0f, rec.pitch * 2.5f, rec.pitch * 0.6f, 1.5f, std::min(1.0f, length * 0.35f));
    burst(out, rate, 0.0f, 2.5f, std::min(0.45f, length * 0.15f), Biquad(Biquad::Kind::LowPass, 1800.0f, 0.7f, r),
          noise);
    // Pieces coming down afterwards.
    for (int k = 0; k < 40; ++k) {
        const float at = noise.uniform(0.15f, 0.8f) * length;
        burst(out, rate, at, noise.uniform(0.05f, 0.3f), 0.004f, Biquad(Biquad::Kind::HighPass, 2000.0f, 0.7f, r),
              noise);
    }
    saturate(out, 2.5f);
}

void gunshot(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    // The muzzle's crack, the body of the report and its echo off the water.
    Noise noise(rec.seed);
    const float r = static_cast<float>(rate);
    burst(out, rate, 0.0f, 4.0f, 0.008f, Biquad(Biquad::Kind::HighPass, 3000.0f, 0.7f, r), noise);
    burst(out, rate, 0.0f, 2.5f, 0.1f, Biquad(Biquad::Kind::LowPass, 3000.0f, 0.7f, r), noise);
    boom(out, rate, 0.0f, 220.0f, 90.0f, 0.8f, 0.12f);
    burst(out, rate, 0.14f, 0.6f, 0.3f, Biquad(Biquad::Kind::LowPass, 900.0f, 0.7f, r), noise);
    saturate(out, 4.0f);
}

void knock(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    for (float at : {0.0f, 0.18f}) {
        addPartial(out, rate, at, rec.pitch, 1.0f, 0.08f);
        addPartial(out, rate, at, rec.pitch * 2.2f, 0.5f, 0.05f);
        addPartial(out, rate, at, rec.pitch * 3.8f, 0.25f, 0.03f);
    }
}

}  // namespace frontend::synth
