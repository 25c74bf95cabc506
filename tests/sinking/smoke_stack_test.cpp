// A funnel's break-away and its removal after reaching the sea.
#include <string>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/game_object.h"
#include "engine/world/particle_emitter.h"
#include "menus/vocabulary.h"
#include "sinking/SmokeStack.h"
#include "sinking_support.h"

namespace valdora {
namespace {

using namespace sinking_test;

engine::RigidBody& heldStay(engine::GameObject& o) {
    auto& body = o.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    return body;
}

// A funnel as the level data builds one: its smoke below it, the stays and the effect objects
// beside it so that what the break does to them can be seen even after the funnel has gone.
struct Funnel {
    Funnel()
        : w({}, registerGameComponents),
          funnel(w.object("SmokeStack1")),
          smokeObject(w.object("Smoke", &funnel)),
          rope(w.object("rope")),
          rope2(w.object("rope2")),
          sparks(w.scene().createObject("sparks", nullptr, false)),
          sparks2(w.scene().createObject("sparks2", nullptr, false)),
          reebar(w.scene().createObject("Reebar", nullptr, false)),
          sea(w.object("Sea")) {
        funnel.setPosition({0.0f, 30.0f, 0.0f});
        smokeObject.setLocalPosition({0.0f, 8.0f, 0.0f});
        smoke = &smokeObject.addComponent<engine::ParticleEmitter>();
        smoke->rate = 20.0f;
        smoke->lifetime = 4.0f;
        ropeBody = &heldStay(rope);
        rope2Body = &heldStay(rope2);
        stack = &funnel.addComponent<SmokeStack>();
        stack->emit = &smokeObject;
        stack->rope = &rope;
        stack->rope2 = &rope2;
        stack->sparks = &sparks;
        stack->sparks2 = &sparks2;
        stack->Reebar = &reebar;
        stack->setEnabled(false);
        sea.setTag(tags::SeaSurface);
        for (engine::GameObject* o : w.scene().roots()) w.wake(*o);
    }
    TestWorld w;
    engine::GameObject& funnel;
    engine::GameObject& smokeObject;
    engine::GameObject& rope;
    engine::GameObject& rope2;
    engine::GameObject& sparks;
    engine::GameObject& sparks2;
    engine::GameObject& reebar;
    engine::GameObject& sea;
    engine::ParticleEmitter* smoke;
    engine::RigidBody* ropeBody;
    engine::RigidBody* rope2Body;
    SmokeStack* stack;
};

TEST(SmokeStackTest, TheBreakRunsItsThreeStepsAndCutsTheSmokeLoose) {
    Funnel f;
    f.w.frames(30);
    EXPECT_FALSE(f.sparks.activeSelf());  // nothing before the timeline enables it
    f.stack->setEnabled(true);
    const engine::ObjectRef ropeRef(&f.rope), rope2Ref(&f.rope2), smokeRef(&f.smokeObject);

    f.w.frames(1);  // start, and with it the first step, runs in the next physics step
    EXPECT_TRUE(f.sparks.activeSelf());
    EXPECT_TRUE(f.reebar.activeSelf());
    EXPECT_FALSE(f.sparks2.activeSelf());
    const double begun = f.w.app().time().now;

    const double released = playUntil(
        f.w, [&] { return !f.ropeBody->isKinematic(); }, 5.0);
    EXPECT_NEAR(released - begun, 0.5, 1.0 / 60.0 + 1e-6);
    EXPECT_TRUE(f.ropeBody->useGravity());
    EXPECT_TRUE(f.rope2Body->useGravity());
    EXPECT_FALSE(f.rope2Body->isKinematic());

    const engine::Vec3 smokeAt = f.smokeObject.position();
    const double cut = playUntil(
        f.w, [&] { return !ropeRef; }, 5.0);
    EXPECT_NEAR(cut - begun, 2.5, 1.0 / 60.0 + 1e-6);
    EXPECT_FALSE(rope2Ref);
    EXPECT_TRUE(f.sparks2.activeSelf());
    ASSERT_TRUE(smokeRef);
    EXPECT_EQ(f.smokeObject.parent(), nullptr);
    EXPECT_NEAR(glm::distance(f.smokeObject.position(), smokeAt), 0.0f, 1e-5f);
    EXPECT_FALSE(f.smoke->emitting);
    EXPECT_GT(f.smoke->liveParticles(), 0u);

    // The smoke outlives the funnel and goes once its last particle has died.
    f.w.scene().destroy(&f.funnel);
    f.w.frames(1);
    EXPECT_TRUE(smokeRef);
    const double smokeGone = playUntil(
        f.w, [&] { return !smokeRef; }, 10.0);
    // Its youngest particle was born within a twentieth of a second before the cut.
    EXPECT_NEAR(smokeGone - cut, 4.0, 0.05 + 1.0 / 60.0 + 1e-6);
}

TEST(SmokeStackTest, ABreakCutShortByTheFunnelsEndTakesNoFurtherStep) {
    Funnel f;
    f.stack->setEnabled(true);
    f.w.frames(40);  // past the release, before the cut
    ASSERT_FALSE(f.ropeBody->isKinematic());
    f.w.scene().destroy(&f.funnel);
    f.w.seconds(5.0);
    EXPECT_TRUE(engine::ObjectRef(&f.rope));
    EXPECT_TRUE(engine::ObjectRef(&f.rope2));
    EXPECT_FALSE(f.sparks2.activeSelf());
    EXPECT_TRUE(f.w.traceLines(activeEvent("sparks2", true)).empty());
}

TEST(SmokeStackTest, EnablingAgainDoesNotRestartTheBreak) {
    Funnel f;
    f.stack->setEnabled(true);
    f.w.seconds(3.0);
    f.sparks.setActive(false);
    f.stack->setEnabled(false);
    f.w.frames(1);
    f.stack->setEnabled(true);
    f.w.seconds(3.0);
    EXPECT_FALSE(f.sparks.activeSelf());
    EXPECT_EQ(f.w.traceLines(activeEvent("sparks", true)).size(), 1u);
}

TEST(SmokeStackTest, TheFirstSeaContactRemovesTheFunnel35SecondsLater) {
    Funnel f;  // left disabled: contacts reach the script all the same
    engine::GameObject& iceberg = f.w.object("Berg");
    iceberg.setTag(tags::IceBurg);
    const engine::ObjectRef funnelRef(&f.funnel);

    f.stack->onTriggerEnter(iceberg);
    f.w.seconds(40.0);
    ASSERT_TRUE(funnelRef);  // any other contact is ignored

    f.stack->onTriggerEnter(f.sea);
    const double first = f.w.app().time().now;
    f.w.seconds(10.0);
    f.stack->onTriggerEnter(f.sea);  // a second contact schedules nothing new
    const double gone = playUntil(
        f.w, [&] { return !funnelRef; }, 60.0);
    EXPECT_NEAR(gone - first, 35.0, 1.0 / 60.0 + 1e-6);
    EXPECT_EQ(f.w.traceLines("\"ev\":\"destroy\",\"obj\":\"SmokeStack1\"").size(), 1u);
}

TEST(SmokeStackTest, AReleasedFunnelFallingIntoTheSeaVolumeGoesOnce) {
    Funnel f;
    f.funnel.addComponent<engine::RigidBody>();
    f.funnel.addComponent<engine::BoxCollider>().setBox({0, 0, 0}, {2, 2, 2});
    auto& surface = f.sea.addComponent<engine::BoxCollider>();
    surface.setBox({0, 0, 0}, {200, 2, 200});
    surface.setTrigger(true);
    const engine::ObjectRef funnelRef(&f.funnel);
    f.stack->setEnabled(true);

    // From 30 up it falls through the sea volume within a few seconds.
    const double reached = playUntil(
        f.w, [&] { return f.funnel.position().y < 2.0f; }, 10.0);
    ASSERT_GT(reached, 0.0);
    const double gone = playUntil(
        f.w, [&] { return !funnelRef; }, 60.0);
    EXPECT_NEAR(gone - reached, 35.0, 0.5);
    EXPECT_EQ(f.w.traceLines("\"ev\":\"destroy\",\"obj\":\"SmokeStack1\"").size(), 1u);
}

}  // namespace
}  // namespace valdora
