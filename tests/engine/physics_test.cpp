#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/fields.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"

using namespace engine;

namespace {

// Expected numbers lean on this length: 50 steps make one second, and a speed of 1 covers 0.02 a
// step.
constexpr float kStep = 0.02f;

// Sets one bit per listed layer, so layers({2, 3}) gives binary 1100. Numbers must lie in 0 to 31,
// as the shift is done on a 32-bit value, and the result relies on a new LayerMask starting empty.
LayerMask layers(std::initializer_list<int> list) {
    LayerMask m;
    for (int l : list) m.bits |= 1u << l;
    return m;
}
constexpr LayerMask kAll{0xffffffffu};

// Writes "<event>:<other>@<step>" into a journal shared by every recorder of a test, under
// the recorder's own label, so order across objects is visible too.
class Recorder : public Script {
public:
    const char* typeName() const override { return "Recorder"; }
    // Borrowed and may be null, in which case events go to mine alone.
    std::vector<std::string>* journal = nullptr;
    std::string label;
    // A pointer rather than a number, so each event picks up the counter as it stands when the
    // event arrives. Null leaves the "@step" part off.
    const int* stepNo = nullptr;
    std::function<void(GameObject&)> onCollision;

    std::vector<std::string> mine;  // without the label

    // The event is noted before the callback runs, so a handler that switches objects off cannot
    // lose the entry that triggered it.
    void onCollisionEnter(GameObject& other) override {
        note("collision", other);
        if (onCollision) onCollision(other);
    }
    void onTriggerEnter(GameObject& other) override { note("enter", other); }
    void onTriggerStay(GameObject& other) override { note("stay", other); }
    void onTriggerExit(GameObject& other) override { note("exit", other); }

private:
    // For a recorder labelled "zone" that meets Cart at step 4, mine gets "enter:Cart@4" and the
    // journal gets "zone enter:Cart@4".
    void note(const char* what, GameObject& other) {
        std::string e = std::string(what) + ":" + other.name();
        if (stepNo) e += "@" + std::to_string(*stepNo);
        mine.push_back(e);
        if (journal) journal->push_back(label + " " + e);
    }
};

// Moves its object by a fixed amount every physics step, as the game's motion scripts do.
class Mover : public Script {
public:
    const char* typeName() const override { return "Mover"; }
    Vec3 perStep{0.0f};
    // Adds to the current world position, so a cart that starts at x = -3 and moves 0.5 a step is
    // at -1 after four steps and at 1.5 after nine.
    void fixedUpdate() override { object().setPosition(object().position() + perStep); }
};

// GoogleTest builds a new fixture for each test, so every test starts with an empty journal and
// step 0. The order of the members matters: app is constructed with registry, and scene refers to
// something app hands out.
class PhysicsTest : public testing::Test {
protected:
    ComponentRegistry registry;
    Application app{AppConfig{}, registry};
    Scene& scene = app.emptyScene("Test");
    std::vector<std::string> journal;
    int stepNo = 0;

