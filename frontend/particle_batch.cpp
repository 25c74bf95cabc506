/*
 * Draws round, camera-facing sprites with one instanced call per list. The constructor records the
 * attribute layout in a vertex array; begin makes the shader current and sets the view and light
 * values shared by the lists that follow. Each draw then sets its list's emission, uploads the
 * sprites and issues the call, so begin must come first and its shader must still be current.
 * Sprites are drawn in list order, which sortFarToNear arranges for blending.
 */
#include "frontend/particle_batch.h"

#include <algorithm>
#include <cstddef>

#include "frontend/shader_program.h"

namespace frontend {

namespace {

// The quad's corner comes from the vertex number; the sprite from its instance.
constexpr const char* kSpriteVertex = R"(
layout(location = 0) in vec4 aSprite;  // centre xyz, diameter w
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uEye;
out vec2 vCorner;
out vec4 vColor;
out float vDistance;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 2 - 1), float(((gl_VertexID >> 1) & 1) * 2 - 1));
    vec3 world = aSprite.xyz + (uRight * corner.x + uUp * corner.y) * (0.5 * aSprite.w);
    vCorner = corner;
    vColor = aColor;
    vDistance = length(world - uEye);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The quad is cut to its inscribed disc and alpha fades smoothly to zero at the rim: halfway out
// r2 is 0.25 and soft is 0.5625. Haze grows with the square of distance inside the exponent,
// reaching about 0.63 at a distance of uHaze.
constexpr const char* kSpriteFragment = R"(
precision highp float;
in vec2 vCorner;
in vec4 vColor;
in float vDistance;
out vec4 fragColor;
uniform vec3 uAmbient;
uniform vec3 uSunColor;
uniform vec3 uHorizon;
uniform vec3 uEmission;
uniform float uHaze;
void main() {
    float r2 = dot(vCorner, vCorner);
    if (r2 >= 1.0) discard;
    float soft = (1.0 - r2) * (1.0 - r2);
    // Evenly lit, as a cloud of smoke or spray is from any side.
    vec3 colour = vColor.rgb * (uAmbient + uSunColor * 0.5) + uEmission;
    float far = vDistance / uHaze;
    float haze = 1.0 - exp(-far * far);
    fragColor = vec4(mix(colour, uHorizon, haze), vColor.a * soft);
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
    // Each attribute pointer captures the buffer bound when it is set, so this has to come before
    // them.
    gl.BindBuffer(GL_ARRAY_BUFFER, instances_);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Sprite), reinterpret_cast<const void*>(offsetof(Sprite, at)));
    // A divisor of 1 advances the attribute once per instance, so all four corners read the same
    // sprite.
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
    // The vertex array does not restore the GL_ARRAY_BUFFER binding, and the upload below goes to
    // whichever buffer is bound there.
    gl_.BindBuffer(GL_ARRAY_BUFFER, instances_);
    // A fresh store each frame: the driver need not wait for last frame's sprites.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sprites.size() * sizeof(Sprite)), sprites.data(),
                   GL_STREAM_DRAW);
    gl_.DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(sprites.size()));
    // A four-vertex strip is two triangles, so 10 sprites add 20.
    tally.add(2 * sprites.size());
}

void sortFarToNear(std::vector<Sprite>& sprites, const glm::vec3& eye) {
    auto farness = [&eye](const Sprite& s) {
        const glm::vec3 d = s.at - eye;
        // Squared distance gives the same order as distance without a square root.
        return glm::dot(d, d);
    };
    // Stable, so sprites equally far away keep their list order.
    std::stable_sort(sprites.begin(), sprites.end(),
                     [&](const Sprite& a, const Sprite& b) { return farness(a) > farness(b); });
}

}  // namespace frontend
