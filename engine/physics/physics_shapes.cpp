/*
 * Builds Bullet shapes from collider parameters and finds the point of such a shape closest to a
 * given point. buildColliderShape() repairs numbers it cannot use, notes them in the caller's
 * `problems` and still returns a shape; sizes that are merely too small are raised without a note.
 * closestPointOnShape() handles the same three kinds of shape and takes the rest as a point.
 * Nothing is kept between calls.
 */
#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// Bullet cannot collide shapes of no thickness; a flat box keeps this much.
constexpr float kMinHalfExtent = 0.0005f;
// Keeps spheres and capsules from vanishing when the radius or the scale is 0.
constexpr float kMinRadius = 0.0005f;
constexpr float kDefaultMargin = 0.04f;

std::string text(const Vec3& v) {
    std::ostringstream out;
    out << '(' << v.x << ", " << v.y << ", " << v.z << ')';
    return out.str();
}

std::string text(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

// The finite test comes first because NaN is not below zero and would pass through the second one.
// A radius of -2 becomes 2.
float usableLength(float value, float fallback, const char* name, std::vector<std::string>& problems) {
    if (!std::isfinite(value)) {
        problems.push_back(std::string(name) + " is not a finite number; using " + text(fallback));
        return fallback;
    }
    if (value < 0.0f) {
        problems.push_back(std::string(name) + " " + text(value) + " is negative; using " + text(-value));
        return -value;
    }
    return value;
}

}  // namespace

std::unique_ptr<btCollisionShape> buildColliderShape(const ColliderParams& p, std::vector<std::string>& problems) {
    // Scale works like a lossy world scale: per axis on boxes, the largest axis on round
    // shapes. Mirrored objects collide as their unmirrored selves.
    Vec3 scale = glm::abs(p.scale);
    if (!finite(scale)) {
        problems.push_back("the object's scale " + text(p.scale) + " is not finite; using (1, 1, 1)");
        scale = Vec3(1.0f);
    }
    switch (p.shape) {
    case Collider::Shape::Box: {
        Vec3 size = p.size;
        if (!finite(size)) {
            problems.push_back("size " + text(size) + " is not finite; using (1, 1, 1)");
            size = Vec3(1.0f);
        } else if (size.x < 0 || size.y < 0 || size.z < 0) {
            problems.push_back("size " + text(size) + " has a negative extent; using " + text(glm::abs(size)));
            size = glm::abs(size);
        }
        // Size 2 at scale 3 gives a half extent of 3; size 0 gives kMinHalfExtent.
        const Vec3 half = glm::max(size * scale * 0.5f, Vec3(kMinHalfExtent));
        auto box = std::make_unique<btBoxShape>(toBt(half));
        const float smallest = std::min({half.x, half.y, half.z});
        // The margin lies inside the box, so it has to stay below the thinnest half extent: 0.02
        // gets a margin of 0.01, while 1 gets the default 0.04. setMargin() keeps the outer size.
        box->setMargin(std::min(kDefaultMargin, smallest * 0.5f));
        return box;
    }
    case Collider::Shape::Sphere: {
        const float r = usableLength(p.radius, 0.5f, "radius", problems);
        const float s = std::max({scale.x, scale.y, scale.z});
        return std::make_unique<btSphereShape>(std::max(r * s, kMinRadius));
    }
    case Collider::Shape::Capsule: {
        int axis = p.direction;
        if (axis < 0 || axis > 2) {
            problems.push_back("direction " + std::to_string(axis) + " is not 0 (x), 1 (y) or 2 (z); using 1 (y)");
            axis = 1;
        }
        const float r0 = usableLength(p.radius, 0.5f, "radius", problems);
        const float h0 = usableLength(p.height, 2.0f, "height", problems);
        // The two axes across the capsule: for y (1) these are z (2) and x (0).
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float r = std::max(r0 * across, kMinRadius);
        // The height includes both caps; Bullet wants the straight part between them.
        const float straight = std::max(h0 * scale[axis] - 2.0f * r, 0.0f);
        if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, straight);
        if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, straight);
        return std::make_unique<btCapsuleShape>(r, straight);
    }
    }
    // Reached when p.shape holds none of the three values, so the caller gets a shape even then.
    return std::make_unique<btSphereShape>(0.5f);
}

// Works in the shape's own frame and maps the answer back through `local`, which may turn and move
// but not scale, since invXform() inverts the basis by transposing it. A point inside one of the
// three known shapes is its own answer.
btVector3 closestPointOnShape(const btCollisionShape& shape, const btTransform& local, const btVector3& point) {
    const btVector3 p = local.invXform(point);
    btVector3 q = p;
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        q.setValue(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
        break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const btScalar r = static_cast<const btSphereShape&>(shape).getRadius();
        // Normalizing is limited to points outside, so a point at the centre never divides by a
        // zero length.
        if (p.length2() > r * r) q = p.normalized() * r;
        break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& c = static_cast<const btCapsuleShape&>(shape);
        const int axis = c.getUpAxis();
        btVector3 onAxis(0, 0, 0);
        // The nearest point on the capsule's inner segment; from there on it is a sphere. With
        // radius 0.5 and half height 0.5 along y, (3, 0.2, 0) gives (0, 0.2, 0) here and (0.5,
        // 0.2, 0) in the end.
        onAxis[axis] = btClamped(p[axis], -c.getHalfHeight(), c.getHalfHeight());
        const btVector3 d = p - onAxis;
        const btScalar r = c.getRadius();
        if (d.length2() > r * r) q = onAxis + d.normalized() * r;
        break;
    }
    default:
        // Any other shape answers with its own origin.
        q.setZero();
        break;
    }
    return local * q;
}

}  // namespace engine