    // The position is set after the parent is known and is in world space, so a child is placed
    // where it should be seen, not relative to its parent. The size is the full extent: a box of
    // size 1 has its faces 0.5 from its centre. Without a body on it or on an ancestor, the box is
    // a static collider.
    GameObject& box(const std::string& name, const Vec3& pos, const Vec3& size = Vec3(1.0f),
                    GameObject* parent = nullptr) {
        GameObject& o = scene.createObject(name, parent);
        o.setPosition(pos);
        o.addComponent<BoxCollider>().setBox(Vec3(0.0f), size);
        return o;
    }
    // Mass, drag and constraints keep the component's starting values. Some expected numbers count
    // on these: the explosion test on a mass of 1, the gravity test on no linear drag.
    RigidBody& body(GameObject& o, bool kinematic = false, bool gravity = true) {
        auto& b = o.addComponent<RigidBody>();
        b.setKinematic(kinematic);
        b.setUseGravity(gravity);
        return b;
    }
    // Points the script at the fixture's own journal and counter, so recorders on different
    // objects write into one sequence.
    Recorder& recorder(GameObject& o, const std::string& label) {
        auto& r = o.addComponent<Recorder>();
        r.journal = &journal;
        r.label = label;
        r.stepNo = &stepNo;
        return r;
    }
    // The counter goes up before the step runs, so events of the first step are stamped 1.
    void steps(int n) {
        for (int i = 0; i < n; ++i) {
            ++stepNo;
            scene.physics().step(kStep);
        }
    }
    // Each frame is exactly one step long and counted as one, so step numbers in expected events
    // hold only while a frame of this length runs a single physics step. Waking is repeated on
    // every call, which covers objects made since the last one.
    void frames(int n) {
        // Objects built in code wake when asked; level loading does this for its trees.
        for (GameObject* root : scene.roots()) scene.wake(*root);
        for (int i = 0; i < n; ++i) {
            ++stepNo;
            app.frame(kStep);
        }
    }
};

// --- Bodies ---------------------------------------------------------------------------

TEST_F(PhysicsTest, GravityPullsOnlyBodiesThatUseIt) {
    GameObject& falling = box("Falling", Vec3(0, 10, 0));
    body(falling);
    GameObject& floating = box("Floating", Vec3(5, 10, 0));
    body(floating, false, false);
    steps(50);
    // One second of semi-implicit Euler from rest: the drop is g dt^2 n(n+1)/2.
    EXPECT_NEAR(falling.position().y, 10.0f - 9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
    // Fifty steps of 0.02 add up to one second, so the speed equals g. Any linear drag at the
    // start would make it smaller.
    EXPECT_NEAR(falling.getComponent<RigidBody>()->velocity().y, -9.81f, 1e-3f);
    // Compared exactly: without gravity nothing may nudge the body, not even by a rounding error.
    EXPECT_EQ(floating.position(), Vec3(5, 10, 0));
}

// A step divides linear velocity by 1 + 2 * 0.02 = 1.04 and angular velocity by 1.02. After five
// steps 10 becomes about 8.22 and 3 becomes about 2.72.
TEST_F(PhysicsTest, DragDividesVelocityEveryStep) {
    GameObject& o = box("Puck", Vec3(0.0f));
    RigidBody& b = body(o, false, false);
    b.setDrag(2.0f);
    b.setAngularDrag(1.0f);
    b.setVelocity(Vec3(10, 0, 0));
    b.setAngularVelocity(Vec3(0, 3, 0));
    steps(5);
    EXPECT_NEAR(b.velocity().x, 10.0f / std::pow(1.0f + 2.0f * kStep, 5.0f), 1e-4f);
    EXPECT_NEAR(b.angularVelocity().y, 3.0f / std::pow(1.0f + 1.0f * kStep, 5.0f), 1e-4f);
}

// Slow bodies the game pushes or sets moving must not be put to rest mid-motion: resting
// zeroes the velocity, so a steady push would build speed only in fits and a drifting
// boat would stop dead. Each body is pushed along x every step (or only set moving) for
// three minutes; its speed must never drop from one step to the next and must end where
// drag and push balance.
TEST_F(PhysicsTest, PushedAndDriftingBodiesNeverLoseSpeedToResting) {
    struct Case {
        const char* what;
        float mass, drag, force, startSpeed;
    };
    const Case cases[] = {
        {"liner on cruise alone", 20.0f, 0.1f, 1.0f, 0.0f},   {"lifeboat on the water", 1.0f, 1.0f, 0.05f, 0.0f},
        {"rescue ship pulling away", 5.0f, 0.3f, 0.5f, 0.0f}, {"feather push without drag", 1.0f, 0.0f, 0.001f, 0.0f},
        {"raft coasting, no push", 0.5f, 0.0f, 0.0f, 0.05f},
    };
    constexpr int kSteps = 3 * 60 * 50;
    std::vector<RigidBody*> bodies;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        GameObject& o = box(cases[i].what, Vec3(0, 0, float(i) * 100.0f));
        RigidBody& b = body(o, false, false);
        b.setMass(cases[i].mass);
        b.setDrag(cases[i].drag);
        b.setVelocity(Vec3(cases[i].startSpeed, 0, 0));
        bodies.push_back(&b);
    }
    std::vector<float> last(std::size(cases), -1.0f);
    std::vector<int> drops(std::size(cases), 0);
    for (int n = 0; n < kSteps; ++n) {
        for (std::size_t i = 0; i < std::size(cases); ++i)
            if (cases[i].force > 0.0f) bodies[i]->addForce(Vec3(cases[i].force, 0, 0));
        steps(1);
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            const float v = bodies[i]->velocity().x;
            if (v < last[i] * (1.0f - 1e-5f)) ++drops[i];
            last[i] = v;
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        EXPECT_EQ(drops[i], 0);
        const float seconds = kSteps * kStep;
        const float expected = c.drag > 0.0f ? c.force / (c.mass * c.drag) : c.startSpeed + c.force / c.mass * seconds;
        EXPECT_NEAR(last[i], expected, expected * 0.01f);
    }
}

// A script's move restarts a body's rest clock, as a push does: a slow drifter nudged along
// for most of the rest time and then left alone must drift on for a while before it rests,
// not stop dead at once as though the clock had been running all along.
TEST_F(PhysicsTest, AScriptsMoveRestartsTheRestClock) {
    GameObject& o = box("Raft", Vec3(0.0f));
    RigidBody& b = body(o, false, false);
    b.setVelocity(Vec3(0.001f, 0, 0));
    const int nudges = static_cast<int>(1.9f / kStep);
    for (int n = 0; n < nudges; ++n) {
        o.setPosition(o.position() + Vec3(0, 0, 0.0001f));
        steps(1);
    }
    steps(static_cast<int>(1.0f / kStep));
    EXPECT_EQ(b.velocity().x, 0.001f);
}

// Freezes height and two rotation axes, then sets velocity along both frozen and free axes, so the
// test shows that the frozen ones are held and the others still move.
TEST_F(PhysicsTest, ConstraintsFreezeWorldAxes) {
    GameObject& o = box("Sled", Vec3(0.0f));
    RigidBody& b = body(o);
    RigidBody::Constraints c;
    c.freezePositionY = true;
    c.freezeRotationX = true;
    c.freezeRotationZ = true;
    b.setConstraints(c);
    steps(1);  // the body enters the world with its constraints
    b.setVelocity(Vec3(1, 1, 0));
    b.setAngularVelocity(Vec3(1, 1, 1));
    steps(10);
    // The free axis moves as usual: ten steps at speed 1 cover 10 * 0.02 = 0.2.
    EXPECT_NEAR(o.position().x, 0.2f, 1e-4f);
    EXPECT_EQ(o.position().y, 0.0f);  // neither gravity nor the push moved it up or down
    EXPECT_EQ(b.angularVelocity().x, 0.0f);
    EXPECT_EQ(b.angularVelocity().z, 0.0f);
    // The test sets no angular drag, so 0.05 is the value a body starts with. Ten divisions by
    // 1.001 leave about 0.990.
    EXPECT_NEAR(b.angularVelocity().y, 1.0f / std::pow(1.0f + 0.05f * kStep, 10.0f), 1e-4f);
}

// A push of 10 on mass 2 for one step gives 10 / 2 * 0.02 = 0.1. In own axes, a yaw of 90 degrees
// turns +Z into +X, and a pitch of 90 degrees turns it into -Y.
TEST_F(PhysicsTest, ForcesActForOneStepInWorldOrOwnAxes) {
    struct Case {
        const char* name;
        Vec3 eulerDeg;
        bool relative;
        Vec3 expected;  // velocity after one step of a 10-unit push along +Z on mass 2
    };
    const Case cases[] = {
        {"world", Vec3(0, 90, 0), false, Vec3(0, 0, 0.1f)},
        {"own, turned right", Vec3(0, 90, 0), true, Vec3(0.1f, 0, 0)},
        {"own, pitched down", Vec3(90, 0, 0), true, Vec3(0, -0.1f, 0)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& o = box(k.name, Vec3(0.0f));
        o.setRotation(eulerDegrees(k.eulerDeg));
        RigidBody& b = body(o, false, false);
        b.setMass(2.0f);
        // One step without a push first, so the body is already in the world with its mass and
        // rotation when the force is added.
        steps(1);
        if (k.relative)
            b.addRelativeForce(Vec3(0, 0, 10));
        else
            b.addForce(Vec3(0, 0, 10));
        steps(1);
        const Vec3 v = b.velocity();
        EXPECT_NEAR(v.x, k.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, k.expected.y, 1e-5f);
        EXPECT_NEAR(v.z, k.expected.z, 1e-5f);
        steps(1);  // the force is gone: no further gain
        EXPECT_NEAR(glm::length(b.velocity()), 0.1f, 1e-5f);
        // Every case puts its box at the origin, so the earlier one has to leave the world or the
        // two would push each other apart.
        o.setActive(false);
    }
}

TEST_F(PhysicsTest, ExplosionPushFadesWithDistanceToTheNearestPoint) {
    struct Case {
        const char* name;
        Vec3 at;
        float upwards;
        Vec3 expected;  // velocity after one step, mass 1: force 10, radius 5
    };
    // The box's near face is 0.5 closer than its centre.
    const Case cases[] = {
        {"half way", Vec3(3, 0, 0), 0.0f, Vec3(10 * (1 - 2.5f / 5) * kStep, 0, 0)},
        {"out of reach", Vec3(6, 0, 0), 0.0f, Vec3(0.0f)},
        {"lifted", Vec3(3, 0, 0), 2.5f, glm::normalize(Vec3(2.5f, 2.5f, 0)) * (10 * (1 - 2.5f / 5) * kStep)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& o = box(k.name, k.at);
        RigidBody& b = body(o, false, false);
        steps(1);
        b.addExplosionForce(10.0f, Vec3(0.0f), 5.0f, k.upwards);
        steps(1);
        const Vec3 v = b.velocity();
        EXPECT_NEAR(v.x, k.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, k.expected.y, 1e-5f);
        EXPECT_NEAR(v.z, k.expected.z, 1e-5f);
        o.setActive(false);
    }
}

// Setting the position is a jump, not a motion. Were it read as movement, 100 units in one step
// would mean a speed of 5000; instead the body goes on from the new place at its old speed and
// ends at 100.02.
TEST_F(PhysicsTest, ScriptMoveTeleportsADynamicBodyAndKeepsItsVelocity) {
    GameObject& o = box("Boat", Vec3(0.0f));
    RigidBody& b = body(o, false, false);
    b.setVelocity(Vec3(1, 0, 0));
    steps(1);
    o.setPosition(Vec3(100, 0, 0));
    steps(1);
    EXPECT_NEAR(o.position().x, 100.0f + kStep, 1e-4f);
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-5f);
}

TEST_F(PhysicsTest, SwitchingKinematicAndGravityAtRunTime) {
    GameObject& ground = box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
    (void)ground;
    // A funnel held by the ship, then released; then the liner frozen where it lies.
    GameObject& funnel = box("Funnel", Vec3(0, 5, 0));
    // Starts kinematic, so the funnel must hang at exactly 5 until it is released.
    RigidBody& b = body(funnel, true, false);
    steps(20);
    EXPECT_EQ(funnel.position(), Vec3(0, 5, 0));
    b.setUseGravity(true);
    b.setKinematic(false);
    steps(20);
    const float fallen = funnel.position().y;
    // Twenty steps of free fall drop it by 9.81 * 0.0004 * 210, about 0.82, to roughly y = 4.18,
    // still well above the ground.
    EXPECT_LT(fallen, 4.5f);
    b.setKinematic(true);
    b.setUseGravity(false);
    b.setDrag(300.0f);
    steps(20);
    // The funnel was falling when it was made kinematic. The exact comparison shows that none of
    // that speed carries on moving it.
    EXPECT_EQ(funnel.position().y, fallen);
    // Kinematic again, Bullet's copy follows the object.
    funnel.setPosition(Vec3(3, 3, 3));
    steps(2);
    EXPECT_EQ(funnel.position(), Vec3(3, 3, 3));
    auto hit = scene.physics().raycast(Vec3(3, 10, 3), Vec3(0, -1, 0), kAll);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &funnel);
    // The ray starts at y = 10 and the top face is at 3.5, which gives 6.5. The old place at x = 0
    // plays no part, so the hit shows that the collider moved along.
    EXPECT_NEAR(hit->distance, 6.5f, 1e-3f);
}

TEST_F(PhysicsTest, BodyOnAncestorCarriesTheCollidersOfItsChildren) {
    box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
    GameObject& ship = scene.createObject("Ship");
    ship.setPosition(Vec3(0, 3, 0));
    body(ship);
    // The child's collider hangs 1 below the ship's origin.
    box("Keel", Vec3(0, 2, 0), Vec3(2, 1, 2), &ship);
    // Three seconds leave ample time to land and settle, as the keel has only 1.5 to fall.
    steps(150);
    EXPECT_NEAR(ship.position().y, 1.5f, 0.05f);  // keel resting on the ground, ship above it
    EXPECT_NEAR(scene.findByName("Keel")->position().y, 0.5f, 0.05f);
}

// --- Events -----------------------------------------------------------------------------

TEST_F(PhysicsTest, CollisionEnterReachesBothPartiesOnceEvenDisabledScripts) {
    GameObject& ground = box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
    recorder(ground, "ground");
    GameObject& crate = scene.createObject("Crate");
    crate.setPosition(Vec3(0, 2, 0));
    body(crate);
    // A disabled script must still hear collisions, so this recorder is expected in the journal
    // like the others.
    static_cast<Component&>(recorder(crate, "crate")).setEnabled(false);
    GameObject& side = box("Side", Vec3(0, 2, 0), Vec3(1.0f), &crate);
    recorder(side, "side");
    // The landing comes after roughly half a second of these two. The remaining steps show that
    // lying on the ground does not raise the event again.
    steps(100);
    // One landing, heard once: the ground hears of the body's object; the child collider's
    // object and then the body's object hear of the ground.
    ASSERT_EQ(journal.size(), 3u) << testing::PrintToString(journal);
    // Takes the "@step" ending from the first entry, so the test does not fix when the crate lands
    // but does require all three to hear of it in the same step.
    const std::string at = journal[0].substr(journal[0].find('@'));
    EXPECT_EQ(journal, (std::vector<std::string>{"ground collision:Crate" + at, "side collision:Ground" + at,
                                                 "crate collision:Ground" + at}));
}

TEST_F(PhysicsTest, AHandlerThatSwitchesOffTheOtherPartyStopsItsEvents) {
    GameObject& ground = box("Ground", Vec3(0, -0.5f, 0), Vec3(50, 1, 50));
    Recorder& g = recorder(ground, "ground");
    // The gap to the ground is 0.1, and free fall covers about 0.22 in ten steps, so contact is
    // sure to happen within them.
    GameObject& crate = box("Crate", Vec3(0, 0.6f, 0));
    body(crate);
    Recorder& c = recorder(crate, "crate");
    // Created first, the ground hears first and switches the crate off.
    g.onCollision = [](GameObject& other) { other.setActive(false); };
    steps(10);
    EXPECT_EQ(g.mine.size(), 1u);
    // Unlike a disabled script, which still hears events, a script on an inactive object hears
    // nothing, even if the contact was found before the object was switched off.
    EXPECT_TRUE(c.mine.empty());
}

TEST_F(PhysicsTest, KinematicBodyAndStaticColliderMeetThroughATrigger) {
    // Bullet leaves kinematic-static pairs out by default; both ways round must work.
    for (bool triggerOnStatic : {true, false}) {
        SCOPED_TRACE(triggerOnStatic ? "static trigger" : "kinematic trigger");
        // Both rounds compare against one list with step numbers counted from 1, so the journal
        // and the counter have to start afresh.
        journal.clear();
        stepNo = 0;
        GameObject& zone = box("Zone", Vec3(0.0f));
        zone.getComponent<Collider>()->setTrigger(triggerOnStatic);
        recorder(zone, "zone");
        GameObject& cart = box("Cart", Vec3(-3, 0, 0));
        cart.getComponent<Collider>()->setTrigger(!triggerOnStatic);
        // Only the cart has a body, and it is kinematic; the zone has none and is therefore
        // static.
        body(cart, true);
        cart.addComponent<Mover>().perStep = Vec3(0.5f, 0, 0);
        recorder(cart, "cart");
        // Boxes of size 1 touch while their centres are at most 1 apart, and bare touching counts:
        // entry comes at x = -1 in step 4, the last stay at x = 1 in step 8, the exit in step 9.
        // The zone was created first, so it hears first in each step.
        frames(10);
        // x after each step: -2.5 -2 -1.5 -1 (faces touch) ... 1 (touch) 1.5 (apart).
        const std::vector<std::string> expected = {
            "zone enter:Cart@4", "cart enter:Zone@4", "zone stay:Cart@5", "cart stay:Zone@5",
            "zone stay:Cart@6",  "cart stay:Zone@6",  "zone stay:Cart@7", "cart stay:Zone@7",
            "zone stay:Cart@8",  "cart stay:Zone@8",  "zone exit:Cart@9", "cart exit:Zone@9",
        };
        EXPECT_EQ(journal, expected);
        zone.setActive(false);
        cart.setActive(false);
    }
}

TEST_F(PhysicsTest, BodyWithoutCollidersMeetsNothingUntilItGetsOne) {
    // A rope held by the ship: a kinematic body with no collider of its own, moved far from
    // where it was made, through a trigger and past a box. It meets nothing; once it carries
    // a collider it meets what is where it is now, not where it was made.
    GameObject& zone = box("Zone", Vec3(20, 0, 0), Vec3(4, 4, 4));
    zone.getComponent<Collider>()->setTrigger(true);
    Recorder& z = recorder(zone, "zone");
    GameObject& rope = scene.createObject("Rope");
    body(rope, true, false);
    rope.addComponent<Mover>().perStep = Vec3(1, 0, 0);
    Recorder& r = recorder(rope, "rope");
    // The rope moves 1 a frame and ends at x = 20, the middle of the zone, which reaches from 18
    // to 22.
    frames(20);
    EXPECT_TRUE(z.mine.empty());
    EXPECT_TRUE(r.mine.empty());
    // Aimed at where the rope is now, with triggers left out, so the zone itself cannot be the
    // hit.
    EXPECT_FALSE(scene.physics().raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), layers({0}), 100.0f, false).has_value());

    // Stopped before it gets a collider, so it stays inside the zone and under the ray.
    rope.getComponent<Mover>()->perStep = Vec3(0.0f);
    rope.addComponent<BoxCollider>().setBox(Vec3(0.0f), Vec3(1.0f));
    frames(2);
    ASSERT_FALSE(z.mine.empty());
    // Frame 21 is the first one after the collider was added, so the meeting is noticed without
    // delay.
    EXPECT_EQ(z.mine.front(), "enter:Rope@21");
    auto hit = scene.physics().raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), layers({0}), 100.0f, false);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &rope);
    // Back to no collider: out of the zone as far as anyone can tell.
    rope.getComponent<BoxCollider>()->setEnabled(false);
    frames(2);
    // The exit comes in the first step after the collider is disabled, and step 24 adds nothing
    // after it.
    EXPECT_EQ(z.mine.back(), "exit:Rope@23");
}

