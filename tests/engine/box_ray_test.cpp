// Rays against boxes are worked out by the engine itself rather than by Bullet's iterative
// cast. These rays, hitting, missing, grazing and starting inside, are held to what a stock
// Bullet world reports for the same boxes: the same box, at the same distance and facing.
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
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

// Builds the same table of boxes twice for every ray, once as engine objects and once as plain
// Bullet collision objects, casts the ray through both and compares the answers. No expected hits
// are written down: whatever Bullet reports is the standard, including for rays that graze or
// start inside. A box's place in the table links the two sides, since it is both the index into
// the engine objects and the user index on the Bullet object.
constexpr LayerMask kAll{0xffffffffu};

// The size is the full edge length, as setBox takes it; Bullet wants half of that. The axis need
// not have unit length.
struct Box {
    Vec3 at;
    Vec3 turnAxis;
    float degrees;
    Vec3 size;
    bool onBody;  // a kinematic body's only collider, or a static collider
};

const std::vector<Box> kBoxes = {
    {{0, 0, 0}, {0, 1, 0}, 0, {2, 2, 2}, false},    {{0, 0, 6}, {0.3f, 1, 0.2f}, 37, {1, 3, 2}, false},
    {{5, 1, 0}, {1, 0, 0}, 20, {4, 0.5f, 1}, true}, {{0, 0, 12}, {0, 0, 1}, 45, {2, 2, 2}, true},
    {{-6, 0, 0}, {0, 1, 0}, 0, {1, 1, 1}, false},
};

// The direction need not have unit length either. Reach is a distance in world units, not a
// multiple of the direction.
struct Ray {
    const char* name;
    Vec3 from;
    Vec3 direction;
    float reach;
};

// Names become test names, so they must be unique and made of letters, digits or underscores. Some
// numbers sit on a limit: ShortOfTheBox would need 10 - 1 = 9 to reach the top but has 8.5, and
// AlongAFace runs at y = 1, exactly the top of the first box.
const Ray kRays[] = {
    {"DownOntoTop", {0.3f, 10, -0.2f}, {0, -1, 0}, 100},
    {"ObliqueOntoTurnedBox", {4, 5, 3}, {-0.6f, -0.7f, 0.5f}, 100},
    {"AlongTheRowNearestFirst", {0, 0.2f, -10}, {0, 0, 1}, 100},
    {"AlongTheRowTheOtherWay", {0, 0.2f, 22}, {0, 0, -1}, 100},
    {"PastOneIntoTheNext", {1.5f, 0.3f, -10}, {0, 0, 1}, 100},
    {"ShortOfTheBox", {0, 10, 0}, {0, -1, 0}, 8.5f},
    {"MissingEverything", {20, 20, 20}, {1, 0.1f, 0}, 100},
    {"StartingInside", {0.2f, 0.1f, 0}, {1, 0.2f, 0.1f}, 100},
    {"AlongAFace", {-10, 1, 0.3f}, {1, 0, 0}, 100},
    {"ThroughAnEdgeOfTheTurnedBox", {3, 1, 12}, {-1, 0, 0}, 100},
    {"IntoTheThinPlateFromBelow", {5.5f, -6, 0.1f}, {0, 1, 0.05f}, 100},
};

class BoxRays : public testing::TestWithParam<Ray> {};

TEST_P(BoxRays, FindWhatBulletFinds) {
    const Ray ray = GetParam();
    ComponentRegistry registry;
    Application app{AppConfig{}, registry};
    Scene& scene = app.emptyScene("Test");
    stock_bullet::World stock;
    std::vector<std::unique_ptr<btBoxShape>> shapes;
    // Bullet keeps plain pointers to shapes and objects, so these lists own them for as long as
    // the stock world uses them.
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<const GameObject*> ours;
    for (std::size_t i = 0; i < kBoxes.size(); ++i) {
        const Box& b = kBoxes[i];
        GameObject& o = scene.createObject("Box" + std::to_string(i));
        o.setPosition(b.at);
        o.rotateOwn(b.turnAxis, b.degrees);
        o.addComponent<BoxCollider>().setBox(Vec3(0.0f), b.size);
        // Kinematic, so that gravity does not move the box away from its twin.
        if (b.onBody) o.addComponent<RigidBody>().setKinematic(true);
        ours.push_back(&o);

        shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.size.x, b.size.y, b.size.z) * 0.5f));
        objects.push_back(std::make_unique<btCollisionObject>());
        // Read back from the engine object, so both worlds share one rotation however the axis was
        // treated.
        const Quat q = o.rotation();
        objects.back()->setWorldTransform(
            btTransform(btQuaternion(q.x, q.y, q.z, q.w), btVector3(b.at.x, b.at.y, b.at.z)));
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->setUserIndex(static_cast<int>(i));
        stock.world.addCollisionObject(objects.back().get());
    }
    // A step of no duration, so nothing moves before the cast.
    scene.physics().step(0.0f);

    const Vec3 dir = glm::normalize(ray.direction);
    // Bullet casts between two points. Using the unit direction makes the segment exactly as long
    // as the reach, so a hit fraction times the reach is a distance: 0.09 of 100 is 9.
    const Vec3 end = ray.from + dir * ray.reach;
    btCollisionWorld::ClosestRayResultCallback expected(btVector3(ray.from.x, ray.from.y, ray.from.z),
                                                        btVector3(end.x, end.y, end.z));
    stock.world.rayTest(expected.m_rayFromWorld, expected.m_rayToWorld, expected);
    const std::optional<RaycastHit> hit = scene.physics().raycast(ray.from, ray.direction, kAll, ray.reach);

    // Must stop the test on a mismatch, because Bullet's hit object is null after a miss and is
    // read below.
    ASSERT_EQ(hit.has_value(), expected.hasHit());
    if (hit) {
        const int index = expected.m_collisionObject->getUserIndex();
        EXPECT_EQ(hit->object, ours[static_cast<std::size_t>(index)]) << "Bullet hit Box" << index;
        EXPECT_NEAR(hit->distance, expected.m_closestHitFraction * ray.reach, 2e-3f);
        const btVector3 n = expected.m_hitNormalWorld.normalized();
        // For unit vectors this is the cosine of the angle between them; 1e-3 allows about 2.6
        // degrees.
        EXPECT_NEAR(glm::dot(hit->normal, Vec3(n.x(), n.y(), n.z())), 1.0f, 1e-3f);
    }
    // The lists are declared after the stock world and so are destroyed before it; taking the
    // objects out first keeps the world from reaching for them when it goes.
    for (auto& o : objects) stock.world.removeCollisionObject(o.get());
}

INSTANTIATE_TEST_SUITE_P(Table, BoxRays, testing::ValuesIn(kRays),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
