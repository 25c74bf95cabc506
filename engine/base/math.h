#pragma once
// The engine's own axes: right +X, up +Y, forward +Z (left-handed view: forward is +Z).
#define GLM_FORCE_SILENT_WARNINGS
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <cstring>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Quat = glm::quat;

inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};

// Rotation from Euler angles in degrees, applied Z, then X, then Y (roll, pitch, yaw), which
// is how level designers think about placing a ship on the sea.
Quat eulerDegrees(const Vec3& degrees);
Vec3 toEulerDegrees(const Quat& q);

// Quaternion turning by `degrees` about `axis` (unit length not required).
Quat angleAxisDegrees(float degrees, const Vec3& axis);

// Rotation whose forward (+Z) axis points along `forward` and whose up is as close to
// `up` as possible. A zero or vertical forward gives the identity or a best effort.
Quat lookRotation(const Vec3& forward, const Vec3& up = kUp);

// Bit for bit: a value that is not a number is the same as itself, and -0 differs from +0, so
// "nothing changed" holds only where the arithmetic that follows would give the same bits.
inline bool sameBits(const Vec3& a, const Vec3& b) { return std::memcmp(&a, &b, sizeof(Vec3)) == 0; }
inline bool sameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

// Normalised linear interpolation of rotations, t clamped to [0, 1]; takes the short way.
Quat nlerp(const Quat& from, const Quat& to, float t);

}  // namespace engine