// A trigger riding something that moves every step reaches Bullet only when something looks
// at it or its bounds may have left the broadphase's: whatever looks must find it where its
// object is, and it must meet what lies beyond its first bounds.
TEST_F(PhysicsTest, TriggerRidingAMovingParentIsMetWhereItIs) {
    GameObject& hull = scene.createObject("Hull");
    hull.addComponent<Mover>().perStep = Vec3(0.02f, 0, 0);
    GameObject& davit = box("Davit", Vec3(0.0f), Vec3(1.0f), &hull);
    davit.getComponent<Collider>()->setTrigger(true);
    Recorder& d = recorder(davit, "davit");
    frames(40);
    // Forty moves along, at x 0.8, with nothing near to meet: a ray and a sphere find it there.
    const auto hit = scene.physics().raycast(Vec3(1.25f, 5, 0), Vec3(0, -1, 0), kAll, 10.0f, true);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, &davit);
    EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
    const auto found = scene.physics().overlapSphere(Vec3(1.25f, 0, 0), 0.1f, kAll, true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(&found.front()->object(), &davit);
    EXPECT_TRUE(scene.physics().overlapSphere(Vec3(-0.25f, 0, 0), 0.1f, kAll, true).empty());
    // The davit's face passes the near post's between the 50th and the 51st move, and the far
    // post's, well beyond the bounds the broadphase first had, between the 115th and the 116th.
    body(box("Post", Vec3(2.013f, 0, 0)), true, false);
    body(box("FarPost", Vec3(3.313f, 0, 0)), true, false);
    frames(90);
    std::vector<std::string> enters;
    for (const std::string& e : d.mine)
        if (e.rfind("enter:", 0) == 0) enters.push_back(e);
    EXPECT_EQ(enters, (std::vector<std::string>{"enter:Post@51", "enter:FarPost@116"}));
}

