#include "frontend/render/strike_effect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace frontend {

namespace {

constexpr int kSpray = 160;
constexpr int kIce = 46;
constexpr float kGravity = 9.8f;

// The same number in -1 .. 1 for the same piece on every machine.
float jitter(int piece, uint32_t salt) {
    uint64_t bits = static_cast<uint64_t>(piece + 1) * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull;
    bits ^= bits >> 31;
    bits *= 0x94D049BB133111EBull;
    bits ^= bits >> 29;
    return static_cast<float>(bits & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

}  // namespace

void StrikeEffect::follow(const engine::Scene* scene, const std::optional<ShipState>& ship, double gameTime) {
    const StoryClock::Act before = story_.act();
    story_.follow(scene, ship, gameTime);
    now_ = gameTime;
    if (story_.act() != StoryClock::Act::Sinking) {
        seen_ = false;
        return;
    }
    if (before == StoryClock::Act::Sailing && ship) {
        // Struck this frame: where the stem met the ice.
        seen_ = true;
        struck_ = gameTime;
        glm::vec3 f{ship->forward.x, 0.0f, ship->forward.z};
        forward_ = glm::length(f) > 1e-4f ? glm::normalize(f) : glm::vec3(0.0f, 0.0f, 1.0f);
        bow_ = ship->hullCentre + forward_ * ship->hullHalfSize.y;
    }
}

void StrikeEffect::sprites(float seaLevel, std::vector<Sprite>& spray, std::vector<Sprite>& ice) const {
    if (!seen_) return;
    const auto t = static_cast<float>(now_ - struck_);
    if (t < 0.0f || t > kSpraySeconds + 1.0f) return;
    const glm::vec3 side = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), forward_));
    // Just behind the contact, where the stem comes out of the ice, at the water.
    const glm::vec3 contact = bow_ - forward_ * 3.0f;
    const glm::vec3 base{contact.x, seaLevel, contact.z};
    // Spray: thrown up and out on both sides of the stem, spreading and thinning as it falls.
    for (int k = 0; k < kSpray; ++k) {
        const float born = 0.6f * (0.5f + 0.5f * jitter(k, 1));
        const float age = t - born;
        if (age < 0.0f) continue;
        const float life = 1.6f + 0.9f * (0.5f + 0.5f * jitter(k, 2));
        if (age > life) continue;
        const glm::vec3 v = side * (10.0f * jitter(k, 3)) + forward_ * (3.0f * jitter(k, 4)) +
                            glm::vec3(0.0f, 8.0f + 8.0f * (0.5f + 0.5f * jitter(k, 5)), 0.0f);
        glm::vec3 at = base + v * age + glm::vec3(0.0f, -0.5f * kGravity * age * age, 0.0f);
        at.y = std::max(at.y, seaLevel);
        const float x = age / life;
        spray.push_back({at, 3.0f + 5.0f * x, glm::vec4(0.95f, 0.97f, 1.0f, 0.85f * (1.0f - x) * (1.0f - x))});
    }
    // Ice: pieces broken off the berg, tumbling up and out ahead of the bow, gone in the sea.
    for (int k = 0; k < kIce; ++k) {
        const glm::vec3 v = side * (7.0f * jitter(k, 6)) + forward_ * (-1.0f + 4.0f * jitter(k, 7)) +
                            glm::vec3(0.0f, 6.0f + 7.0f * (0.5f + 0.5f * jitter(k, 8)), 0.0f);
        const glm::vec3 at =
            base + glm::vec3(0.0f, 1.5f, 0.0f) + v * t + glm::vec3(0.0f, -0.5f * kGravity * t * t, 0.0f);
        if (at.y < seaLevel) continue;
        const float size = 0.7f + 0.9f * (0.5f + 0.5f * jitter(k, 9));
        const float shade = 0.9f + 0.1f * jitter(k, 10);
        ice.push_back({at, size, glm::vec4(0.86f * shade, 0.94f * shade, 1.0f, 0.95f)});
    }
}

glm::vec3 StrikeEffect::shake() const {
    if (!seen_) return glm::vec3(0.0f);
    const auto t = static_cast<float>(now_ - struck_);
    if (t < 0.0f || t > kShakeSeconds) return glm::vec3(0.0f);
    // A hard jolt dying fast, shaking at a few unrelated rates.
    const float a = 0.45f * std::exp(-t / 0.3f) * (1.0f - t / static_cast<float>(kShakeSeconds));
    return a * glm::vec3(std::sin(61.0f * t), 0.7f * std::sin(47.0f * t + 1.3f), 0.5f * std::sin(53.0f * t + 2.1f));
}

}  // namespace frontend
