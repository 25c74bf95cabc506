// The engine keeps what it worked out (collider ownership and shapes, what Bullet last saw of
// each placement, which scripts still wait for their start) until something it depends on
// changes. These tests make each kind of change on its own and check that it is seen.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/fields.h"
#include "engine/world/scene.h"
#include "support/test_world.h"
#include "tests/engine/core_scripts.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr LayerMask kAll{0xffffffffu};

struct SetSize : FieldsIgnoringValues {
    Vec3 value;
    void field(std::string_view n, Vec3& v) override {
        if (n == "size") v = value;
    }
};

// Ray casts are exact to float noise only.
void expectAhead(const std::optional<float>& got, const std::optional<float>& want) {
    ASSERT_EQ(got.has_value(), want.has_value());
    if (want) {
        EXPECT_NEAR(*got, *want, 1e-3f);
    }
}

// A scene of its own with the helpers the cases build from.
struct World {
    ComponentRegistry registry;
    Application app{AppConfig{}, registry};
    Scene& scene = app.emptyScene("Test");

    GameObject& box(const std::string& name, const Vec3& pos, GameObject* parent = nullptr) {
        GameObject& o = scene.createObject(name, parent);
        o.setPosition(pos);
        o.addComponent<BoxCollider>();
        return o;
    }
    RigidBody& kinematicBody(GameObject& o) {
        auto& b = o.addComponent<RigidBody>();
        b.setKinematic(true);
        b.setUseGravity(false);
        return b;
    }
    // Distance along +z from the origin to the first solid collider; nothing when missed.
    std::optional<float> rayAhead() {
        auto hit = scene.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), kAll);
        if (!hit) return std::nullopt;
        return hit->distance;
    }
};