// Only the start of each event is checked, since the exact steps depend on the fall. Equal counts
// on both sides show that ball and zone hear of the same steps.
TEST_F(PhysicsTest, DynamicBodyFallsThroughATriggerAndIsTold) {
    GameObject& zone = box("Zone", Vec3(0.0f), Vec3(4, 1, 4));
    zone.getComponent<Collider>()->setTrigger(true);
    Recorder& z = recorder(zone, "zone");
    GameObject& ball = scene.createObject("Ball");
    ball.setPosition(Vec3(0, 3, 0));
    ball.addComponent<SphereCollider>().setSphere(Vec3(0.0f), 0.5f);
    body(ball);
    Recorder& b = recorder(ball, "ball");
    // Sixty steps of free fall cover about 7.18, taking the ball from 3 to about -4.18, well past
    // the underside of the zone.
    steps(60);
    EXPECT_LT(ball.position().y, -3.0f);  // a trigger does not hold anything up
    ASSERT_GE(z.mine.size(), 3u);
    EXPECT_EQ(z.mine.front().substr(0, 11), "enter:Ball@");
    EXPECT_EQ(z.mine.back().substr(0, 10), "exit:Ball@");
    ASSERT_EQ(b.mine.size(), z.mine.size());
    EXPECT_EQ(b.mine.front().substr(0, 11), "enter:Zone@");
    for (const std::string& e : z.mine) EXPECT_EQ(e.find("collision"), std::string::npos);
}

