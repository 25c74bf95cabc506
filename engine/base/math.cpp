/*
 * Converts Euler angles, axis turns and look directions to unit quaternions, and blends two
 * rotations. eulerDegrees and toEulerDegrees rely on the same axis order, so they must change
 * together. Directions or axes of no length give the identity instead of a division by zero.
 */
#include "engine/base/math.h"

#include <algorithm>
#include <cmath>

namespace engine {

Quat eulerDegrees(const Vec3& degrees) {
    const Vec3 r = glm::radians(degrees);
    const Quat qx = glm::angleAxis(r.x, kRight);
    const Quat qy = glm::angleAxis(r.y, kUp);
    const Quat qz = glm::angleAxis(r.z, kForward);
    return glm::normalize(qy * qx * qz);
}

Vec3 toEulerDegrees(const Quat& q) {
    // Inverse of the Y * X * Z order above.
    const glm::mat3 m = glm::mat3_cast(q);
    // Rounding can push the entry just past 1, where asin would give NaN.
    const float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    const float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // Close to a pitch of 90 degrees either way (from about 89.2), yaw and roll turn about the
    // same line and cannot be told apart, so roll stays 0 and yaw takes the whole turn.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return glm::degrees(Vec3{x, y, z});
}

Quat angleAxisDegrees(float degrees, const Vec3& axis) {
    const float len = glm::length(axis);
    if (len <= 0.0f) return Quat{1, 0, 0, 0};
    return glm::angleAxis(glm::radians(degrees), axis / len);
}

Quat lookRotation(const Vec3& forward, const Vec3& up) {
    const float len = glm::length(forward);
    if (len < 1e-12f) return Quat{1, 0, 0, 0};
    const Vec3 f = forward / len;
    // Up cross forward gives right (Y x Z = X); the other order would mirror the basis.
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight up or down: any right axis perpendicular to forward will do.
        r = glm::cross(kForward, f);
        if (glm::length(r) < 1e-6f) r = kRight;
    }
    r = glm::normalize(r);
    const Vec3 u = glm::cross(f, r);
    glm::mat3 m;
    m[0] = r;
    m[1] = u;
    m[2] = f;
    return glm::normalize(glm::quat_cast(m));
}

Quat nlerp(const Quat& from, const Quat& to, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    Quat target = to;
    // A quaternion and its negative are the same rotation; flipping the sign picks the shorter
    // way.
    if (glm::dot(from, to) < 0.0f) target = -to;
    const Quat mixed{
        from.w + (target.w - from.w) * t,
        from.x + (target.x - from.x) * t,
        from.y + (target.y - from.y) * t,
        from.z + (target.z - from.z) * t,
    };
    const float len = glm::length(mixed);
    if (len < 1e-12f) return from;
    return mixed / len;
}

}  // namespace engine
