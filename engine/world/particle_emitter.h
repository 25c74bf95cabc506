#pragma once
#include <deque>

#include "engine/world/component.h"
#include "engine/world/ticking.h"

namespace engine {

// A particle effect (smoke, spray) as the core sees it: no drawing, only when each live
// particle was born, so that what a front end draws and when the effect may go are decided
// here, deterministically, from the frame's game time. Particles advance only while the
// emitter is live.
class ParticleEmitter : public Component, public Ticking {
public:
    const char* typeName() const override { return "ParticleEmitter"; }
    void describe(Fields& fields) override;
    void tick(float dt) override;

    // Far above any effect's need (the densest spray makes a few hundred a second) and low
    // enough that a frame's births stay a short loop; level data above either is refused.
    static constexpr double kMaxRate = 10'000.0;
    static constexpr int kMaxLiveParticles = 100'000;

    float rate = 10.0f;     // particles per game second while emitting
    float lifetime = 5.0f;  // game seconds each particle lives
    bool emitting = true;
    int maxParticles = 1000;  // no birth while this many are alive; lowering it kills none

    // Leaves the parent's hierarchy and stays where it is in the world: particles already
    // out no longer follow what made them.
    void detach();
    // No new particles; those alive live out their lifetime.
    void stop();
    // Once stopped, the emitter's object is destroyed when its last particle has died (at
    // once if none is alive). While it still emits, nothing is removed.
    void removeWhenDone();
    bool removingWhenDone() const { return removeWhenDone_; }
    // All three at once: a trail or a smoke plume left behind by what made it, fading out on
    // its own.
    void cutLoose();

    // Birth times of the live particles, oldest first, on the emitter's own clock.
    const std::deque<double>& births() const { return births_; }
    std::size_t liveParticles() const { return births_.size(); }
    // Game seconds the emitter has been live in all.
    double clock() const { return clock_; }

private:
    // The rare parts of a frame, kept out of the frame's own path: births once a whole
    // particle is earned, and the removal of a stopped effect.
    void bear(double whole, double perSecond);
    void removeIfDone();
    void retire() {
        while (!births_.empty() && births_.front() + lifetime <= clock_) births_.pop_front();
    }

    std::deque<double> births_;
    double clock_ = 0.0;
    double credit_ = 0.0;  // fraction of the next particle already earned
    bool removeWhenDone_ = false;
    bool removalAsked_ = false;
};

}  // namespace engine
