// The headless particle emitter: births, lifetimes, stopping, detaching and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/world/game_object.h"
#include "engine/world/particle_emitter.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

// The funnel is moved and turned and the smoke sits at an offset below it, so local and world
// positions differ and a detach that confused them would show. The world is declared first because
// the object references are initialised from it. The emitter pointer dies with its object, so
// check an ObjectRef before using it after a removal.
struct Smoke {
    Smoke() : w({}, registerGameComponents), funnel(w.object("SmokeStack0")), smokeObject(w.object("Smoke", &funnel)) {
        funnel.setPosition({10.0f, 20.0f, 0.0f});
        funnel.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));
        smokeObject.setLocalPosition({0.0f, 5.0f, 1.0f});
        smoke = &smokeObject.addComponent<engine::ParticleEmitter>();
        smoke->rate = 10.0f;
        smoke->lifetime = 1.0f;
        w.wake(funnel);
    }
    TestWorld w;
    engine::GameObject& funnel;
    engine::GameObject& smokeObject;
    engine::ParticleEmitter* smoke;
};

TEST(ParticleEmitterTest, EmitsAtItsRateAndParticlesDieAfterTheirLifetime) {
    Smoke s;
    s.w.frames(30);  // half a second
    EXPECT_EQ(s.smoke->liveParticles(), 5u);
    // Fifteen births at 10 a second, of which the first five have outlived their one second.
    s.w.frames(60);  // 1.5 s: one second's worth alive, the oldest gone
    EXPECT_EQ(s.smoke->liveParticles(), 10u);
    for (double birth : s.smoke->births()) EXPECT_GT(birth + s.smoke->lifetime, s.smoke->clock());
}

TEST(ParticleEmitterTest, MaxParticlesCapsBirthsWithoutKillingTheLiving) {
    Smoke s;
    // Nothing can die within the test's two seconds, so the count shows births alone: ten would be
    // due in the first second, and the cap stops them at three.
    s.smoke->lifetime = 10.0f;
    s.smoke->maxParticles = 3;
    s.w.frames(60);
    EXPECT_EQ(s.smoke->liveParticles(), 3u);
    s.smoke->maxParticles = 1;
    s.w.frames(60);
    EXPECT_EQ(s.smoke->liveParticles(), 3u);
}

// A rate set from code up to the largest float costs a frame no more than the limit's births:
// the emission once paid for every particle the credit held, which at such rates never ended.
TEST(ParticleEmitterTest, AHugeRateIsHeldToTheLimitAndEndsItsFrame) {
    Smoke s;
    s.smoke->rate = std::numeric_limits<float>::max();
    s.smoke->maxParticles = 50;
    s.w.frames(1);
    EXPECT_EQ(s.smoke->liveParticles(), 50u);
    s.smoke->maxParticles = engine::ParticleEmitter::kMaxLiveParticles * 10;
    s.smoke->lifetime = 100.0f;
    s.w.frames(60);
    // A second at the limit of 10000 a second adds that many.
    EXPECT_NEAR(double(s.smoke->liveParticles()), 50.0 + engine::ParticleEmitter::kMaxRate, 2.0);
    for (double birth : s.smoke->births()) EXPECT_TRUE(std::isfinite(birth));
}

TEST(ParticleEmitterTest, NothingAdvancesWhileTheEmitterIsNotLive) {
    Smoke s;
    s.w.frames(30);
    s.smoke->setEnabled(false);
    s.w.frames(120);
    EXPECT_EQ(s.smoke->liveParticles(), 5u);
    // The parent goes inactive before the emitter is enabled again, so no frame runs with it live.
    // Each wait is twice the lifetime: a running clock would have killed the five.
    s.funnel.setActive(false);
    s.smoke->setEnabled(true);
    s.w.frames(120);
    EXPECT_EQ(s.smoke->liveParticles(), 5u);
}

TEST(ParticleEmitterTest, CutLooseItStaysInPlaceAndGoesWithItsLastParticle) {
    Smoke s;
    s.w.frames(60);
    const engine::Vec3 world = s.smokeObject.position();
    const engine::ObjectRef smokeRef(&s.smokeObject);

    s.smoke->detach();
    s.smoke->stop();
    s.smoke->removeWhenDone();
    EXPECT_EQ(s.smokeObject.parent(), nullptr);
    EXPECT_NEAR(glm::distance(s.smokeObject.position(), world), 0.0f, 1e-5f);
    // The funnel moving on no longer carries the smoke.
    s.funnel.setPosition({0.0f, 0.0f, 0.0f});
    EXPECT_NEAR(glm::distance(s.smokeObject.position(), world), 0.0f, 1e-5f);

    // No births after the stop; the youngest particle, born just before it, lives a second.
    const double youngest = s.smoke->births().back();
    const double stopped = s.smoke->clock();
    s.w.frames(1);
    EXPECT_EQ(s.smoke->births().back(), youngest);
    double lastClock = stopped;
    // The reference is tested first because the emitter is gone once it clears. The clock is read
    // before each frame, so lastClock ends as the time just before the removing frame. The two
    // second limit ends the loop if removal never comes.
    while (smokeRef && lastClock < stopped + 2.0) {
        lastClock = s.smoke->clock();
        s.w.frames(1);
    }
    ASSERT_FALSE(smokeRef);
    EXPECT_EQ(s.w.traceLines("\"ev\":\"destroy\",\"obj\":\"Smoke\"").size(), 1u);
    // Gone in the frame in which the last particle died, not before.
    EXPECT_GT(youngest + 1.0, lastClock);
    EXPECT_LE(youngest + 1.0, lastClock + 1.0 / 60.0 + 1e-9);
}

TEST(ParticleEmitterTest, RemovalWaitsForTheStop) {
    Smoke s;
    const engine::ObjectRef smokeRef(&s.smokeObject);
    s.smoke->removeWhenDone();
    s.w.frames(300);
    EXPECT_TRUE(smokeRef);  // still emitting
    // With no lifetime left the living particles expire at once, so one frame after the stop is
    // enough.
    s.smoke->lifetime = 0.0f;
    s.smoke->stop();
    s.w.frames(1);
    EXPECT_FALSE(smokeRef);
}

}  // namespace
}  // namespace valdora
