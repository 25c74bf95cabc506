#include "engine/world/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

namespace {
// The credit only ever grows by a rate times a step and loses its whole part, so it is never
// below zero, and there truncating is flooring: a conversion where floor is a library call.
double wholePart(double credit) {
    constexpr double kExactlyTruncated = 9.0e15;  // below 2^53: every such double converts exactly
    if (credit >= 0.0 && credit < kExactlyTruncated) return double(static_cast<std::int64_t>(credit));
    return std::floor(credit);
}
}  // namespace

void ParticleEmitter::describe(Fields& f) {
    f.field("rate", rate);
    f.range("rate", 0.0, kMaxRate);
    f.field("lifetime", lifetime);
    f.field("emitting", emitting);
    f.field("maxParticles", maxParticles);
    f.range("maxParticles", 0, kMaxLiveParticles);
}

void ParticleEmitter::detach() {
    if (attached()) object().setParent(nullptr, true);
}

void ParticleEmitter::stop() {
    emitting = false;
    credit_ = 0.0;
}

void ParticleEmitter::removeWhenDone() { removeWhenDone_ = true; }

void ParticleEmitter::cutLoose() {
    detach();
    stop();
    removeWhenDone();
}

void ParticleEmitter::tick(float dt) {
    clock_ += dt;
    if (emitting && rate > 0.0f) {
        // A rate set from code past the limit is held to it, so one frame's work is bounded.
        const double perSecond = std::min(double(rate), kMaxRate);
        credit_ += perSecond * dt;
        // The frame's whole particles are counted at once, and only those that find room
        // are born: the work is the births, never the credit, however large.
        const double whole = wholePart(credit_);
        // Most frames of a slow effect earn no whole particle, and then nothing is born or spent.
        if (whole != 0.0) bear(whole, perSecond);
    }
    retire();
    if (removeWhenDone_) removeIfDone();
}

void ParticleEmitter::bear(double whole, double perSecond) {
    const std::size_t cap = static_cast<std::size_t>(std::clamp(maxParticles, 0, kMaxLiveParticles));
    const std::size_t room = births_.size() < cap ? cap - births_.size() : 0;
    const std::size_t born = whole < double(room) ? static_cast<std::size_t>(whole) : room;
    for (std::size_t k = 1; k <= born; ++k) {
        // The moment within this frame at which this particle's share was complete
        // (the credit less k is exact, as taking 1 away k times was).
        births_.push_back(clock_ - (credit_ - double(k)) / perSecond);
    }
    credit_ -= whole;
}

void ParticleEmitter::removeIfDone() {
    if (emitting || !births_.empty() || removalAsked_) return;
    removalAsked_ = true;
    object().scene().destroy(&object());
}

}  // namespace engine