// A collider passed by triggers meets solids as ever and no trigger volume at all, from
// either side; switching it so ends or starts its trigger contacts as leaving or entering would.
TEST_F(PhysicsTest, CollidersPassedByTriggersMeetOnlySolids) {
    GameObject& zone = box("Zone", Vec3(0.0f), Vec3(20, 2, 2));
    zone.getComponent<Collider>()->setTrigger(true);
    Recorder& z = recorder(zone, "zone");
    GameObject& hull = scene.createObject("Hull");
    body(hull, true, false);
    Recorder& h = recorder(hull, "hull");
    GameObject& bow = box("Bow", Vec3(3, 0, 0), Vec3(1.0f), &hull);
    GameObject& stern = box("Stern", Vec3(-3, 0, 0), Vec3(1.0f), &hull);
    stern.getComponent<Collider>()->setMeetsTriggers(false);
    // A watch that sees solids only, inside the zone and on a rock.
    GameObject& watch = box("Watch", Vec3(8, 0, 0));
    watch.getComponent<Collider>()->setTrigger(true);
    watch.getComponent<Collider>()->setMeetsTriggers(false);
    body(watch, true, false);
    Recorder& w = recorder(watch, "watch");
    box("Rock", Vec3(8, 0, 0), Vec3(0.5f));
    for (Recorder* r : {&z, &h, &w}) r->stepNo = nullptr;
    steps(2);
    EXPECT_EQ(z.mine, (std::vector<std::string>{"enter:Bow", "stay:Bow"}));
    EXPECT_EQ(h.mine, (std::vector<std::string>{"enter:Zone", "stay:Zone"}));
    EXPECT_EQ(w.mine, (std::vector<std::string>{"enter:Rock", "stay:Rock"}));

    struct Switch {
        const char* name;
        GameObject* collider;
        bool meets;
        std::vector<std::string> zoneHears;
    };
    const Switch switches[] = {
        {"bow passed by too", &bow, false, {"exit:Bow"}},
        {"nothing of the hull meets the zone", nullptr, false, {}},
        {"stern meets it again", &stern, true, {"enter:Stern"}},
    };
    for (const Switch& k : switches) {
        SCOPED_TRACE(k.name);
        z.mine.clear();
        if (k.collider) k.collider->getComponent<Collider>()->setMeetsTriggers(k.meets);
        steps(1);
        EXPECT_EQ(z.mine, k.zoneHears);
    }
    EXPECT_EQ(w.mine.back(), "stay:Rock");
}

