#include "frontend/render/scenery_motion.h"

#include <cmath>

namespace frontend {

namespace {

// A fixed phase in 0 .. 2 pi for each object and purpose.
float phase(uint32_t object, uint32_t salt) {
    uint32_t h = object * 0x9E3779B1u ^ salt * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFF) / 65535.0f * 6.2831853f;
}

float wave(double time, float period, uint32_t object, uint32_t salt) {
    return std::sin(static_cast<float>(std::fmod(time / period, 1.0) * 6.2831853) + phase(object, salt));
}

glm::quat turned(float pitchDeg, float yawDeg, float rollDeg) {
    return glm::quat(glm::radians(glm::vec3(pitchDeg, yawDeg, rollDeg)));
}

}  // namespace

SceneryMotion::Kind SceneryMotion::kindOf(const std::string& mesh, const std::string& material, float heightOverSea) {
    if (mesh == "Lifeboat" && std::abs(heightOverSea) < 1.5f) return Kind::Afloat;
    if (mesh == "PersonSwimming") return Kind::Swimming;
    if (mesh == "Person") return material.find("Panic") != std::string::npos ? Kind::Panicking : Kind::Walking;
    return Kind::Still;
}

SceneryMotion::Pose SceneryMotion::at(Kind kind, uint32_t object, double time) {
    Pose p;
    switch (kind) {
    case Kind::Still:
        break;
    case Kind::Afloat:
        // A boat's own heave and chop over the swell that carries it (see riding), a roll and
        // pitch with them, and a slow swing.
        p.offset.y = 0.05f * wave(time, 3.3f, object, 1) + 0.06f * wave(time, 1.4f, object, 2);
        p.turn = turned(2.5f * wave(time, 2.9f, object, 3), 6.0f * wave(time, 9.0f, object, 4),
                        4.0f * wave(time, 3.7f, object, 5));
        break;
    case Kind::Walking: {
        // A step every half second: up at each, swaying from foot to foot.
        const float step = wave(time, 1.1f, object, 6);
        p.offset.y = 0.05f * std::abs(step);
        p.turn = turned(0.0f, 4.0f * wave(time, 6.0f, object, 7), 3.0f * step);
        break;
    }
    case Kind::Panicking: {
        // Running on the spot, turning this way and that, arms and body thrown about.
        const float step = wave(time, 0.55f, object, 8);
        p.offset.y = 0.1f * std::abs(step);
        p.turn = turned(5.0f * wave(time, 0.8f, object, 9), 25.0f * wave(time, 2.3f, object, 10), 8.0f * step);
        break;
    }
    case Kind::Swimming:
        p.offset.y = 0.12f * wave(time, 2.7f, object, 11);
        p.turn = turned(6.0f * wave(time, 1.3f, object, 12), 0.0f, 3.0f * wave(time, 2.1f, object, 13));
        break;
    }
    return p;
}

SceneryMotion::Pose SceneryMotion::riding(Kind kind, Pose pose, const SeaSwell::Point& water) {
    if (kind != Kind::Afloat && kind != Kind::Swimming) return pose;
    pose.offset += water.offset;
    pose.lean =
        glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), glm::normalize(glm::vec3(-water.slope.x, 1.0f, -water.slope.y)));
    return pose;
}

}  // namespace frontend
