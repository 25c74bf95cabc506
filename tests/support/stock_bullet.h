#pragma once
// What the engine's physics is held to: a Bullet world as Bullet makes it, and a comparison of
// the two sides' vectors bit for bit, so that a saving the engine makes is seen to change no
// result at all.
#include <btBulletDynamicsCommon.h>

#include <cstring>

#include "engine/base/math.h"

namespace stock_bullet {

inline bool sameBits(const engine::Vec3& a, const btVector3& b) {
    const float bt[3] = {b.x(), b.y(), b.z()};
    const float ours[3] = {a.x, a.y, a.z};
    return std::memcmp(bt, ours, sizeof bt) == 0;
}

struct World {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
};

}  // namespace stock_bullet