TEST_F(PhysicsTest, ColliderLeavingTheWorldEndsItsContacts) {
    enum class How { DisableCollider, DeactivateObject, DestroyObject };
    struct Case {
        const char* name;
        How how;
        std::vector<std::string> cartAfter;  // what the body hears from the step after
    };
    const Case cases[] = {
        {"collider disabled", How::DisableCollider, {"exit:Zone"}},
        {"object deactivated", How::DeactivateObject, {"exit:Zone"}},
        {"object destroyed", How::DestroyObject, {}},  // no other party left to name
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        GameObject& zone = box("Zone", Vec3(0.0f), Vec3(2.0f));
        zone.getComponent<Collider>()->setTrigger(true);
        GameObject& cart = box("Cart", Vec3(0.0f));
        body(cart, true);
        Recorder& r = recorder(cart, "cart");
        r.stepNo = nullptr;
        steps(2);
        ASSERT_EQ(r.mine, (std::vector<std::string>{"enter:Zone", "stay:Zone"}));
        r.mine.clear();
        switch (k.how) {
        case How::DisableCollider:
            zone.getComponent<Collider>()->setEnabled(false);
            break;
        case How::DeactivateObject:
            zone.setActive(false);
            break;
        case How::DestroyObject:
            scene.destroy(&zone);
            scene.flushDestroys(app.time().now);
            break;
        }
        steps(3);
        EXPECT_EQ(r.mine, k.cartAfter);
        cart.setActive(false);
    }
}

TEST_F(PhysicsTest, ColliderOutOfTheWorldNeitherCollidesNorIsHit) {
    for (bool deactivate : {false, true}) {
        SCOPED_TRACE(deactivate ? "object deactivated" : "collider disabled");
        GameObject& shelf = box("Shelf", Vec3(0, 0, 0), Vec3(4, 1, 4));
        Recorder& s = recorder(shelf, "shelf");
        GameObject& cup = box("Cup", Vec3(0, 2, 0), Vec3(0.5f));
        body(cup);
        if (deactivate)
            shelf.setActive(false);
        else
            shelf.getComponent<Collider>()->setEnabled(false);
        // Asked before any step has run: the query has to respect the change at once. The cup
        // cannot be hit by mistake, because the ray starts below it and points down.
        EXPECT_FALSE(scene.physics().raycast(Vec3(0, 1, 0), Vec3(0, -1, 0), kAll).has_value());
        // Forty steps of free fall cover about 3.22, so the cup ends near -1.22, having passed
        // through the place of the missing shelf.
        steps(40);
        EXPECT_LT(cup.position().y, -1.0f);
        EXPECT_TRUE(s.mine.empty());
        // Back in the world, it is hit again.
        shelf.setActive(true);
        shelf.getComponent<Collider>()->setEnabled(true);
        auto hit = scene.physics().raycast(Vec3(0, 5, 0), Vec3(0, -1, 0), kAll);
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object, &shelf);
        shelf.setActive(false);
        cup.setActive(false);
    }
}

// --- Queries ----------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastHonoursLayersTriggersAndReachesFar) {
    box("Zone", Vec3(0, 0, 2)).getComponent<Collider>()->setTrigger(true);
    scene.findByName("Zone")->setLayer(1);
    box("Near", Vec3(0, 0, 5)).setLayer(1);
    box("Middle", Vec3(0, 0, 10)).setLayer(2);
    box("Far", Vec3(0, 0, 10000)).setLayer(3);
    GameObject& tall = box("Tall", Vec3(0, 0, 30));  // scaled 4 along z: near face at 28
    tall.setLayer(5);
    tall.setLocalScale(Vec3(1, 1, 4));
    GameObject& hull = scene.createObject("Hull");
    hull.setPosition(Vec3(0, 0, 50));
    body(hull, true);
    box("Deck", Vec3(0, 0, 50), Vec3(1.0f), &hull).setLayer(4);  // the body's object stays on layer 0

    struct Case {
        const char* name;
        LayerMask mask;
        bool triggers;
        const char* expected;  // nullptr: no hit
        float distance;
    };
    const Case cases[] = {
        {"nearest first", kAll, false, "Near", 4.5f},
        {"trigger when asked", kAll, true, "Zone", 1.5f},
        {"blocked layer skipped", layers({2, 3}), false, "Middle", 9.5f},
        {"unlimited length", layers({3}), false, "Far", 9999.5f},
        {"scaled box", layers({5}), false, "Tall", 28.0f},
        {"child collider's own layer", layers({4}), false, "Deck", 49.5f},
        {"empty mask", LayerMask{}, true, nullptr, 0.0f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto hit = scene.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), k.mask, std::numeric_limits<float>::infinity(),
                                           k.triggers);
        if (!k.expected) {
            EXPECT_FALSE(hit.has_value());
            continue;
        }
        ASSERT_TRUE(hit.has_value());
        EXPECT_EQ(hit->object->name(), k.expected);
        EXPECT_EQ(hit->collider, hit->object->getComponent<Collider>());
        EXPECT_NEAR(hit->distance, k.distance, 1e-2f);
        EXPECT_NEAR(hit->point.z, k.distance, 1e-2f);
        EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3f);
    }
    // A finite reach stops short.
    EXPECT_FALSE(scene.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), layers({3}), 5000.0f).has_value());
}

