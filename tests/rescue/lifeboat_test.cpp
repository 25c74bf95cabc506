// Lifeboats in their three roles. Contacts come from the real physics world: each boat
// carries a body and a box, and the volumes it touches are trigger boxes around it. Frames
// run at 50 Hz so that each frame is one physics step of 0.02 game seconds.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "menus/vocabulary.h"
#include "rescue/lifeboat.h"
#include "template_world.h"

namespace valdora {
namespace {

using rescue_tests::templateOf;
using rescue_tests::TemplateWorld;

// Each test builds its own harbour: one boat with the script, a body and a box, and two templates
// to copy. Role flags and volumes are set first, then start() wakes the objects and steps() runs
// the physics. The first three members are initialised from one another, so w must stay declared
// before boat, and boat before lb.
struct Harbour {
    explicit Harbour(engine::AppConfig config = {})
        : w({templateOf("AfloatA", tags::AntHome), templateOf("AfloatB", tags::AntHome)}, config),
          boat(w.object("Boat")),
          lb(boat.addComponent<lifeboat>()) {
        // Away from the origin, so a copy left at the origin would fail the position check.
        boat.setPosition({5.0f, 0.0f, 5.0f});
        body = &boat.addComponent<engine::RigidBody>();
        // With gravity on, the boat would fall out of the volumes during the longer runs and add
        // its own velocity to the push test.
        body->setUseGravity(false);
        boat.addComponent<engine::BoxCollider>().setBox({}, {1.0f, 1.0f, 2.0f});
        lb.lifeboataway = {{"AfloatA"}, {"AfloatB"}};
    }
    // Encloses the boat at the boat's current position, so a boat that is to be moved must be
    // moved before this call. The box is a trigger: it reports contact without pushing the boat.
    // Volumes added after start() are not woken by it.
    engine::GameObject& volume(const char* tag, const std::string& name = "Volume") {
        engine::GameObject& v = w.object(name);
        v.setTag(tag);
        v.setPosition(boat.position());
        auto& box = v.addComponent<engine::BoxCollider>();
        box.setBox({}, {4.0f, 4.0f, 4.0f});
        box.setTrigger(true);
        return v;
    }
    void start() {
        for (engine::GameObject* root : w.scene().roots()) w.wake(*root);
    }
    // One frame per physics step, whatever the step length.
    void steps(int n) { w.frames(n, 1.0 / w.app().time().fixedDelta); }
    // Asks the trace and not the boat reference, so the answer can still be read once the boat has
    // been destroyed.
    bool boatGone() { return !w.traceLines("\"ev\":\"destroy\",\"obj\":\"Boat\"").empty(); }
    // Counts spawns of either template, so a second copy shows up whichever one was chosen.
    std::size_t copies() { return w.traceLines("\"ev\":\"spawn\"").size(); }

