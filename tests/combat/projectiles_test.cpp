// Rockets, the gun and its shells, blasts, casings, impact sounds and the flying shadow, each
// on a small scene of its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/game_registry.h"
#include "combat/AAbullets.h"
#include "combat/DestroyGameOBJ.h"
#include "combat/FORCEcolin.h"
#include "combat/FlyShaddow.h"
#include "combat/PlaySoundTrigger.h"
#include "combat/SAMrocket.h"
#include "combat/TurretfireAAA.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/particle_emitter.h"
#include "menus/vocabulary.h"
#include "rescue/template_world.h"
#include "sinking/sinking_support.h"

namespace valdora {
namespace {

using rescue_tests::templateOf;
using rescue_tests::TemplateWorld;
using sinking_test::traceTimes;

// Each test puts the script it checks on an object in a small world, wakes that object and runs
// frames, then judges the result by what the scene holds and by the spawn, destroy and sound lines
// in the trace. Strikes and trigger contacts are mostly sent by calling the script's own hook by
// hand, which fixes their order; the blast and casing tests leave them to the running frames. A
// script's fields are set before its object is woken, and whatever it looks for at the start, such
// as a target or helicopter, is in the scene before that.
constexpr double kFrame = 1.0 / 60.0;
// Things happen only on frame boundaries, so a time read from the trace can be off by up to one
// frame; the extra 1e-4 absorbs rounding in the summed clock.
constexpr double kSlack = kFrame + 1e-4;

// Taken by value because each name is moved into its blueprint. Every template gets a body with
// default settings, so a test that needs gravity off has to spell out its own blueprints.
TemplateWorld worldWith(std::vector<std::string> templates) {
    std::vector<engine::ObjectBlueprint> rockets;
    for (std::string& name : templates) rockets.push_back(templateOf(std::move(name), "Untagged", {{"RigidBody", {}}}));
    return TemplateWorld(rockets);
}

// A rocket at the origin facing +z with three trails behind it.
struct Rocket {
    // Leaves the rocket asleep so that a test can place the target first and then wake it. The
    // trails are children of the rocket, which is why they would go with it if they were not
    // detached at the burst.
    explicit Rocket(TemplateWorld& w, float range, float speed) {
        object = &w.object("Rocket");
        script = &object->addComponent<SAMrocket>();
        script->myRange = range;
        script->mySpeed = speed;
        script->explosion = {{"Burst"}};
        for (engine::ObjectRef* ref : {&script->emit, &script->emit2, &script->emit3}) {
            engine::GameObject& trail = w.object("Trail", object);
            auto& e = trail.addComponent<engine::ParticleEmitter>();
            e.rate = 30.0f;
            e.lifetime = 1.0f;
            trails.push_back(&e);
            *ref = &trail;
        }
    }
    engine::GameObject* object;
    SAMrocket* script;
    std::vector<engine::ParticleEmitter*> trails;
};

TEST(SAMrocket, SlowsHomesOnTheTargetAndBurstsOnceItHasFlownItsRange) {
    TemplateWorld w = worldWith({"Burst"});
    engine::GameObject& target = w.object(names::FireWorktarget);
    target.setPosition({30.0f, 0.0f, 30.0f});
    w.wake(target);
    Rocket r(w, 10.0f, 20.0f);
    w.wake(*r.object);
    w.frames(1);
    // Turned at the target after its first move straight ahead.
    const engine::Vec3 toTarget = glm::normalize(target.position() - r.object->position());
    // The target lies 45 degrees off the rocket's first heading, where this product is about 0.70;
    // 0.999 allows an error of roughly 2.6 degrees.
    EXPECT_GT(glm::dot(r.object->forward(), toTarget), 0.999f);
    // The whole first move of 20 / 60 = 0.333 went along z. Had the rocket turned before moving, z
    // would be only about 0.236.
    EXPECT_NEAR(r.object->position().z, 20.0f * kFrame, 1e-3);
    // It loses one unit of speed per second, so a single frame takes off 1/60.
    EXPECT_FLOAT_EQ(r.script->mySpeed, 20.0f - float(kFrame));

    // Runs until the burst shows up in the trace, with one second as the limit. Solving 20 t - t^2
    // / 2 = 10 gives t = 20 - sqrt(380), about 0.506.
    const double burstAt = sinking_test::playUntil(
        w, [&] { return !w.traceLines("\"template\":\"Burst\"").empty(); }, 1.0);
    // 20 t - t^2 / 2 reaches 10 after about half a game second.
    EXPECT_NEAR(burstAt, 0.506, kSlack);
    // The trails are cut loose where they were and emit no more.
    for (engine::ParticleEmitter* trail : r.trails) {
        EXPECT_EQ(trail->object().parent(), nullptr);
        EXPECT_FALSE(trail->emitting);
        EXPECT_TRUE(trail->removingWhenDone());
    }
    // Long enough to pass the 0.1 s between burst and removal, yet well inside the trails'
    // particle lifetime of one second, so the rocket is gone while its trails are still there.
    w.seconds(0.3);
    EXPECT_EQ(w.traceLines("\"template\":\"Burst\"").size(), 1u);
    const std::vector<double> gone = traceTimes(w, "\"ev\":\"destroy\",\"obj\":\"Rocket\"");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NEAR(gone[0] - burstAt, 0.1, kSlack);
    EXPECT_NE(w.scene().findByName("Trail"), nullptr) << "trails outlive the rocket";
    // Together with the 0.3 s above this makes 1.3 s since the burst, more than the one second a
    // particle lives.
    w.seconds(1.0);
    EXPECT_EQ(w.scene().findByName("Trail"), nullptr) << "and go once their last particle has died";
}

TEST(SAMrocket, WithoutATargetItMovesForItsFirstFrameAndBursts) {
    TemplateWorld w = worldWith({"Burst"});
    // A range of 100 cannot be the cause of the burst here: one frame at speed 30 covers only half
    // a unit.
    Rocket r(w, 100.0f, 30.0f);
    w.wake(*r.object);
    w.frames(1);
    EXPECT_EQ(w.traceLines("\"template\":\"Burst\"").size(), 1u);
    EXPECT_NEAR(r.object->position().z, 30.0f * kFrame, 1e-3);
    // The rocket is not removed in the frame it bursts, so the test waits past the 0.1 s delay.
    w.seconds(0.2);
    EXPECT_EQ(w.scene().findByName("Rocket"), nullptr);
    // Burst before they made a particle, the trails have nothing to fade and go with it.
    EXPECT_EQ(w.scene().findByName("Trail"), nullptr);
}

TEST(SAMrocket, AScudBurstsItButOnlyOnce) {
    TemplateWorld w = worldWith({"Burst"});
    engine::GameObject& target = w.object(names::FireWorktarget);
    // Target and range are both far beyond what a few frames at speed 10 can cover, which leaves
    // the scud as the only reason to burst.
    target.setPosition({0.0f, 0.0f, 500.0f});
    w.wake(target);
    Rocket r(w, 1000.0f, 10.0f);
    w.wake(*r.object);
    engine::GameObject& scud = w.object("Launcher");
    scud.setTag(tags::Scud);
    engine::GameObject& other = w.object("Rock");
    w.frames(1);
    // An object without the scud tag is struck first, to show that contact alone does not set the
    // rocket off.
    r.script->onCollisionEnter(other);
    EXPECT_TRUE(w.traceLines("\"template\":\"Burst\"").empty());
    r.script->onTriggerEnter(scud);
    r.script->onCollisionEnter(scud);
    // Three frames are 0.05 s, less than the 0.1 s a rocket stays after bursting at its range, so
    // the script still exists to take a third strike.
    w.frames(3);
    r.script->onTriggerEnter(scud);
    EXPECT_EQ(w.traceLines("\"template\":\"Burst\"").size(), 1u);
}

// The gun at the origin, facing +z, its casings thrown out to its right (+x).
struct Gun {
    // Wakes the gun itself, after all fields are filled and the ejector is in place, so a test
    // needs only to send it enemies.
    explicit Gun(TemplateWorld& w) {
        object = &w.object("Gun");
        script = &object->addComponent<TurretfireAAA>();
        script->projectile = {"Shell"};
        script->projectileSpeed = 80.0f;
        script->emptyshell = {"Casing"};
        script->emptyshellspeed = 3.0f;
        script->particlePrefab = {"Flash"};
        script->coolDown = 0.5f;
        engine::GameObject& ejector = w.object("Ejector", object);
        ejector.setLocalPosition({0.5f, 0.0f, 0.0f});
        script->shellcasepos = &ejector;
        w.wake(*object);
    }
    engine::GameObject* object;
    TurretfireAAA* script;
};

TEST(TurretfireAAA, FiresShellCasingAndFlashOncePerCoolDownWhileAnEnemyIsInRange) {
    TemplateWorld w({templateOf("Shell", "AAbullet", {{"RigidBody", {{"useGravity", false}}}}),
                     templateOf("Casing", "Untagged", {{"RigidBody", {{"useGravity", false}}}}), templateOf("Flash")});
    Gun gun(w);
    engine::GameObject& drone = w.object("Drone");
    drone.setTag(tags::Enemy);
    // One second without a target, twice the cool-down, so the timer is already past its limit
    // when the drone arrives.
    w.frames(60);
    EXPECT_TRUE(w.traceLines("\"spawn\"").empty()) << "no target, no shots";
    gun.script->onTriggerEnter(drone);
    // Ninety frames are 1.5 s. With 31 frames between shots they fall on frames 1, 32 and 63, and
    // the next would be on 94; with 30 between them the fourth would fall on 91. Either way three
    // fit.
    w.frames(90);
    const std::vector<double> shots = traceTimes(w, "\"template\":\"Shell\"");
    ASSERT_EQ(shots.size(), 3u) << "the timer had run on, so the first shot comes at once";
    // Then one in the first frame by which more than 0.5 s have added up since the last.
    for (std::size_t i = 1; i < shots.size(); ++i) {
        EXPECT_GT(shots[i] - shots[i - 1], 0.5 - 1e-4);
        EXPECT_LT(shots[i] - shots[i - 1], 0.5 + kSlack);
    }
    EXPECT_EQ(traceTimes(w, "\"template\":\"Casing\"").size(), 3u);
    EXPECT_EQ(traceTimes(w, "\"template\":\"Flash\"").size(), 3u);

    // Several objects carry this name by now. It does not matter which one is found, since the gun
    // has not moved and gives each the same velocity.
    engine::GameObject* shell = w.scene().findByName("Shell");
    engine::GameObject* casing = w.scene().findByName("Casing");
    ASSERT_TRUE(shell && casing);
    EXPECT_NEAR(shell->getComponent<engine::RigidBody>()->velocity().z, 80.0f, 1e-3);
    EXPECT_NEAR(casing->getComponent<engine::RigidBody>()->velocity().x, 3.0f, 1e-3);

    // The drone is still the target, so more flashes appear meanwhile. Entry 0 of each list is the
    // oldest, which pairs the first flash with the first removal.
    w.seconds(5.0);
    const std::vector<double> flashes = traceTimes(w, "\"template\":\"Flash\"");
    const std::vector<double> flashGone = traceTimes(w, "\"ev\":\"destroy\",\"obj\":\"Flash\"");
    ASSERT_FALSE(flashGone.empty());
    EXPECT_NEAR(flashGone[0] - flashes[0], 5.0, kSlack);
}

TEST(TurretfireAAA, OneOfTwoEnemiesLeavingPausesFireUntilTheOtherStaysAgain) {
    TemplateWorld w = worldWith({"Shell", "Casing", "Flash"});
    Gun gun(w);
    engine::GameObject& a = w.object("DroneA");
    engine::GameObject& b = w.object("DroneB");
    engine::GameObject& bird = w.object("Gull");
    a.setTag(tags::Enemy);
    b.setTag(tags::Enemy);
    gun.script->onTriggerEnter(a);
    gun.script->onTriggerEnter(b);
    // The exit clears the target even though b never left. No frame has run since the two entered,
    // so the gun has had no chance to fire.
    gun.script->onTriggerExit(a);
    gun.script->onTriggerStay(bird);  // not an enemy: no target
    w.frames(90);
    EXPECT_TRUE(traceTimes(w, "\"template\":\"Shell\"").empty());
    // Physics sends no stay here because the drones have no colliders; the pause lasts until this
    // call. The timer ran on for 1.5 s in the meantime, so the very next frame fires.
    gun.script->onTriggerStay(b);
    w.frames(1);
    EXPECT_EQ(traceTimes(w, "\"template\":\"Shell\"").size(), 1u);
}

TEST(AAbullets, EveryImpactBurstsAndTheShellGoesAfterTwoSeconds) {
    TemplateWorld w = worldWith({"Puff"});
    engine::GameObject& shell = w.object("Shell");
    shell.addComponent<AAbullets>().Explosion = {"Puff"};
    w.wake(shell);
    w.frames(1);
    engine::GameObject& ground = w.object("Ground");
    // Two strikes give two bursts and leave the shell in place, unlike the rocket, which bursts
    // once.
    shell.getComponent<AAbullets>()->onCollisionEnter(ground);
    shell.getComponent<AAbullets>()->onCollisionEnter(ground);
    EXPECT_EQ(w.traceLines("\"template\":\"Puff\"").size(), 2u);
    // With the first frame this comes to about 1.917 s, just short of two seconds, and the 0.2 s
    // below takes it to about 2.117 s.
    w.seconds(1.9);
    EXPECT_NE(w.scene().findByName("Shell"), nullptr);
    w.seconds(0.2);
    EXPECT_EQ(w.scene().findByName("Shell"), nullptr);
}

TEST(FORCEcolin, PushesBodiesWithinReachAwayAndGoesHalfASecondAfterFirstFindingOne) {
    TemplateWorld w({});
    auto body = [&](const char* name, engine::Vec3 at) -> engine::RigidBody& {
        engine::GameObject& o = w.object(name);
        o.setPosition(at);
        o.addComponent<engine::SphereCollider>().setSphere({0, 0, 0}, 0.25f);
        auto& b = o.addComponent<engine::RigidBody>();
        // Without gravity a body moves only if the blast pushes it, which is what lets the test
        // ask for no upward speed and for an untouched body to be exactly at rest.
        b.setUseGravity(false);
        w.wake(o);
        return b;
    };
    engine::GameObject& blast = w.object("Blast");
    blast.addComponent<FORCEcolin>().power = 50.0f;
    w.wake(blast);
    w.seconds(1.0);
    EXPECT_NE(w.scene().findByName("Blast"), nullptr) << "nothing near, so it stays";

    engine::RigidBody& near = body("Crate", {1.0f, 0.0f, 0.0f});
    engine::RigidBody& far = body("Barrel", {0.0f, 0.0f, -4.0f});
    // Read before any frame sees the crate. The blast is a second old by now, so a lifetime
    // counted from waking would have ended already.
    const double arrived = w.app().time().now;
    // A tenth of a second, so the speeds are read while the blast still exists.
    w.frames(6);
    EXPECT_GT(near.velocity().x, 0.1f) << "pushed away from the blast";
    EXPECT_NEAR(near.velocity().y, 0.0f, 1e-3);
    EXPECT_EQ(far.velocity(), engine::Vec3(0.0f)) << "out of reach";
    w.seconds(1.0);
    const std::vector<double> gone = traceTimes(w, "\"ev\":\"destroy\",\"obj\":\"Blast\"");
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_NEAR(gone[0] - arrived, 0.5, 0.05);
}

TEST(DestroyGameOBJ, ACasingGoesOnStrikingTheOceanAndStaysOnTheDeck) {
    for (const char* below : {names::Ocean, "Deck"}) {
        SCOPED_TRACE(below);
        TemplateWorld w({});
        engine::GameObject& floor = w.object(below);
        floor.addComponent<engine::BoxCollider>().setBox({0, 0, 0}, {20, 1, 20});
        w.wake(floor);
        engine::GameObject& casing = w.object("Casing");
        // The floor's top is at 0.5 and the casing's underside at 1.9, a drop of 1.4 that takes
        // about 0.53 s at 9.81 m/s^2; the two seconds below leave ample time to strike.
        casing.setPosition({0.0f, 2.0f, 0.0f});
        casing.addComponent<engine::BoxCollider>().setBox({0, 0, 0}, {0.2f, 0.2f, 0.2f});
        casing.addComponent<engine::RigidBody>();
        casing.addComponent<DestroyGameOBJ>();
        w.wake(casing);
        w.seconds(2.0);
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        EXPECT_EQ(w.scene().findByName("Casing") == nullptr, below == std::string(names::Ocean));
    }
}

TEST(PlaySoundTrigger, SoundsOnceOnIceOnTheGroundOnlyAsANukeAndOnAAAEveryTime) {
    struct Case {
        const char* what;
        bool nuke;
        const char* tag;
        const char* name;
        // Ground and iceberg are told by tag, AAA by the object's name.
        int sounds;  // after two strikes
        bool colliderOn;
    };
    const Case cases[] = {
        {"ground without Nuke is silent", false, "Ground", "Field", 0, true},
        {"ground as a nuke", true, "Ground", "Field", 2, true},
        {"iceberg once, collider off", false, "IceBurg", "Berg", 1, false},
        {"the object named AAA", false, "Untagged", "AAA", 2, true},
        {"tagged AAA is not named AAA", false, "AAA", "Gun", 0, true},
        {"anything else", true, "Untagged", "Rock", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TemplateWorld w({});
        engine::GameObject& bomb = w.object("Bomb");
        auto& collider = bomb.addComponent<engine::SphereCollider>();
        auto& sound = bomb.addComponent<PlaySoundTrigger>();
        sound.playsoundclip = {{"Boom1"}};
        sound.Nuke = c.nuke;
        w.wake(bomb);
        engine::GameObject& other = w.object(c.name);
        other.setTag(c.tag);
        sound.onCollisionEnter(other);
        // The second strike is sent by hand, so it arrives even when the first has switched the
        // collider off. One sound for the iceberg therefore shows that the script itself refuses a
        // repeat.
        sound.onCollisionEnter(other);
        EXPECT_EQ(w.traceLines("\"clip\":\"Boom1\"").size(), std::size_t(c.sounds));
        EXPECT_EQ(collider.enabled(), c.colliderOn);
    }
}

TEST(FlyShaddow, FollowsTheNearestHelicopterOnTheGroundAndGoesWithoutOne) {
    TemplateWorld none({});
    engine::GameObject& lonely = none.object("Shadow");
    lonely.addComponent<FlyShaddow>();
    none.wake(lonely);
    none.frames(1);
    none.frames(1);
    EXPECT_EQ(none.scene().findByName("Shadow"), nullptr) << "removed in its first frame";

    TemplateWorld w({});
    engine::GameObject& shadow = w.object("Shadow");
    shadow.addComponent<FlyShaddow>();
    shadow.setPosition({10.0f, 0.0f, 0.0f});
    auto heli = [&](const char* name, engine::Vec3 at, float heading) -> engine::GameObject& {
        engine::GameObject& o = w.object(name);
        o.setTag(tags::Heli);
        o.setPosition(at);
        o.setRotation(engine::eulerDegrees({0.0f, heading, 0.0f}));
        w.wake(o);
        return o;
    };
    // Made before the nearer one, so a shadow that simply took the first helicopter would end up
    // here.
    heli("Far", {-30.0f, 20.0f, 0.0f}, 0.0f);
    engine::GameObject& near = heli("Near", {12.0f, 25.0f, 5.0f}, 90.0f);
    // Woken last, because a shadow that finds no helicopter removes itself.
    w.wake(shadow);
    w.frames(1);
    // Takes x and z from the helicopter but not its height of 25.
    EXPECT_EQ(shadow.position(), engine::Vec3(12.0f, 0.0f, 5.0f));
    // A heading of 90 degrees points along +x, and the 90 in the height makes the shadow face
    // about 89.4 degrees up from the ground.
    EXPECT_GT(glm::dot(shadow.forward(), glm::normalize(engine::Vec3(1.0f, 90.0f, 0.0f))), 0.9999f);

    // Between searches it keeps to the one it found, wherever that goes.
    near.setPosition({-100.0f, 25.0f, 0.0f});
    // Far is now the closer one, about 47 units from the shadow against some 115 for Near, so a
    // new search in this frame would have switched to it.
    w.frames(1);
    EXPECT_EQ(shadow.position(), engine::Vec3(-100.0f, 0.0f, 0.0f));

    engine::GameObject& volume = w.object("Hangar");
    volume.setTag(tags::DeleteShaddow);
    shadow.getComponent<FlyShaddow>()->onTriggerEnter(volume);
    w.frames(1);
    EXPECT_EQ(w.scene().findByName("Shadow"), nullptr);
}

}  // namespace
}  // namespace valdora