TEST_F(PhysicsTest, OverlapSphereListsTouchedCollidersInCreationOrder) {
    GameObject& b = box("B", Vec3(2.4f, 0, 0));   // face at 1.9: inside
    GameObject& far = box("Far", Vec3(4, 0, 0));  // face at 3.5: outside
    (void)far;
    GameObject& a = scene.createObject("A");
    a.addComponent<SphereCollider>().setSphere(Vec3(0, 0, -1.5f), 0.5f);  // offset into the sphere
    GameObject& other = box("OtherLayer", Vec3(0, 1, 0));
    other.setLayer(7);
    GameObject& zone = box("Zone", Vec3(0, -1, 0));
    zone.getComponent<Collider>()->setTrigger(true);
    GameObject& ship = scene.createObject("Ship");
    body(ship);
    box("Hold", Vec3(0, 0, 1.5f), Vec3(1.0f), &ship);

    auto names = [](const std::vector<Collider*>& list) {
        std::vector<std::string> out;
        for (Collider* c : list) out.push_back(c->object().name());
        return out;
    };
    LayerMask notSeven{~(1u << 7)};
    EXPECT_EQ(names(scene.physics().overlapSphere(Vec3(0.0f), 2.0f, notSeven)),
              (std::vector<std::string>{"B", "A", "Hold"}));
    EXPECT_EQ(names(scene.physics().overlapSphere(Vec3(0.0f), 2.0f, kAll, true)),
              (std::vector<std::string>{"B", "A", "OtherLayer", "Zone", "Hold"}));
    (void)b;
}

// --- Level data and registration ------------------------------------------------------

struct FieldNames : FieldsIgnoringValues {
    // Kept in the order describe visits the fields. Only the four types overridden below are
    // recorded, so a field of another type would not show up in the list.
    std::vector<std::string> names;
    void field(std::string_view n, float&) override { names.emplace_back(n); }
    void field(std::string_view n, int&) override { names.emplace_back(n); }
    void field(std::string_view n, bool&) override { names.emplace_back(n); }
    void field(std::string_view n, Vec3&) override { names.emplace_back(n); }
};

TEST(PhysicsComponents, DescribeListsTheSceneSetFields) {
    ComponentRegistry registry;
    registerPhysicsComponents(registry);
    struct Case {
        const char* type;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"RigidBody",
         {"mass", "drag", "angularDrag", "useGravity", "isKinematic", "gyroscopic", "freezePositionX",
          "freezePositionY", "freezePositionZ", "freezeRotationX", "freezeRotationY", "freezeRotationZ"}},
        {"BoxCollider", {"center", "size", "isTrigger", "meetsTriggers"}},
        {"SphereCollider", {"center", "radius", "isTrigger", "meetsTriggers"}},
        {"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger", "meetsTriggers"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.type);
        ASSERT_TRUE(registry.has(k.type));
        EXPECT_FALSE(registry.isScript(k.type));
        auto component = registry.create(k.type);
        EXPECT_STREQ(component->typeName(), k.type);
        FieldNames seen;
        component->describe(seen);
        EXPECT_EQ(seen.names, k.fields);
    }
}

// Values written through describe before the component has an object, as the level loader
// does, are the ones the world uses.
struct SetVec3 : FieldsIgnoringValues {
    std::string name;
    Vec3 value;
    // Writes through the reference describe hands over, which changes the component itself. Names
    // that do not match are left as they are.
    void field(std::string_view n, Vec3& v) override {
        if (n == name) v = value;
    }
};

TEST_F(PhysicsTest, ValuesSetBeforeAttachingAreUsed) {
    auto capsule = std::make_unique<CapsuleCollider>();
    // The height counts the round ends, so the capsule reaches from z = 8 to z = 12 once placed at
    // 10.
    capsule->setCapsule(Vec3(0.0f), 0.5f, 4.0f, 2);  // 4 long along z
    auto box = std::make_unique<BoxCollider>();
    SetVec3 size;
    size.name = "size";
    size.value = Vec3(1, 1, 6);
    box->describe(size);
    auto rb = std::make_unique<RigidBody>();
    rb->setKinematic(true);
    rb->setMass(3.0f);
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    rb->addForce(Vec3(1.0f));  // nowhere to go yet: ignored, not kept

    GameObject& a = scene.createObject("Capsule");
    a.setPosition(Vec3(0, 0, 10));
    a.attach(std::move(capsule));
    GameObject& b = scene.createObject("Box");
    b.setPosition(Vec3(5, 0, 10));
    b.attach(std::move(box));
    b.attach(std::move(rb));

    // No step has run yet, so colliders must be open to queries as soon as they are attached. The
    // box is 6 long and centred on 10, which puts its near face at 7.
    auto hitA = scene.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), kAll);
    ASSERT_TRUE(hitA.has_value());
    EXPECT_NEAR(hitA->distance, 8.0f, 1e-2f);
    auto hitB = scene.physics().raycast(Vec3(5, 0, 0), Vec3(0, 0, 1), kAll);
    ASSERT_TRUE(hitB.has_value());
    EXPECT_NEAR(hitB->distance, 7.0f, 1e-2f);
    steps(10);
    EXPECT_EQ(b.position(), Vec3(5, 0, 10));  // kinematic as set, gravity has no hold on it
}