    TemplateWorld w;
    engine::GameObject& boat;
    lifeboat& lb;
    engine::RigidBody* body = nullptr;
};

TEST(LifeboatRoles, EachRoleAnswersOnlyItsOwnContact) {
    struct Case {
        const char* what;
        bool hanging, lowered, onWater, neg, pos;
        std::vector<const char*> touched;  // volumes around the boat, all entered in one step
        bool gone;                         // at the end of the contact frame
        std::size_t copies;
        float turnAfterContact, turnOneStepLater;
    };
    // The last two numbers are TurnS in the contact frame and one step later. A kick of 2 loses
    // 0.005 a step, giving 1.995. With both flags set, Pos decides the kick, -2, and in the next
    // step the Neg rule, which raises values below 0 to 0, ends it.
    const Case cases[] = {
        {"hanging boat touched by a lowered one", true, false, false, false, false, {tags::LifeBoat}, true, 0, 0, 0},
        {"hanging boat touching the sea stays", true, false, false, false, false, {tags::SeaSurface}, false, 0, 0, 0},
        {"lowered boat reaching the sea", false, true, false, false, false, {tags::SeaSurface}, false, 1, 0, 0},
        {"lowered boat in two sea volumes at once",
         false,
         true,
         false,
         false,
         false,
         {tags::SeaSurface, tags::SeaSurface},
         false,
         1,
         0,
         0},
        {"lowered boat touched by another boat", false, true, false, false, false, {tags::LifeBoat}, false, 0, 0, 0},
        {"on-water Neg kicked to +2", false, false, true, true, false, {tags::AntHome}, false, 0, 2.0f, 1.995f},
        {"on-water Pos kicked to -2", false, false, true, false, true, {tags::AntHome}, false, 0, -2.0f, -1.995f},
        {"on-water Neg and Pos: -2, then nothing",
         false,
         false,
         true,
         true,
         true,
         {tags::AntHome},
         false,
         0,
         -2.0f,
         0.0f},
        {"on-water with neither: no kick", false, false, true, false, false, {tags::AntHome}, false, 0, 0.0f, 0.0f},
        {"Neg without the on-water role: no kick", false, false, false, true, false, {tags::AntHome}, false, 0, 0, 0},
        {"on-water boat touching the sea: no kick",
         false,
         false,
         true,
         true,
         false,
         {tags::SeaSurface},
         false,
         0,
         0,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harbour h;
        h.lb.LBoriginal = c.hanging;
        h.lb.lifeboatdeploy = c.lowered;
        h.lb.OnWater = c.onWater;
        h.lb.Neg = c.neg;
        h.lb.Pos = c.pos;
        int n = 0;
        // Numbered names keep the volumes separate objects. Two seas are then entered in the same
        // step, and still only one copy may appear.
        for (const char* tag : c.touched) h.volume(tag, "Volume" + std::to_string(n++));
        h.start();
        h.steps(1);
        EXPECT_EQ(h.boatGone(), c.gone);
        EXPECT_EQ(h.copies(), c.copies);
        if (c.gone || c.lowered) continue;  // the boat is going; nothing turns
        // Compared with the full kick: no decay may have been taken off yet in the step that makes
        // the contact.
        EXPECT_FLOAT_EQ(h.lb.TurnS, c.turnAfterContact);
        h.steps(1);
        EXPECT_FLOAT_EQ(h.lb.TurnS, c.turnOneStepLater);
    }
}

TEST(LifeboatRoles, LoweredBoatBecomesOneAfloatCopyInItsPlaceAndGoesAfterFiftyMs) {
    Harbour h;
    h.lb.lifeboatdeploy = true;
    // A plain yaw that a copy with default rotation would not match.
    h.boat.setRotation(engine::eulerDegrees({0.0f, 70.0f, 0.0f}));
    h.volume(tags::SeaSurface);
    h.start();
    h.steps(1);
    const auto spawns = h.w.traceLines("\"ev\":\"spawn\"");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_TRUE(spawns[0].find("\"template\":\"AfloatA\"") != std::string::npos ||
                spawns[0].find("\"template\":\"AfloatB\"") != std::string::npos)
        << spawns[0];
    engine::GameObject* copy = nullptr;
    // The templates carry the AntHome tag while the boat and the sea volume do not, so the tag
    // singles out the copy. The spawn count checked above rules out a second match.
    for (engine::GameObject* root : h.w.scene().roots())
        if (root->tag() == tags::AntHome) copy = root;
    ASSERT_NE(copy, nullptr);
    EXPECT_NEAR(glm::distance(copy->position(), h.boat.position()), 0.0f, 1e-4f);
    // A quaternion and its negative stand for the same rotation, so the dot product may be 1 or
    // -1; hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(copy->rotation(), h.boat.rotation())), 1.0f, 1e-5f);
    h.steps(1);  // 0.02 s after the contact
    EXPECT_FALSE(h.boatGone());
    h.steps(2);  // 0.06 s
    EXPECT_TRUE(h.boatGone());
    // The boat stayed inside the sea volume while it waited to go, and that continued contact must
    // not spawn again.
    EXPECT_EQ(h.copies(), 1u);
}

TEST(LifeboatOnWater, TurnDecaysByAFixedAmountPerStepAndNeverCrossesZero) {
    struct Case {
        const char* what;
        bool neg, pos;
        float turn;
        int steps;
        float expected;
        float fixedStep = 0.02f;
    };
    // The decay is 0.005 a step: 399 steps take 2 down to 2 - 1.995 = 0.005, and the next one
    // reaches 0. The 0.01 row expects the same -1.5 after 100 steps as the 0.02 row, which shows
    // that the decay counts steps and is not scaled by time.
    const Case cases[] = {
        {"Neg: a kick of 2 lasts 400 steps", true, false, 2.0f, 399, 0.005f},
        {"Neg: and then rests at 0", true, false, 2.0f, 450, 0.0f},
        {"Neg: a level value below 0 is raised to 0 at once", true, false, -3.0f, 1, 0.0f},
        {"Pos: a level value above 0 is lowered to 0 at once", false, true, 3.0f, 1, 0.0f},
        {"Pos: -2 rises by 0.005 a step", false, true, -2.0f, 100, -1.5f},
        {"Pos: as much per step with a shorter step", false, true, -2.0f, 100, -1.5f, 0.01f},
        {"neither: the level value stays", false, false, 5.0f, 300, 5.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::AppConfig config;
        // Has to be set before the harbour is built from the config. steps() then reads the step
        // length back and runs 100 frames a second for 0.01.
        config.fixedStep = c.fixedStep;
        Harbour h(config);
        h.lb.OnWater = true;
        h.lb.Neg = c.neg;
        h.lb.Pos = c.pos;
        h.lb.TurnS = c.turn;
        h.start();
        h.steps(c.steps);
        // Hundreds of float additions gather rounding error, so the match is not exact, but the
        // tolerance is still far below one step of 0.005.
        EXPECT_NEAR(h.lb.TurnS, c.expected, 1e-4f);
    }
}

TEST(LifeboatOnWater, ASecondContactRestartsTheTurn) {
    Harbour h;
    h.lb.OnWater = true;
    h.lb.Neg = true;
    engine::GameObject& home = h.volume(tags::AntHome);
    h.start();
    h.steps(101);  // kicked in the first step, then 100 steps of decay
    EXPECT_NEAR(h.lb.TurnS, 1.5f, 1e-4f);
    // The kick belongs to entering the volume, so the overlap has to end before it can happen
    // again. Two steps apart let the physics world notice the exit; moving the volume back then
    // makes a new entry.
    home.setPosition({100.0f, 0.0f, 0.0f});
    h.steps(2);
    home.setPosition(h.boat.position());
    h.steps(1);
    EXPECT_FLOAT_EQ(h.lb.TurnS, 2.0f);
}

TEST(LifeboatOnWater, TurnsAboutItsOwnDownAxisAtTurnSDegreesPerSecond) {
    Harbour h;
    h.lb.OnWater = true;
    // With neither Neg nor Pos set the rate does not decay, so 50 steps of 0.02 s turn the boat by
    // exactly 6 degrees.
    h.lb.TurnS = 6.0f;
    h.boat.setRotation(engine::eulerDegrees({0.0f, 0.0f, 90.0f}));  // on its side: own down is world +x
    const engine::Quat before = h.boat.rotation();
    h.start();
    h.steps(50);  // one game second
    // Multiplying on the right applies the turn in the boat's own frame. On the left it would turn
    // about the world's down axis, which differs here because the boat lies on its side.
    const engine::Quat expected = before * engine::angleAxisDegrees(6.0f, {0.0f, -1.0f, 0.0f});
    EXPECT_NEAR(std::abs(glm::dot(h.boat.rotation(), expected)), 1.0f, 1e-5f);
}

TEST(LifeboatOnWater, PushActsAlongTheBoatsOwnXAxisAsAForce) {
    Harbour h;
    h.lb.OnWater = true;
    h.lb.Speed2 = 3.0f;
    h.lb.Boat = h.body;
    // A mass other than 1 tells a force from an acceleration: 3 / 2 gives 1.5 m/s after a second,
    // where an acceleration of 3 would give 3.
    h.body->setMass(2.0f);
    h.boat.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));
    h.start();
    h.steps(50);
    // 3 N on 2 kg for one second, along the boat's own x (world -z after the turn).
    const engine::Vec3 v = h.body->velocity();
    EXPECT_NEAR(glm::dot(v, h.boat.right()), 1.5f, 0.05f);
    // Takes away the part of the velocity along the boat's x axis; what remains is sideways or
    // vertical drift and has to be close to nothing.
    EXPECT_NEAR(glm::length(v - glm::dot(v, h.boat.right()) * h.boat.right()), 0.0f, 0.01f);
}

TEST(LifeboatOnWater, HeightAndTrimAreLockedTenSecondsAfterStartWithTurnAndDriftFree) {
    Harbour h;
    h.lb.OnWater = true;
    engine::RigidBody::Constraints authored;
    // Two freezes that the later lock does not contain. They must survive until the ten seconds
    // are up and then be gone, since the lock replaces the authored set and does not add to it.
    authored.freezeRotationY = authored.freezePositionX = true;
    h.body->setConstraints(authored);
    h.start();
    h.steps(1);    // started in the first step, at t = 0.02
    h.steps(499);  // 9.98 s later
    EXPECT_EQ(h.body->constraints(), authored);
    h.steps(2);  // 10.02 s later
    // Members not named here are false, so the comparison also proves that yaw and both horizontal
    // directions are free.
    EXPECT_EQ(h.body->constraints(), (engine::RigidBody::Constraints{
                                         .freezePositionY = true, .freezeRotationX = true, .freezeRotationZ = true}));
}

TEST(LifeboatOnWater, OnlyOnWaterBoatsGetTheirHeightLocked) {
    Harbour h;
    h.lb.lifeboatdeploy = true;
    h.start();
    // 600 steps of 0.02 s are 12 seconds, past the moment an on-water boat would be locked. No sea
    // volume is present, so the lowered boat is not replaced meanwhile.
    h.steps(600);
    EXPECT_EQ(h.body->constraints(), engine::RigidBody::Constraints{});
}

}  // namespace
}  // namespace valdora
