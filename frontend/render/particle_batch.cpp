#include "frontend/render/particle_batch.h"

#include <algorithm>
#include <cstddef>

#include "frontend/gl/shader_program.h"

namespace frontend {

namespace {

// A sprite's corner comes from the vertex number; the sprite from its instance. It is an
// octagon around the soft disc rather than a square, so a sixth fewer pixels are shaded only
// to be thrown away; and since a puff is small beside its distance, its light and haze are
// worked out once a corner rather than once a pixel.
constexpr int kCorners = 8;
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec4 aSprite;  // centre xyz, diameter w
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
uniform vec3 uAmbient;
uniform vec3 uSunColor;
uniform vec3 uHorizon;
uniform vec3 uEmission;
uniform float uHaze;
out vec2 vCorner;
out vec4 vColor;
// Corners of an octagon whose sides touch the unit circle.
const float kReach = 1.0823922;  // 1 / cos(22.5 degrees)
void main() {
    float angle = 0.7853982 * (float(gl_VertexID) + 0.5);
    vec2 corner = kReach * vec2(cos(angle), sin(angle));
    vec3 world = aSprite.xyz + (uRight * corner.x + uUp * corner.y) * (0.5 * aSprite.w);
    vCorner = corner;
    // Evenly lit, as a cloud of smoke or spray is from any side.
    vec3 colour = aColor.rgb * (uAmbient + uSunColor * 0.5) + uEmission;
    float haze = horizonHaze(length(world - uEye), uHaze);
    vColor = vec4(mix(colour, uHorizon, haze), aColor.a);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

constexpr const char* kSpriteFragment = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0) discard;
    float soft = (1.0 - r2) * (1.0 - r2);
    fragColor = vec4(vColor.rgb, vColor.a * soft);
}
)";

// The centre and the diameter are read as one attribute.
static_assert(offsetof(Sprite, size) == offsetof(Sprite, at) + 3 * sizeof(float));

}  // namespace

ParticleBatch::ParticleBatch(const GlFunctions& gl) : gl_(gl) {
    shader_ = std::make_unique<ShaderProgram>(gl, "sprite", kSpriteVertex, kSpriteFragment);
    gl.GenVertexArrays(1, &vao_);
    gl.GenBuffers(1, &instances_);
    gl.BindVertexArray(vao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, instances_);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                           reinterpret_cast<const void*>(offsetof(Sprite, at)));
    gl.VertexAttribDivisor(0, 1);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite),
                           reinterpret_cast<const void*>(offsetof(Sprite, color)));
    gl.VertexAttribDivisor(1, 1);
    gl.BindVertexArray(0);
}

ParticleBatch::~ParticleBatch() {
    gl_.DeleteBuffers(1, &instances_);
    gl_.DeleteVertexArrays(1, &vao_);
}

void ParticleBatch::begin(const SpriteLight& light) {
    ShaderProgram& s = *shader_;
    s.use();
    s.set("uViewProjection", light.viewProjection);
    s.set("uRight", light.cameraRight);
    s.set("uUp", light.cameraUp);
    s.set("uEye", light.eye);
    s.set("uAmbient", light.ambient);
    s.set("uSunColor", light.sunColor);
    s.set("uHorizon", light.horizon);
    s.set("uHaze", light.haze);
}

void ParticleBatch::draw(const std::vector<Sprite>& sprites, const glm::vec3& emission, DrawTally& tally) {
    if (sprites.empty()) return;
    shader_->set("uEmission", emission);
    gl_.BindVertexArray(vao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, instances_);
    // A fresh store each frame: the driver need not wait for last frame's sprites.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(Sprite)), sprites.data(),
                   GL_STREAM_DRAW);
    gl_.DrawArraysInstanced(GL_TRIANGLE_FAN, 0, kCorners, static_cast<GLsizei>(sprites.size()));
    tally.add((kCorners - 2) * sprites.size());
}

void sortFarToNear(std::vector<Sprite>& sprites, const glm::vec3& eye) {
    auto farness = [&eye](const Sprite& s) {
        const glm::vec3 d = s.at - eye;
        return glm::dot(d, d);
    };
    std::stable_sort(sprites.begin(), sprites.end(),
                     [&](const Sprite& a, const Sprite& b) { return farness(a) > farness(b); });
}

}  // namespace frontend