// Builds its own application rather than using the fixture, because the messages have to go to a
// stream the test can read.
TEST(PhysicsLevelValues, UnusableValuesAreReportedOnceAndMadeSafe) {
    ComponentRegistry registry;
    std::ostringstream log;
    AppConfig config;
    config.log = &log;
    Application app{config, registry};
    Scene& scene = app.emptyScene("Bad");
    GameObject& crate = scene.createObject("Crate");
    crate.setPosition(Vec3(0, 0, 10));
    crate.addComponent<BoxCollider>().setBox(Vec3(0.0f), Vec3(-2, 1, 1));
    GameObject& pipe = scene.createObject("Pipe");
    pipe.setPosition(Vec3(5, 0, 10));
    pipe.addComponent<CapsuleCollider>().setCapsule(Vec3(0.0f), 0.5f, 4.0f, 5);
    GameObject& lump = scene.createObject("Lump");
    lump.setPosition(Vec3(-20, 0, 0));
    lump.addComponent<SphereCollider>();
    lump.addComponent<RigidBody>().setMass(0.0f);
    // Three steps, so a message repeated on each one would show up in the log.
    for (int i = 0; i < 3; ++i) scene.physics().step(kStep);
    // The order is part of the check: the body's message comes first though Lump was created last,
    // then the colliders in creation order.
    EXPECT_EQ(log.str(),
              "valdora: RigidBody on Lump: mass 0 is not above zero; using 1e-07\n"
              "valdora: BoxCollider on Crate: size (-2, 1, 1) has a negative extent; using (2, 1, 1)\n"
              "valdora: CapsuleCollider on Pipe: direction 5 is not 0 (x), 1 (y) or 2 (z); using 1 (y)\n");
    // The box is 2 wide, the capsule stands upright and 4 tall, the light body still falls.
    auto side = scene.physics().raycast(Vec3(-10, 0, 10), Vec3(1, 0, 0), kAll);
    ASSERT_TRUE(side.has_value());
    EXPECT_EQ(side->object, &crate);
    // From x = -10 to the face at -1 is 9, which holds only if the extent of -2 is used as 2.
    EXPECT_NEAR(side->distance, 9.0f, 1e-2f);
    auto top = scene.physics().raycast(Vec3(5, 10, 10), Vec3(0, -1, 0), kAll);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->object, &pipe);
    // Upright and 4 tall, the capsule has its top at y = 2, which is 8 below the start of the ray.
    // Lying along another axis, it would be hit at 0.5.
    EXPECT_NEAR(top->distance, 8.0f, 1e-2f);
    EXPECT_LT(lump.position().y, 0.0f);
}

TEST(PhysicsDeterminism, SameSceneSameResultsBitForBit) {
    // Everything, down to the registry, is made inside the lambda, so nothing from the first run
    // can reach the second. The results are returned as copies that outlive the scene.
    auto run = [] {
        ComponentRegistry registry;
        Application app{AppConfig{}, registry};
        Scene& scene = app.emptyScene("Pile");
        GameObject& ground = scene.createObject("Ground");
        ground.setPosition(Vec3(0, -0.5f, 0));
        ground.addComponent<BoxCollider>().setBox(Vec3(0.0f), Vec3(20, 1, 20));
        std::vector<std::string> journal;
        for (int i = 0; i < 24; ++i) {
            GameObject& o = scene.createObject("Box" + std::to_string(i));
            // Small shifts in x and z and a different tilt for each box make the stack topple, so
            // the runs are compared after many contacts and not just a plain fall.
            o.setPosition(Vec3(float(i % 3) * 0.7f, 1.0f + float(i) * 1.1f, float(i % 2) * 0.3f));
            o.setRotation(eulerDegrees(Vec3(float(i) * 7.0f, float(i) * 13.0f, 0)));
            o.addComponent<BoxCollider>();
            o.addComponent<RigidBody>();
            auto& r = o.addComponent<Recorder>();
            r.journal = &journal;
            r.label = o.name();
        }
        for (int s = 0; s < 200; ++s) app.frame(kStep);
        std::vector<float> state;
        for (const auto& o : scene.objects()) {
            const Vec3 p = o->position();
            const Quat q = o->rotation();
            state.insert(state.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
        }
        return std::make_pair(state, journal);
    };
    const auto first = run();
    const auto second = run();
    // Two empty journals would also be equal, so at least one collision must have been recorded
    // for the comparison to mean anything.
    EXPECT_FALSE(first.second.empty());
    EXPECT_EQ(first.second, second.second);
    ASSERT_EQ(first.first.size(), second.first.size());
    // Compares bytes, so even 0.0 against -0.0 counts as a difference. The size check above has to
    // stop the test first, since the length read from both buffers is taken from the first.
    EXPECT_EQ(0, std::memcmp(first.first.data(), second.first.data(), first.first.size() * sizeof(float)));
}

}  // namespace