TEST(PhysicsChanges, RaysAndStepsSeeWhatChangedSinceBulletLastLooked) {
    struct Case {
        const char* name;
        // Builds a unit box whose near face is 9.5 ahead; returns the change to make.
        std::function<std::function<void()>(World&)> build;
        std::optional<float> after;
    };
    const std::vector<Case> cases = {
        {"size written through describe",
         [](World& t) -> std::function<void()> {
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             return [&b] {
                 SetSize s;
                 s.value = Vec3(1, 1, 5);
                 b.getComponent<Collider>()->describe(s);
             };
         },
         7.5f},
        {"size set by a script",
         [](World& t) -> std::function<void()> {
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             return [&b] { b.getComponent<Collider>()->setBox(Vec3(0, 0, -2), Vec3(1.0f)); };
         },
         7.5f},
        {"turned into a trigger",
         [](World& t) -> std::function<void()> {
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             return [&b] { b.getComponent<Collider>()->setTrigger(true); };
         },
         std::nullopt},
        {"parent scaled",
         [](World& t) -> std::function<void()> {
             GameObject& holder = t.scene.createObject("Holder");
             holder.setPosition(Vec3(0, 0, 10));
             t.box("Berg", Vec3(0, 0, 10), &holder);
             return [&holder] { holder.setLocalScale(Vec3(1, 1, 5)); };
         },
         7.5f},
        {"moved under a scaled parent",
         [](World& t) -> std::function<void()> {
             GameObject& holder = t.scene.createObject("Holder");
             holder.setPosition(Vec3(0, 0, 10));
             holder.setLocalScale(Vec3(1, 1, 5));
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             return [&b, &holder] { b.setParent(&holder); };
         },
         7.5f},
        {"moved away",
         [](World& t) -> std::function<void()> {
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             return [&b] { b.setPosition(Vec3(0, 0, 30)); };
         },
         29.5f},
        {"moved away, looked at, moved back",
         [](World& t) -> std::function<void()> {
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             return [&t, &b] {
                 b.setPosition(Vec3(0, 0, 30));
                 expectAhead(t.rayAhead(), 29.5f);
                 b.setPosition(Vec3(0, 0, 10));
             };
         },
         9.5f},
        {"moved by its parent",
         [](World& t) -> std::function<void()> {
             GameObject& holder = t.scene.createObject("Holder");
             t.box("Berg", Vec3(0, 0, 10), &holder);
             return [&holder] { holder.setPosition(Vec3(0, 0, 5)); };
         },
         14.5f},
        {"carried by a body that moves",
         [](World& t) -> std::function<void()> {
             GameObject& ship = t.scene.createObject("Ship");
             t.kinematicBody(ship);
             t.box("Deck", Vec3(0, 0, 10), &ship);
             return [&ship] { ship.setPosition(Vec3(0, 0, 5)); };
         },
         14.5f},
        {"held in place on a body that moves",
         [](World& t) -> std::function<void()> {
             GameObject& ship = t.scene.createObject("Ship");
             t.kinematicBody(ship);
             GameObject& deck = t.box("Deck", Vec3(0, 0, 10), &ship);
             return [&ship, &deck] {
                 ship.setPosition(Vec3(0, 0, 5));
                 deck.setPosition(Vec3(0, 0, 10));
             };
         },
         9.5f},
        // Two colliders on one object, the far one 5 behind the near one; with either gone,
        // the other must still follow its object.
        {"near one of two colliders on an object switched off, object moved",
         [](World& t) -> std::function<void()> {
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             b.addComponent<BoxCollider>().setBox(Vec3(0, 0, 5), Vec3(1.0f));
             return [&b] {
                 b.getComponent<Collider>()->setEnabled(false);
                 b.setPosition(Vec3(0, 0, 20));
             };
         },
         24.5f},
        {"far one of two colliders on an object switched off, object moved",
         [](World& t) -> std::function<void()> {
             GameObject& b = t.box("Berg", Vec3(0, 0, 10));
             Collider& far = b.addComponent<BoxCollider>();
             far.setBox(Vec3(0, 0, 5), Vec3(1.0f));
             return [&b, &far] {
                 far.setEnabled(false);
                 b.setPosition(Vec3(0, 0, 20));
             };
         },
         19.5f},
        {"moving on a body that stays",
         [](World& t) -> std::function<void()> {
             GameObject& ship = t.scene.createObject("Ship");
             t.kinematicBody(ship);
             GameObject& deck = t.box("Deck", Vec3(0, 0, 10), &ship);
             return [&deck] { deck.setLocalPosition(Vec3(0, 0, 20)); };
         },
         19.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World t;
        const std::function<void()> change = c.build(t);
        t.scene.physics().step(kStep);
        expectAhead(t.rayAhead(), 9.5f);
        t.scene.physics().step(kStep);
        change();
        // A query sees the change at once, and a step keeps it.
        expectAhead(t.rayAhead(), c.after);
        t.scene.physics().step(kStep);
        expectAhead(t.rayAhead(), c.after);
    }
}

// The broadphase is told of a small move only once an object leaves the room its bounds
// were given; a thing crept along a step at a time must still be found wherever it ends up,
// and no longer where it started.
TEST(PhysicsChanges, WhatCreepsAlongIsFoundWhereItGot) {
    enum class Kind { Static, Kinematic, Trigger };
    for (Kind kind : {Kind::Static, Kind::Kinematic, Kind::Trigger}) {
        SCOPED_TRACE(static_cast<int>(kind));
        World t;
        GameObject& holder = t.scene.createObject("Holder");
        GameObject& b = t.box("Berg", Vec3(0, 0, 10), &holder);
        if (kind == Kind::Kinematic) t.kinematicBody(holder);
        if (kind == Kind::Trigger) b.getComponent<Collider>()->setTrigger(true);
        const auto ahead = [&t](float x) -> std::optional<float> {
            auto hit = t.scene.physics().raycast(Vec3(x, 0, 0), Vec3(0, 0, 1), kAll, 1000.0f, true);
            if (!hit) return std::nullopt;
            return hit->distance;
        };
        t.scene.physics().step(kStep);
        expectAhead(ahead(0.0f), 9.5f);
        for (int i = 1; i <= 30; ++i) {
            holder.setPosition(Vec3(0.1f * i, 0, 0.2f * i));
            t.scene.physics().step(kStep);
        }
        expectAhead(ahead(0.0f), std::nullopt);
        expectAhead(ahead(3.0f), 15.5f);
    }
}

// A query brings into Bullet only what it can see; a move it could not see is still owed to
// the next query or step that can, however many looks come between.
TEST(PhysicsChanges, AMoveAQueryCouldNotSeeReachesTheNextLookThatCan) {
    World t;
    GameObject& berg = t.box("Berg", Vec3(0, 0, 10));
    berg.setLayer(3);
    t.scene.physics().step(kStep);
    expectAhead(t.rayAhead(), 9.5f);
    berg.setPosition(Vec3(0, 0, 30));
    const LayerMask others{~(1u << 3)};
    EXPECT_FALSE(t.scene.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), others));
    EXPECT_FALSE(t.scene.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), others));
    expectAhead(t.rayAhead(), 29.5f);
    berg.setPosition(Vec3(0, 0, 20));
    EXPECT_FALSE(t.scene.physics().raycast(Vec3(0.0f), Vec3(0, 0, 1), others));
    t.scene.physics().step(kStep);
    expectAhead(t.rayAhead(), 19.5f);
}

