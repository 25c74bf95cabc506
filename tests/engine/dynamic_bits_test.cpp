// The engine spares Bullet work it can prove changes nothing (the turning term of a body that
// does not turn, among others). These runs hold dynamic bodies, still and turning, free and in
// contact, to what a stock Bullet world makes of the same bodies, bit for bit.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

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
constexpr float kFriction = 0.7745967f;  // what the engine gives every collider

using stock_bullet::sameBits;

struct Start {
    Vec3 at;
    Vec3 velocity;
    Vec3 spin;
    bool gyroscopic = true;
};

// Gravity off in both worlds: the engine applies gravity to velocities itself, by its own
// expression, so only the bodies' own motion and their contacts are compared.
const std::vector<Start> kBodies = {
    {{0, 0.5f, 0}, {0, 0, 0}, {0, 0, 0}},             // resting on the ground, never turning
    {{3, 0.5f, 0}, {1.5f, 0, 0}, {0, 0, 0}},          // sliding: friction sets it turning
    {{0, 5, 6}, {0.2f, 0, -0.1f}, {0, 0, 0}},         // drifting free, never turning
    {{4, 6, 6}, {0, 0, 0}, {0.3f, 1.1f, -0.7f}},      // turning free
    {{-4, 3, 0}, {0, -2.0f, 0}, {0, 0, 0}},           // falls onto the ground without turning
    {{-4, 5, 4}, {0, -3.0f, 0}, {0.0f, 0.0f, 2.0f}},  // lands turning
    // Close enough for the narrowphase to look at the pair, never close enough to touch.
    {{10, 5, 0}, {0.1f, 0, 0}, {0, 0, 0}},  // drifting side by side with the next
    {{11.05f, 5, 0}, {0.1f, 0, 0}, {0, 0, 0}},
    {{10, 5, -4}, {0, 0, 0}, {0, 0.8f, 0}},  // turning beside a still one
    {{11.3f, 5, -4}, {0, 0, 0}, {0, 0, 0}},
    // Its corner sweeps into the next, knocks it away and the two part: a pair that touched,
    // then lies apart in the broadphase with its points gone.
    {{10, 5, -8}, {0, 0, 0}, {0, 0.8f, 0}},
    {{11.15f, 5, -8}, {0, 0, 0}, {0, 0, 0}},
    // Set to go without the turning term: as Bullet turns a body with the term's flag cleared.
    {{-8, 6, -6}, {0, 0, 0}, {0.3f, 1.1f, -0.7f}, false},  // turning free
    {{-8, 0.5f, 4}, {1.5f, 0, 0}, {0, 0, 0}, false},       // sliding into a turn
    // Below the rest speeds: the rest clock runs out and sleep stops them dead.
    {{14, 5, 8}, {0.003f, 0, 0}, {0, 0, 0}},      // creeping
    {{-14, 5, 8}, {0, 0, 0}, {0, 0.004f, 0}},     // turning slowly
    {{14, 5, -8}, {0.003f, 0, 0}, {0, 0.2f, 0}},  // creeping, turning too fast to rest
};

// Bodies grouped into islands by what they meet or come near, which rest as a whole.
const std::vector<Start> kIslandBodies = {
    // Slides into a resting box: the two meet each other and the ground.
    {{-3, 0.5f, -8}, {1.0f, 0, 0}, {0, 0, 0}},
    {{-1.9f, 0.5f, -8}, {0, 0, 0}, {0, 0, 0}},
    {{-6, 0.5f, 4}, {0.2f, 0, 0}, {0, 0, 0}},  // slows to rest against the ground
    // Creeps beside a drifting box, never touching it: the pair keeps it from resting.
    {{3, 5, 4}, {0, 0, 0.003f}, {0, 0, 0}},
    {{4.05f, 5, 4}, {0, 0, 0.1f}, {0, 0, 0}},
    {{3, 5, -4}, {0, 0, 0.003f}, {0, 0, 0}},  // creeps alone, and rests
};

struct StockWorld : stock_bullet::World {
    btBoxShape groundShape{btVector3(25, 0.5f, 25)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    btCollisionObject ground;
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    explicit StockWorld(const std::vector<Start>& starts) {
        world.setGravity(btVector3(0, 0, 0));
        ground.setCollisionShape(&groundShape);
        ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground.setFriction(kFriction);
        world.addCollisionObject(&ground);
        for (const Start& s : starts) {
            btVector3 inertia;
            boxShape.calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &boxShape, inertia);
            info.m_friction = kFriction;
            info.m_linearSleepingThreshold = PhysicsWorld::kRestLinearSpeed;
            info.m_angularSleepingThreshold = PhysicsWorld::kRestAngularSpeed;
            info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), btVector3(s.at.x, s.at.y, s.at.z));
            bodies.push_back(std::make_unique<btRigidBody>(info));
            bodies.back()->setLinearVelocity(btVector3(s.velocity.x, s.velocity.y, s.velocity.z));
            bodies.back()->setAngularVelocity(btVector3(s.spin.x, s.spin.y, s.spin.z));
            if (!s.gyroscopic)
                bodies.back()->setFlags(bodies.back()->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
            world.addRigidBody(bodies.back().get());
        }
    }
    ~StockWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeCollisionObject(&ground);
    }
};

// Each step, every body's place and velocities must be the stock world's, bit for bit.
void expectStockBits(const std::vector<Start>& starts) {
    ComponentRegistry registry;
    Application app{AppConfig{}, registry};
    Scene& scene = app.emptyScene("Test");
    GameObject& ground = scene.createObject("Ground");
    ground.setPosition(Vec3(0, -0.5f, 0));
    ground.addComponent<BoxCollider>().setBox(Vec3(0.0f), Vec3(50, 1, 50));
    std::vector<RigidBody*> ours;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        GameObject& o = scene.createObject("Box" + std::to_string(i));
        o.setPosition(starts[i].at);
        o.addComponent<BoxCollider>();
        auto& rb = o.addComponent<RigidBody>();
        rb.setUseGravity(false);
        rb.setAngularDrag(0.0f);  // drag too is the engine's own expression
        rb.setVelocity(starts[i].velocity);
        rb.setAngularVelocity(starts[i].spin);
        rb.setGyroscopic(starts[i].gyroscopic);
        ours.push_back(&rb);
    }
    scene.physics().step(0.0f);  // the bodies are made where their objects are
    StockWorld stock(starts);

    for (int step = 1; step <= 300; ++step) {
        scene.physics().step(kStep);
        stock.world.stepSimulation(kStep, 0, kStep);
        for (std::size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE("body " + std::to_string(i) + ", step " + std::to_string(step));
            const btRigidBody& b = *stock.bodies[i];
            ASSERT_TRUE(sameBits(ours[i]->object().position(), b.getWorldTransform().getOrigin()));
            ASSERT_TRUE(sameBits(ours[i]->velocity(), b.getLinearVelocity()));
            ASSERT_TRUE(sameBits(ours[i]->angularVelocity(), b.getAngularVelocity()));
        }
    }
}

TEST(DynamicBodies, MatchStockBulletBitForBitStillOrTurning) { expectStockBits(kBodies); }

TEST(DynamicBodies, RestAndMeetInIslandsAsStockBulletDoes) { expectStockBits(kIslandBodies); }

}  // namespace
