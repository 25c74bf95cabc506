// A kinematic body's velocity is worked out lazily by the engine, and one without colliders is
// told of its moves only when read; these runs hold it to what a stock Bullet world derives
// from the same placements, bit for bit, however often it is read.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/scene.h"
#include "support/stock_bullet.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;

using stock_bullet::sameBits;

// One kinematic box in a stock Bullet world, moved to wherever the engine's object goes.
struct StockWorld : stock_bullet::World {
    btBoxShape shape{btVector3(0.5f, 0.5f, 0.5f)};
    btRigidBody body{btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &shape)};

    StockWorld(const Vec3& pos) {
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setSleepingThresholds(PhysicsWorld::kRestLinearSpeed, PhysicsWorld::kRestAngularSpeed);
        place(pos, Quat(1, 0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        world.addRigidBody(&body);
    }
    void place(const Vec3& p, const Quat& q) {
        body.setWorldTransform(btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(p.x, p.y, p.z)));
        body.activate(true);
    }
    void step() { world.stepSimulation(kStep, 0, kStep); }
};

struct Motion {
    const char* name;
    int turning;    // steps of turning and sliding
    int still;      // then steps left where it is (longer than Bullet's two seconds of rest)
    int readEvery;  // the engine's velocities are read on every n-th step only
    bool setSpin;   // a script sets a turn rate half-way
    // A body without colliders meets nothing, so Bullet may hear of its moves late.
    bool shapeless = false;
    float pace = 1.0f;   // how far each move goes; a slow one is below the rest speed
    int pauseEvery = 0;  // every n-th of the turning steps leaves it where it is
};

class KinematicVelocity : public testing::TestWithParam<Motion> {};

TEST_P(KinematicVelocity, MatchesStockBulletBitForBit) {
    const Motion m = GetParam();
    ComponentRegistry registry;
    Application app{AppConfig{}, registry};
    Scene& scene = app.emptyScene("Test");
    GameObject& o = scene.createObject("Rider");
    o.setPosition(Vec3(1, 2, 3));
    if (!m.shapeless) o.addComponent<BoxCollider>();
    auto& rb = o.addComponent<RigidBody>();
    rb.setKinematic(true);
    rb.setUseGravity(false);
    scene.physics().step(kStep);  // the body is made where the object is

    StockWorld stock(o.position());
    stock.step();
    const int total = m.turning + m.still;
    for (int i = 1; i <= total; ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        if (i <= m.turning && (m.pauseEvery == 0 || i % m.pauseEvery != 0)) {
            o.setPosition(o.position() + m.pace * Vec3(0.013f * i, -0.002f, 0.3f));
            o.rotateOwn(Vec3(0.2f, 1.0f, 0.1f), m.pace * (0.37f + 0.05f * (i % 7)));
            stock.place(o.position(), o.rotation());  // a move wakes a body, in both worlds
        }
        if (m.setSpin && i == m.turning / 2) {
            rb.setAngularVelocity(Vec3(0.5f, 0, 0));
            stock.body.setAngularVelocity(btVector3(0.5f, 0, 0));
        }
        scene.physics().step(kStep);
        stock.step();
        if (i % m.readEvery != 0 && i != total) continue;
        EXPECT_TRUE(sameBits(rb.velocity(), stock.body.getLinearVelocity()));
        EXPECT_TRUE(sameBits(rb.angularVelocity(), stock.body.getAngularVelocity()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KinematicVelocity,
    testing::Values(Motion{"ReadEveryStep", 60, 0, 1, false}, Motion{"ReadNow_andThen", 60, 0, 7, false},
                    Motion{"RestsAfterTurning", 40, 200, 1, false}, Motion{"ReadOnlyAfterRest", 40, 200, 1000, false},
                    Motion{"ScriptSetsSpin", 40, 10, 3, true}, Motion{"ShapelessReadNowAndThen", 60, 0, 7, false, true},
                    Motion{"ShapelessRestsAfterTurning", 40, 200, 1000, false, true},
                    Motion{"ShapelessScriptSetsSpin", 40, 10, 3, true, true},
                    Motion{"ShapelessCreepsWithPauses", 120, 150, 11, false, true, 1e-4f, 5},
                    Motion{"ShapelessCreepsReadOnce", 120, 0, 1000, false, true, 1e-4f}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
