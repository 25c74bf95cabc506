// Beds that loop under a scene: the open sea, the wind over it, and a stricken hull's creaks
// and groans. Each is long and slow so that a loop of it does not seem to repeat.
#include <algorithm>
#include <cmath>

#include "frontend/sound/sound_dsp.h"
#include "frontend/sound/sound_generators.h"

namespace frontend::synth {

namespace {

// A swell's rise and fall, 0..1, sharpened so each wave breaks rather than hums.
float wave(float t, float period, float phase) {
    const float s = 0.5f + 0.5f * std::sin(kTwoPi * (t / period + phase));
    return s * s * s;
}

// Waves breaking and running back: a low wash under a brighter hiss, in three swells of
// unrelated periods so the pattern takes minutes to come round.
class Sea : public Stretches {
public:
    Sea(const SoundRecipe& rec, int rate)
        : noise_(rec.seed),
          r_(static_cast<float>(rate)),
          wash_(Biquad::Kind::LowPass, 420.0f, 0.7f, r_),
          hiss_(Biquad::Kind::BandPass, 1500.0f, 0.6f, r_),
          rumble_(90.0f, r_) {
        p1_ = noise_.uniform(5.2f, 6.4f);
        p2_ = noise_.uniform(7.6f, 9.2f);
        p3_ = noise_.uniform(11.0f, 13.5f);
    }
    void render(float* out, std::size_t count) override {
        for (std::size_t k = 0; k < count; ++k, ++at_) {
            const float t = static_cast<float>(at_) / r_;
            const float n = noise_.white();
            const float swell =
                0.35f + 0.4f * wave(t, p1_, 0.0f) + 0.3f * wave(t, p2_, 0.37f) + 0.25f * wave(t, p3_, 0.71f);
            out[k] = swell * (wash_(n) + 0.35f * hiss_(n) * swell) + 2.5f * rumble_(n);
        }
    }

private:
    Noise noise_;
    float r_;
    Biquad wash_, hiss_;
    OnePole rumble_;
    float p1_ = 0.0f, p2_ = 0.0f, p3_ = 0.0f;
    std::size_t at_ = 0;
};

// Wind over open water: noise whose colour and strength follow slow gusts, and a thin
// whistle in the rigging when it blows hardest. `pitch` sets how high it sings.
class Wind : public Stretches {
public:
    Wind(const SoundRecipe& rec, int rate)
        : noise_(rec.seed),
          r_(static_cast<float>(rate)),
          centre_(rec.pitch > 0.0f ? rec.pitch : 420.0f),
          body_(Biquad::Kind::BandPass, centre_, 0.9f, r_),
          whistle_(Biquad::Kind::BandPass, centre_ * 2.6f, 30.0f, r_),
          gustA_(0.15f, r_),
          gustB_(0.4f, r_) {}
    void render(float* out, std::size_t count) override {
        for (std::size_t k = 0; k < count; ++k, ++at_) {
            const float gust =
                std::clamp(0.55f + 40.0f * gustA_(noise_.white()) + 25.0f * gustB_(noise_.white()), 0.15f, 1.4f);
            if ((at_ & 127u) == 0) {
                body_.set(centre_ * (0.7f + 0.6f * gust), 0.9f, r_);
                whistle_.set(centre_ * (2.3f + 0.7f * gust), 30.0f, r_);
            }
            const float n = noise_.white();
            out[k] = gust * body_(n) + 0.6f * gust * gust * gust * whistle_(n);
        }
    }

private:
    Noise noise_;
    float r_;
    float centre_;
    Biquad body_, whistle_;
    OnePole gustA_, gustB_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<Stretches> seaStretches(const SoundRecipe& rec, int rate, std::size_t) {
    return std::make_unique<Sea>(rec, rate);
}
std::unique_ptr<Stretches> windStretches(const SoundRecipe& rec, int rate, std::size_t) {
    return std::make_unique<Wind>(rec, rate);
}

void sea(const SoundRecipe& rec, int rate, std::vector<float>& out) { Sea(rec, rate).render(out.data(), out.size()); }

void wind(const SoundRecipe& rec, int rate, std::vector<float>& out) { Wind(rec, rate).render(out.data(), out.size()); }

namespace {

// A hull under strain: groans low in the steel and creaks in its joints, at uneven
// intervals, over a faint rumble of the water inside.
class Groans : public Stretches {
public:
    Groans(const SoundRecipe& rec, int rate, std::size_t frames)
        : noise_(rec.seed), r_(static_cast<float>(rate)), rumble_(120.0f, r_) {
        strains_.frames = frames;
        const float length = static_cast<float>(frames) / r_;
        const float base = rec.pitch > 0.0f ? rec.pitch : 55.0f;
        for (float at = noise_.uniform(0.0f, 1.0f); at < length; at += noise_.uniform(1.2f, 3.6f)) {
            if (noise_.uniform(0.0f, 1.0f) < 0.55f)
                groanInto(strains_, rate, at, base * noise_.uniform(0.7f, 1.6f), noise_.uniform(1.5f, 3.5f),
                          noise_.uniform(0.4f, 1.0f), noise_);
            else
                creakInto(strains_, rate, at, noise_.uniform(0.25f, 0.8f), noise_.uniform(0.3f, 0.9f), noise_);
        }
    }
    void render(float* out, std::size_t count) override {
        std::fill_n(out, count, 0.0f);
        for (const auto& s : strains_.list) s->addInto(out, at_, count);
        for (std::size_t k = 0; k < count; ++k) out[k] += 1.5f * rumble_(noise_.white());
        at_ += count;
    }

private:
    Noise noise_;
    float r_;
    OnePole rumble_;
    Strains strains_;
    std::size_t at_ = 0;
};

}  // namespace

std::unique_ptr<Stretches> groansStretches(const SoundRecipe& rec, int rate, std::size_t frames) {
    return std::make_unique<Groans>(rec, rate, frames);
}

void groans(const SoundRecipe& rec, int rate, std::vector<float>& out) {
    Groans(rec, rate, out.size()).render(out.data(), out.size());
}

}  // namespace frontend::synth
