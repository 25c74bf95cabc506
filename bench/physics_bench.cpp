// What the engine adds to Bullet per physics step: 100 boxes dropped onto a ground, once
// through the engine (scene objects, components, sync, write-back, contact events) and once
// as a bare Bullet world with the same bodies. Each iteration plays the same 3 seconds
// (150 steps: the fall, the landing and the settling); the setup is not timed.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/scene.h"

namespace {

constexpr int kBodies = 100;
constexpr int kSteps = 150;
constexpr float kStep = 0.02f;
constexpr float kFriction = 0.7745967f;  // what the engine gives every collider

btVector3 startOf(int i) {
    // A 10 x 10 grid, rows at staggered heights so the landings spread over several steps.
    return btVector3(float(i % 10) * 1.5f - 7.0f, 1.0f + float(i / 10) * 0.35f + float(i % 3) * 0.5f,
                     float(i / 10) * 1.5f - 7.0f);
}

struct EngineScene {
    engine::ComponentRegistry registry;
    engine::Application app{engine::AppConfig{}, registry};
    engine::Scene* scene = nullptr;

    EngineScene() {
        scene = &app.emptyScene("Bench");
        engine::GameObject& ground = scene->createObject("Ground");
        ground.setPosition(engine::Vec3(0, -0.5f, 0));
        ground.addComponent<engine::BoxCollider>().setBox(engine::Vec3(0.0f), engine::Vec3(50, 1, 50));
        for (int i = 0; i < kBodies; ++i) {
            engine::GameObject& o = scene->createObject("Box" + std::to_string(i));
            const btVector3 p = startOf(i);
            o.setPosition(engine::Vec3(p.x(), p.y(), p.z()));
            o.addComponent<engine::BoxCollider>();
            o.addComponent<engine::RigidBody>();
        }
        scene->physics().step(0.0f);  // bodies into Bullet, as the first step of a level does
    }
};

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape groundShape{btVector3(25, 0.5f, 25)};
    btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;

    RawWorld() {
        world.setGravity(btVector3(0, -9.81f, 0));
        add(groundShape, 0.0f, btVector3(0, -0.5f, 0));
        for (int i = 0; i < kBodies; ++i) add(boxShape, 1.0f, startOf(i));
    }
    ~RawWorld() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }
    void add(btBoxShape& shape, float mass, const btVector3& at) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_friction = kFriction;
        // The same bodies as the engine's: they come to rest at the same speeds.
        info.m_linearSleepingThreshold = engine::PhysicsWorld::kRestLinearSpeed;
        info.m_angularSleepingThreshold = engine::PhysicsWorld::kRestAngularSpeed;
        info.m_startWorldTransform.setIdentity();
        info.m_startWorldTransform.setOrigin(at);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
};

// The call the frame makes once per physics step.
void BM_EngineStep100Bodies(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<EngineScene>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) s->scene->physics().step(kStep);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_EngineStep100Bodies)->Unit(benchmark::kMillisecond);

void BM_RawBulletStep100Bodies(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<RawWorld>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) w->world.stepSimulation(kStep, 0, kStep);
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_RawBulletStep100Bodies)->Unit(benchmark::kMillisecond);

// For reference: the engine's Bullet world stepped without the engine's bookkeeping.
void BM_EngineWorldBulletOnly100Bodies(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<EngineScene>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) s->scene->physics().stepBulletOnly(kStep);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_EngineWorldBulletOnly100Bodies)->Unit(benchmark::kMillisecond);

// For reference: whole frames of the same scene (no scripts), fixed step = frame time.
void BM_EngineFrame100Bodies(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto s = std::make_unique<EngineScene>();
        state.ResumeTiming();
        for (int i = 0; i < kSteps; ++i) s->app.frame(kStep);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_EngineFrame100Bodies)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