// A trigger carried by a parent that creeps along is judged by how far the parent moved and
// turned; a change of its own place, of the parent's scale or of the parent itself, and a turn
// that swings it far about the parent's origin, must still reach the broadphase.
TEST(PhysicsChanges, ATriggerCarriedByItsParentIsFoundWhereItGot) {
    struct Case {
        const char* name;
        std::function<void(World&, GameObject& holder, GameObject& trigger)> change;
        Vec3 rayFrom;
        std::optional<float> hit;  // along +z from rayFrom
    };
    const std::vector<Case> cases = {
        {"its own place moved", [](World&, GameObject&, GameObject& b) { b.setLocalPosition(Vec3(0, 0, 30)); },
         Vec3(0.0f), 29.5f},
        {"the parent scaled", [](World&, GameObject& h, GameObject&) { h.setLocalScale(Vec3(1, 1, 3)); }, Vec3(0.0f),
         28.5f},
        {"handed to another parent",
         [](World& t, GameObject&, GameObject& b) {
             GameObject& other = t.scene.createObject("Other");
             other.setPosition(Vec3(0, 0, 20));
             b.setParent(&other, false);
         },
         Vec3(0.0f), 29.5f},
        // Two degrees a step about the parent's origin: the trigger, ten out, swings a third
        // of a unit a step, while its own turn alone would not take it out of its room. At
        // 30 degrees the ray along its middle meets a face turned 30 degrees.
        {"swung about the parent",
         [](World& t, GameObject& h, GameObject&) {
             for (int i = 1; i <= 15; ++i) {
                 h.setRotation(angleAxisDegrees(2.0f * i, Vec3(0, 1, 0)));
                 t.scene.physics().step(kStep);
             }
         },
         Vec3(5, 0, 0), 10.0f * std::cos(glm::radians(30.0f)) - 0.5f / std::cos(glm::radians(30.0f))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World t;
        GameObject& holder = t.scene.createObject("Holder");
        GameObject& b = t.box("Gate", Vec3(0, 0, 10), &holder);
        b.getComponent<Collider>()->setTrigger(true);
        const auto ahead = [&t](const Vec3& from) -> std::optional<float> {
            auto hit = t.scene.physics().raycast(from, Vec3(0, 0, 1), kAll, 1000.0f, true);
            if (!hit) return std::nullopt;
            return hit->distance;
        };
        // Crept along in steps small enough to stay within the room its bounds were given.
        for (int i = 0; i < 5; ++i) {
            holder.setPosition(Vec3(0.001f * i, 0, 0));
            t.scene.physics().step(kStep);
        }
        holder.setPosition(Vec3(0.0f));
        t.scene.physics().step(kStep);
        expectAhead(ahead(Vec3(0.0f)), 9.5f);
        c.change(t, holder, b);
        t.scene.physics().step(kStep);
        expectAhead(ahead(c.rayFrom), c.hit);
        if (c.rayFrom != Vec3(0.0f)) expectAhead(ahead(Vec3(0.0f)), std::nullopt);
    }
}

// A held body turning slowly about its origin swings a collider ten out by a third of a unit
// a step, though each step's turn alone is small: its bounds must follow the swing, whether
// the collider is offset on the body's own object or sits on an object below it.
TEST(PhysicsChanges, AHeldBodyTurningAboutItsOriginIsFoundWhereItSwung) {
    for (bool onChild : {false, true}) {
        SCOPED_TRACE(onChild ? "collider on a child" : "collider offset on the body's object");
        World t;
        GameObject& arm = t.scene.createObject("Arm");
        t.kinematicBody(arm);
        if (onChild)
            t.box("Tip", Vec3(0, 0, 10), &arm);
        else
            arm.addComponent<BoxCollider>().setBox(Vec3(0, 0, 10), Vec3(1.0f));
        t.scene.physics().step(kStep);
        expectAhead(t.rayAhead(), 9.5f);
        for (int i = 1; i <= 15; ++i) {
            arm.setRotation(angleAxisDegrees(2.0f * i, Vec3(0, 1, 0)));
            t.scene.physics().step(kStep);
        }
        // At 30 degrees the ray along the box's middle meets a face turned 30 degrees (a
        // turned box is cast at by Bullet, which stops a little short of it).
        auto hit = t.scene.physics().raycast(Vec3(5, 0, 0), Vec3(0, 0, 1), kAll);
        ASSERT_TRUE(hit.has_value());
        EXPECT_NEAR(hit->distance, 10.0f * std::cos(glm::radians(30.0f)) - 0.5f / std::cos(glm::radians(30.0f)), 0.01f);
        expectAhead(t.rayAhead(), std::nullopt);
    }
}

TEST(PhysicsChanges, CollidersBelongToTheNearestLiveBodyAboveThemAsTheTreeChanges) {
    World w;
    Scene& scene = w.scene;
    GameObject& fleet = scene.createObject("Fleet");
    RigidBody& fleetBody = w.kinematicBody(fleet);
    GameObject& ship = scene.createObject("Ship", &fleet);
    RigidBody& shipBody = w.kinematicBody(ship);
    GameObject& deck = w.box("Deck", Vec3(0, 0, 10), &ship);
    Collider& collider = *deck.getComponent<Collider>();
    const auto ownerAfterStep = [&] {
        scene.physics().step(kStep);
        return collider.attachedBody();
    };
    EXPECT_EQ(ownerAfterStep(), &shipBody);
    shipBody.setEnabled(false);
    EXPECT_EQ(ownerAfterStep(), &fleetBody);
    shipBody.setEnabled(true);
    EXPECT_EQ(ownerAfterStep(), &shipBody);
    deck.setParent(nullptr);
    EXPECT_EQ(ownerAfterStep(), nullptr);
    expectAhead(w.rayAhead(), 9.5f);  // static now, where it was
    deck.setParent(&fleet);
    EXPECT_EQ(ownerAfterStep(), &fleetBody);
    ship.setParent(nullptr);
    deck.setParent(&ship);
    EXPECT_EQ(ownerAfterStep(), &shipBody);
    ship.setActive(false);
    EXPECT_EQ(ownerAfterStep(), nullptr);
    expectAhead(w.rayAhead(), std::nullopt);
    ship.setActive(true);
    EXPECT_EQ(ownerAfterStep(), &shipBody);
    expectAhead(w.rayAhead(), 9.5f);
}

// Each body setter on its own reaches Bullet before the next step.
TEST(PhysicsChanges, EachBodySettingTakesEffectByItself) {
    World w;
    const auto steps = [&w](int n) {
        for (int i = 0; i < n; ++i) w.scene.physics().step(kStep);
    };
    GameObject& crate = w.box("Crate", Vec3(0, 0, 10));
    RigidBody& body = crate.addComponent<RigidBody>();
    body.setKinematic(true);
    steps(5);
    EXPECT_EQ(crate.position().y, 0.0f);

    body.setKinematic(false);
    steps(10);
    const float fallen = crate.position().y;
    EXPECT_LT(fallen, -0.01f);

    RigidBody::Constraints upright;
    upright.freezePositionY = true;
    body.setConstraints(upright);
    steps(10);
    EXPECT_EQ(crate.position().y, fallen);

    body.setConstraints(RigidBody::Constraints{});
    steps(1);
    body.setUseGravity(false);
    body.setVelocity(Vec3(0.0f));
    steps(1);
    const float floating = crate.position().y;
    steps(10);
    EXPECT_EQ(crate.position().y, floating);
}

TEST(WorldPlacement, VersionMovesOnlyWhenThePlacementReadsDifferently) {
    ComponentRegistry registry;
    Application app{AppConfig{}, registry};
    Scene& scene = app.emptyScene("Test");
    GameObject& ship = scene.createObject("Ship");
    GameObject& deck = scene.createObject("Deck", &ship);
    deck.setLocalPosition(Vec3(0, 1, 0));
    ship.setPosition(Vec3(1, 2, 3));
    const uint64_t ship0 = ship.worldVersion(), deck0 = deck.worldVersion();

    // Writing what is already there marks the tree but changes nothing.
    ship.setPosition(Vec3(1, 2, 3));
    ship.setLocalScale(Vec3(1.0f));
    deck.setLocalPosition(Vec3(0, 1, 0));
    EXPECT_EQ(ship.worldVersion(), ship0);
    EXPECT_EQ(deck.worldVersion(), deck0);

    // A move of the parent moves the child; a scale of the parent moves only the child.
    ship.setPosition(Vec3(1, 2, 4));
    EXPECT_NE(ship.worldVersion(), ship0);
    EXPECT_NE(deck.worldVersion(), deck0);
    const uint64_t ship1 = ship.worldVersion(), deck1 = deck.worldVersion();
    ship.setLocalScale(Vec3(2.0f));
    EXPECT_EQ(ship.worldVersion(), ship1);
    EXPECT_NE(deck.worldVersion(), deck1);
    EXPECT_EQ(deck.position(), Vec3(1, 4, 4));
}

// Waking is what lets a script start: frames that ran before it woke do not make it miss
// its start, nor does a script added by another's start.
class AddsOne : public Script {
public:
    const char* typeName() const override { return "AddsOne"; }
    void start() override { object().addComponent<core_test::Recorder>(); }  // notes itself as "R"
};

TEST(StartPass, ScriptsStartOnceWokenAndAddedOnesWaitForTheNextPass) {
    testing_support::TestWorld w;
    GameObject& boat = w.object("Boat");
    boat.addComponent<core_test::Recorder>().id = "late";
    w.frames(3);
    EXPECT_TRUE(core_test::hookLog(w.app()).empty());
    w.wake(boat);
    w.frames(1);
    EXPECT_EQ(core_test::hookLog(w.app()),
              (std::vector<std::string>{"late.awake@3", "late.start@4", "late.fixed@4", "late.update@4"}));

    core_test::hookLog(w.app()).clear();
    boat.addComponent<AddsOne>();
    w.frames(1);
    EXPECT_EQ(core_test::hookLog(w.app()),
              (std::vector<std::string>{"R.awake@5", "late.fixed@5", "R.start@5", "late.update@5", "R.update@5"}));
}

}  // namespace
