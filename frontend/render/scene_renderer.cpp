/*
 * Turns a scene into one frame in two steps. The first settles the sky and light, works out the
 * camera's view, and walks the objects, turning what may be on screen into lists of solid and
 * see-through items with their own matrices and colours. The second draws those in a fixed order
 * without going back to the scene, and draws nothing unless a fresh preparation came before it.
 * Meshes and materials are built on first use and kept by name, and the items point at those kept
 * meshes.
 */
#include "frontend/render/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/collider.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/renderer.h"
#include "engine/world/scene.h"
#include "frontend/base/ship_state.h"
#include "frontend/gl/gpu_mesh.h"
#include "frontend/gl/shader_program.h"
#include "frontend/render/coarse_builds.h"
#include "frontend/render/lamp_halo.h"
#include "frontend/render/particle_batch.h"
#include "frontend/render/scenery_motion.h"
#include "frontend/render/sea_surface.h"
#include "frontend/render/sea_swell.h"
#include "frontend/render/solid_batch.h"
#include "frontend/render/view_clearance.h"

namespace frontend {

namespace {

constexpr std::size_t kWholeMesh = static_cast<std::size_t>(-1);
// How much of a berg standing between the camera and the ship is still drawn.
constexpr float kSeeThrough = 0.3f;

// A triangle that covers the screen, made from the vertex number alone. It lies on the far
// plane and is drawn after everything solid, so it is shaded only where nothing else is.
constexpr const char* kSkyVertex = R"(
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
out vec3 vDirection;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    // On the far plane the way out from the eye is linear across the screen, so it is
    // worked out at the corners and blended rather than once a pixel.
    vec4 far = uInverseViewProjection * vec4(p, 1.0, 1.0);
    vDirection = far.xyz / far.w - uEye;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The root turns the sky to its zenith colour quickly: a direction with y 0.25 is already half
// way. The sun's disc is the 384th power of the cosine and its glow the 12th, so five degrees off
// the sun they stand at about 0.23 and 0.96.
constexpr const char* kSkyFragment = R"(
precision highp float;
in vec3 vDirection;
out vec4 fragColor;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
void main() {
    vec3 dir = normalize(vDirection);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 colour = mix(uHorizon, uZenith, sqrt(up));
    // The sun's disc and its glow, as powers by squaring.
    float sun = max(dot(dir, uTowardsSun), 0.0);
    float s4 = sun * sun;
    s4 *= s4;
    float s12 = s4 * s4 * s4;
    float s48 = s12 * s12;
    s48 *= s48;
    float s384 = s48 * s48;
    s384 *= s384;
    s384 *= s384;
    colour += uSunColor * (0.9 * s384 + 0.18 * s12);
    fragColor = vec4(colour, 1.0);
}
)";

// Must hand on the same four outputs as the batched vertex shader below, since one fragment shader
// serves both.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform vec4 uColor;
uniform vec3 uEmission;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vColor = uColor;
    vEmission = uEmission;
    gl_Position = uViewProjection * world;
}
)";

// Many objects at once, already in the world and coloured per vertex (see SolidBatch).
constexpr const char* kBatchVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec3 aEmission;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
flat out vec4 vColor;
flat out vec3 vEmission;
void main() {
    vWorld = aPosition;
    vNormal = aNormal;
    vColor = aColor;
    vEmission = aEmission;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The shine is the 24th power of the reflection's cosine, as 8 + 8 + 8. Emission is added after
// the light, so it shows in the dark, but before the haze, which swallows it with distance.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec3 vEmission;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uHorizon;
uniform float uHaze;
void main() {
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.001);
    // Lit from the side that faces the eye, so open shapes and mirrored objects shade alike.
    vec3 n = normalize(vNormal);
    if (dot(n, v) < 0.0) n = -n;
    float diffuse = max(dot(n, uTowardsSun), 0.0);
    // Powers by squaring: a software renderer's pow() costs far more.
    float s = max(dot(reflect(-uTowardsSun, n), v), 0.0);
    float s8 = s * s;
    s8 *= s8;
    s8 *= s8;
    float shine = s8 * s8 * s8 * 0.15;
    vec3 colour = vColor.rgb * (uAmbient + uSunColor * diffuse) + uSunColor * shine + vEmission;
    float haze = horizonHaze(dist, uHaze);
    fragColor = vec4(mix(colour, uHorizon, haze), vColor.a);
}
)";

// Product of the local scales up the hierarchy: what the engine's placement implies for
// the size of what is drawn.
glm::vec3 lossyScale(const engine::GameObject& o) {
    // Rotation is left out, so a turned child of an unevenly scaled parent is not sheared: (2, 1,
    // 1) under (3, 3, 3) gives (6, 3, 3).
    glm::vec3 s = o.localScale();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

// Short-lived particles whose material glows at least this much are drawn kGlowSize times
// their emitter's size, shrinking as they die.
constexpr float kGlowingEmission = 0.3f;
constexpr float kGlowSize = 2.2f;

// The same value on every machine for the same particle, so a screenshot repeats.
float jitter(double birth, uint32_t salt) {
    // The salt draws several unrelated values from one birth time. The low 24 bits are kept
    // because a float holds that many exactly; 0 maps to -1 and 0xFFFFFF to 1.
    uint64_t bits = static_cast<uint64_t>(birth * 1000003.0) * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull;
    bits ^= bits >> 31;
    bits *= 0x94D049BB133111EBull;
    bits ^= bits >> 29;
    return static_cast<float>(bits & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

}  // namespace

SceneRenderer::SceneRenderer(const GlFunctions& gl, LookData looks, RendererOptions options,
                             std::function<void(const std::string&)> warn)
    : gl_(gl), looks_(std::move(looks)), options_(std::move(options)), warn_(std::move(warn)) {
    skyShader_ = std::make_unique<ShaderProgram>(gl, "sky", kSkyVertex, kSkyFragment);
    meshShader_ = std::make_unique<ShaderProgram>(gl, "mesh", kMeshVertex, kMeshFragment);
    batchShader_ = std::make_unique<ShaderProgram>(gl, "batched mesh", kBatchVertex, kMeshFragment);
    solids_ = std::make_unique<SolidBatch>(gl);
    sea_ = std::make_unique<SeaSurface>(gl);
    particles_ = std::make_unique<ParticleBatch>(gl);
    // The sky's triangle has no vertex data, yet a core GL profile will not draw unless some
    // vertex array is bound.
    gl.GenVertexArrays(1, &emptyVao_);

    missing_.color = kMissingLookColor;
    missing_.emission = kMissingLookGlow;
    missing_.fallback = true;
}

SceneRenderer::~SceneRenderer() {
    meshes_.clear();
    gl_.DeleteVertexArrays(1, &emptyVao_);
}

// Not to be called between prepare and submit: the see-through items gathered by prepare point at
// the meshes destroyed here. Afterwards looks are read again on first use, and may warn again.
void SceneRenderer::forgetLooks() {
    meshes_.clear();
    materials_.clear();
    levelColoursRead_ = false;
}

// The flag is raised first, so that a level without look data is not asked again every frame. A
// colour that is absent or that readColor refuses leaves the day's value as it was.
void SceneRenderer::applyLevelColours() {
    levelColoursRead_ = true;
    if (!looks_) return;
    glm::vec4 c;
    if (const nlohmann::json* sky = looks_(engine::AssetKind::Material, "Sky"); sky && sky->is_object()) {
        if (auto it = sky->find("color"); it != sky->end() && readColor(*it, c)) day_.skyHorizon = glm::vec3(c);
        if (auto it = sky->find("emission"); it != sky->end() && readColor(*it, c)) day_.skyZenith = glm::vec3(c);
    }
    if (const nlohmann::json* sea = looks_(engine::AssetKind::Material, "Sea"); sea && sea->is_object()) {
        if (auto it = sea->find("color"); it != sea->end() && readColor(*it, c)) day_.sea = glm::vec3(c);
    }
}

// The first use of a name fixes its number of slots. `build` must be less than kBuilds, or the
// index runs past them. The reference outlives later additions, as each mesh has its own
// allocation, but not forgetLooks.
const GpuMesh& SceneRenderer::mesh(const std::string& name, uint32_t object, std::size_t build) {
    auto it = meshes_.find(name);
    if (it == meshes_.end()) {
        const nlohmann::json* look = looks_ ? looks_(engine::AssetKind::Mesh, name) : nullptr;
        it = meshes_.emplace(name, std::vector<std::unique_ptr<GpuMesh>>(kBuilds * std::size_t(meshVariants(look))))
                 .first;
    }
    // Each variant is built the first time an object shows it.
    std::vector<std::unique_ptr<GpuMesh>>& slots = it->second;
    const std::size_t variants = slots.size() / kBuilds;
    // The object's number picks the variant, so it keeps its shape across frames and builds. With
    // 3 variants, object 7 at build 1 takes variant 1 and slot 1 + 1 * 3 = 4.
    const unsigned variant = static_cast<unsigned>(object % variants);
    std::unique_ptr<GpuMesh>& slot = slots[variant + build * variants];
    if (!slot) {
        // One warning a name, from whichever build comes first.
        const bool first = std::none_of(slots.begin(), slots.end(), [](const auto& m) { return m != nullptr; });
        std::string problem;
        const nlohmann::json* look = looks_ ? looks_(engine::AssetKind::Mesh, name) : nullptr;
        const MeshData data = buildMesh(look, problem, variant, coarseSegments(build));
        if (!problem.empty() && warn_ && first) warn_("mesh \"" + name + "\" " + (look ? "look data: " : "") + problem);
        slot = std::make_unique<GpuMesh>(gl_, data);
    }
    return *slot;
}

// A look with a problem is cached like any other, so its warning comes once a name rather than
// every frame.
const MaterialLook& SceneRenderer::material(const std::string& name) {
    if (name.empty()) return plain_;
    auto it = materials_.find(name);
    if (it != materials_.end()) return it->second;
    std::string problem;
    const nlohmann::json* look = looks_ ? looks_(engine::AssetKind::Material, name) : nullptr;
    MaterialLook m = readMaterialLook(look, problem);
    if (!problem.empty() && warn_) warn_("material \"" + name + "\" " + (look ? "look data: " : "") + problem);
    return materials_.emplace(name, m).first->second;
}

SceneRenderer::FrameLight SceneRenderer::frameLight(const engine::Scene& scene, const engine::Camera& camera,
                                                    const ScreenBox& box, float aspect, const glm::vec3& shake) const {
    // Moving the world by -shake before the view equals moving the eye by +shake, so the eye below
    // must get the same shake, or haze and shine would be measured from the wrong point.
    const glm::mat4 view = camera.viewMatrix() * glm::translate(glm::mat4(1.0f), -shake);
    const glm::mat4 projection = camera.projectionMatrix(aspect);
    FrameLight light;
    light.viewProjection = projection * view;
    light.eye = camera.object().position() + shake;
    // The view matrix holds the camera's axes in its rows while glm indexes columns first, hence
    // the fixed second index.
    light.cameraRight = glm::vec3(view[0][0], view[1][0], view[2][0]);
    light.cameraUp = glm::vec3(view[0][1], view[1][1], view[2][1]);
    light.haze = std::max(camera.farPlane * environment_.hazeShare, 1.0f);
    // The height a pixel spans at distance 1: with a projection scale of 2 and a box 1000 pixels
    // high, 2 / (2 * 1000) = 0.001. The floors prevent a division by zero.
    light.pixelAngle = 2.0f / (std::max(std::abs(projection[1][1]), 1e-3f) * std::max(box.height, 1.0f));
    // Rows of the view-projection combined give the frustum's planes.
    const glm::mat4 rows = glm::transpose(light.viewProjection);
    // A point is in view when x, y and z each lie between -w and w, so w + x and w - x are both
    // positive inside; each axis gives two planes facing inwards.
    for (int i = 0; i < 3; ++i) {
        light.frustum[std::size_t(2 * i)] = rows[3] + rows[i];
        light.frustum[std::size_t(2 * i + 1)] = rows[3] - rows[i];
    }
    // Scaled so that a plane's value is a distance, to compare with a radius.
    for (glm::vec4& plane : light.frustum) plane /= std::max(glm::length(glm::vec3(plane)), 1e-6f);

    light.seaLevel = environment_.seaLevel;
    if (!options_.seaTag.empty())
        for (const engine::GameObject* o : scene.findAllByTag(options_.seaTag)) {
            light.seaLevel = o->position().y;
            break;
        }
    // Only from above does the water hide what lies beneath. The depth of a trough is taken off so
    // that a thing is not dropped while a trough could still bare it.
    if (light.eye.y > light.seaLevel) light.hiddenBelow = light.seaLevel - SeaSurface::troughDepth(environment_.swell);
    return light;
}

// Errs towards drawing: a sphere is dropped only when it lies wholly outside one plane or wholly
// under the sea. With its centre 3 outside a plane, radius 2 is dropped and radius 4 kept.
bool SceneRenderer::mayShow(const FrameLight& light, const glm::vec3& centre, float radius) {
    if (centre.y + radius < light.hiddenBelow) return false;
    for (const glm::vec4& plane : light.frustum)
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    return true;
}

// Refills solid_, clear_ and batches_ from nothing, so sprites from other sources must be added
// after it. It reads gameTime_, viewTarget_ and environment_, which prepare sets beforehand.
void SceneRenderer::collect(const engine::Scene& scene, const FrameLight& light) {
    const glm::vec3& eye = light.eye;
    solid_.clear();
    clear_.clear();
    batches_.clear();
    for (const auto& owned : scene.objects()) {
        const engine::GameObject& o = *owned;
        if (!o.activeInHierarchy() || o.destroyed()) continue;
        auto* renderer = o.getComponent<engine::MeshRenderer>();
        const bool looks = renderer && renderer->isLive() && renderer->mesh();
        // An emitter's own mesh is not drawn; it only lends its size and material to the
        // particles.
        if (auto* emitter = o.getComponent<engine::ParticleEmitter>(); emitter && emitter->isLive()) {
            collectParticles(o, looks ? renderer : nullptr, eye);
            continue;
        }
        if (!looks) continue;
        // The level's own sea plane stands for the sea, which is drawn once, with its waves.
        if (!options_.seaMesh.empty() && renderer->mesh().name == options_.seaMesh) continue;
        const glm::vec3 scale = lossyScale(o);
        // A scale of zero on an axis has no inverse, which the normal matrix below needs.
        if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) continue;
        // Boats afloat and people move a little of their own accord, seen only here; what
        // floats rides the swell the sea draws under it.
        const SceneryMotion::Kind kind =
            SceneryMotion::kindOf(renderer->mesh().name, renderer->material().name, o.position().y - light.seaLevel);
        SceneryMotion::Pose pose = SceneryMotion::at(kind, o.id().index, gameTime_);
        if (kind != SceneryMotion::Kind::Still) {
            const glm::vec2 calm{o.position().x, o.position().z};
            pose = SceneryMotion::riding(
                kind, pose,
                SeaSwell::at(calm, seaTime(), glm::distance(calm, glm::vec2(eye.x, eye.z)), environment_.swell));
        }
        // Read from right to left: the shape is scaled, turned about its own axes, placed by the
        // object's rotation, then leaned in the world's axes before it is moved.
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), o.position() + pose.offset) *
                                glm::mat4_cast(pose.lean * o.rotation() * pose.turn) *
                                glm::scale(glm::mat4(1.0f), scale);
        const GpuMesh& full = mesh(renderer->mesh().name, o.id().index);
        // Off screen, or sunk below the sea: not drawn at all.
        const glm::vec3 centre = glm::vec3(model * glm::vec4(full.centre(), 1.0f));
        // Half the diagonal of the scaled box, which holds however the box is turned: 2 by 2 by 1
        // has a diagonal of 3 and a radius of 1.5.
        const float radius = 0.5f * glm::length(full.size() * glm::abs(scale));
        if (!mayShow(light, centre, radius)) continue;
        const float distance = glm::distance(eye, centre);
        // A shape of a similar size nested in this one (see switchesWithParent) takes its own
        // build, the coarser of the two; this one goes with it, so the pair changes together.
        float chosenBy = radius, chosenFrom = distance;
        // Of the direct children that qualify, the smallest decides. Inactive ones are passed
        // over, so a hidden shape does not change the build of a visible one.
        for (const engine::GameObject* child : o.children()) {
            if (!child->activeInHierarchy() || child->destroyed()) continue;
            const auto* inner = child->getComponent<engine::MeshRenderer>();
            if (!inner || !inner->isLive() || !inner->mesh() || child->getComponent<engine::ParticleEmitter>())
                continue;
            const glm::vec3 childScale = lossyScale(*child);
            const GpuMesh& shape = mesh(inner->mesh().name, child->id().index);
            const glm::vec3 childCentre = child->position() + child->rotation() * (shape.centre() * childScale);
            const float childRadius = 0.5f * glm::length(shape.size() * glm::abs(childScale));
            if (childRadius < chosenBy && switchesWithParent(childRadius, childCentre, radius, centre)) {
                chosenBy = childRadius;
                chosenFrom = glm::distance(eye, childCentre);
            }
        }
        const std::size_t build = coarseBuildFor(chosenBy, light.pixelAngle, chosenFrom);
        const GpuMesh& m = build == 0 ? full : mesh(renderer->mesh().name, o.id().index, build);
        // The inverse transpose keeps normals square to a stretched surface: with scale (2, 1, 1)
        // and no rotation a normal's x is halved. The fragment shader restores its length.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const auto own = renderer->ownFloats().find(options_.fadeProperty);
        const std::optional<float> fade =
            own == renderer->ownFloats().end() ? std::nullopt : std::optional<float>(own->second);
        // Tested against the full build even when a coarser one is drawn, so a change of build
        // cannot switch the see-through on or off.
        const float see = hidesTheShip(o, full, model, light.eye) ? kSeeThrough : 1.0f;
        const MaterialLook& itsOwn = material(renderer->material().name);
        const float glow = LampHalo::brightness(itsOwn, o.id().index, gameTime_);
        for (std::size_t i = 0; i < m.parts().size(); ++i) {
            const MeshPart& part = m.parts()[i];
            // A part that names no material wears the renderer's, and only such parts flicker with
            // it; a part with its own material keeps a steady emission.
            const bool owns = part.material.empty() && !part.fallback;
            const MaterialLook& look = part.fallback ? missing_ : owns ? itsOwn : material(part.material);
            // An opaque part in front of the ship comes to 1 * 0.3 = 0.3, which is under 0.999 and
            // so moves it from the solid list to the blended one.
            const float alpha = look.alpha(fade) * see;
            if (alpha <= 0.002f) continue;
            Item item{&m,
                      i,
                      model,
                      normal,
                      glm::vec4(glm::vec3(look.color), alpha),
                      look.emission * (owns ? glow : 1.0f),
                      distance};
            (alpha < 0.999f || look.transparent ? clear_ : solid_).push_back(item);
        }
        if (itsOwn.halo > 0.0f) addHalo(itsOwn, centre, full.size() * glm::abs(scale), glow, eye);
    }
}

void SceneRenderer::addHalo(const MaterialLook& look, const glm::vec3& centre, const glm::vec3& extent,
                            float brightness, const glm::vec3& eye) {
    // A sprite is round, so the longest side sets its size. Emission is dimmed along with colour,
    // or a flickering lamp would keep a steady glow.
    const float size = std::max({extent.x, extent.y, extent.z});
    addSprites({LampHalo::around(look, centre, size, brightness)}, look.emission * brightness, eye);
}

bool SceneRenderer::hidesTheShip(const engine::GameObject& o, const GpuMesh& shape, const glm::mat4& model,
                                 const glm::vec3& eye) const {
    if (!viewTarget_ || options_.clearViewTag.empty() || o.tag() != options_.clearViewTag) return false;
    // The box round every facet: whatever of the ice is drawn in the way, this is too.
    return standsBetween(eye, *viewTarget_, model, shape.centre(), 0.5f * shape.size());
}

void SceneRenderer::collectParticles(const engine::GameObject& o, const engine::MeshRenderer* look,
                                     const glm::vec3& eye) {
    // Particles have no stored position: each is worked out afresh from its birth time and the
    // emitter's clock, so the same clock and origin give the same cloud.
    const auto* emitter = o.getComponent<engine::ParticleEmitter>();
    const float lifetime = std::max(emitter->lifetime, 0.01f);
    const glm::vec3 origin = o.position();
    // Sizes and paths are multiplied by this, so the floor keeps a flattened emitter from
    // squashing its particles to nothing.
    const glm::vec3 scale = glm::max(glm::abs(lossyScale(o)), glm::vec3(0.05f));
    // A particle is as big as its emitter's own look, when it has one.
    float diameter = 1.0f;
    if (look) {
        const GpuMesh& shape = mesh(look->mesh().name);
        const glm::vec3 extent = shape.size();
        diameter = std::max({extent.x, extent.y, extent.z, 0.05f});
    }
    MaterialLook plainPuff;
    plainPuff.color = glm::vec4(0.72f, 0.72f, 0.74f, 0.45f);
    const MaterialLook& m = look ? material(look->material().name) : plainPuff;
    const float baseSize = diameter * std::max({scale.x, scale.y, scale.z});
    // Sparks and spray live a moment; smoke and steam linger.
    const bool flying = lifetime < 2.0f;
    // Glowing sparks and fireworks are drawn larger than their emitter's look, as the eye
    // sees a bright point in the dark: a halo round a speck.
    const bool glowing = flying && std::max({m.emission.r, m.emission.g, m.emission.b}) > kGlowingEmission;
    Batch batch;
    batch.emission = m.emission;
    for (double birth : emitter->births()) {
        const float age = static_cast<float>(emitter->clock() - birth);
        const float t = std::clamp(age / lifetime, 0.0f, 1.0f);
        glm::vec3 at;
        float size;
        float alpha;
        if (flying) {
            const glm::vec3 out{jitter(birth, 1) * 3.0f, 3.0f + jitter(birth, 2) * 1.5f, jitter(birth, 3) * 3.0f};
            // Thrown up, then pulled down with the square of the age. With no jitter and scale 1,
            // a spark of age 0.5 is 3 * 0.5 - 4.9 * 0.25 = 0.275 above its origin.
            at = origin + (out * age + glm::vec3(0.0f, -4.9f, 0.0f) * age * age) * scale.y;
            size = glowing ? kGlowSize * (1.0f - 0.5f * t) : 1.0f;
            // Full strength for the first two thirds of its life, then a quick fade: at t = 0.9 it
            // is down to 0.3 of the material's alpha.
            alpha = m.color.a * std::min(1.0f, (1.0f - t) * 3.0f);
        } else {
            const glm::vec3 drift{jitter(birth, 1) * 0.8f, 1.6f + jitter(birth, 2) * 0.4f, jitter(birth, 3) * 0.8f};
            at = origin + drift * age * scale.y;
            // A puff swells to five times its first size while it fades evenly, so it seems to
            // thin out rather than vanish.
            size = 1.0f + 4.0f * t;
            alpha = m.color.a * (1.0f - t);
        }
        if (alpha <= 0.002f) continue;
        const float shade = 1.0f + 0.08f * jitter(birth, 4);
        // The soft edge thins a sprite; a little more of it than a sphere's size keeps the cloud's size.
        batch.sprites.push_back({at, baseSize * size * 1.3f, glm::vec4(glm::vec3(m.color) * shade, alpha)});
    }
    addSprites(std::move(batch.sprites), batch.emission, eye);
    // Where the sparks come from glows too, when its look asks for it.
    if (m.halo > 0.0f) addHalo(m, origin, glm::vec3(baseSize), LampHalo::brightness(m, o.id().index, gameTime_), eye);
}

void SceneRenderer::addSprites(std::vector<Sprite> sprites, const glm::vec3& emission, const glm::vec3& eye) {
    if (sprites.empty()) return;
    // Sorted within the batch here, and later as a whole by its mean position; two batches that
    // overlap are therefore drawn one after the other, not mixed sprite by sprite.
    sortFarToNear(sprites, eye);
    glm::vec3 sum(0.0f);
    for (const Sprite& s : sprites) sum += s.at;
    const glm::vec3 centre = sum / static_cast<float>(sprites.size());
    Item item{nullptr,         kWholeMesh,      glm::mat4(1.0f),           glm::mat3(1.0f),
              glm::vec4(1.0f), glm::vec3(0.0f), glm::distance(eye, centre)};
    // The index is taken before the push, when the size equals the slot about to be filled. This
    // item's mesh is null, so drawItems has to check the batch first.
    item.batch = batches_.size();
    batches_.push_back(Batch{std::move(sprites), emission});
    clear_.push_back(item);
}

// Uniforms belong to a program, so the mesh and the batch shader each need this once a frame,
// before anything is drawn with them.
void SceneRenderer::useMeshShader(ShaderProgram& s, const FrameLight& light) {
    s.use();
    s.set("uViewProjection", light.viewProjection);
    s.set("uEye", light.eye);
    s.set("uTowardsSun", environment_.towardsSun);
    s.set("uSunColor", environment_.sunColor);
    s.set("uAmbient", environment_.ambient);
    s.set("uHorizon", environment_.skyHorizon);
    s.set("uHaze", light.haze);
}

void SceneRenderer::drawItems(const std::vector<Item>& items, const FrameLight& light) {
    useMeshShader(*meshShader_, light);
    bool meshShaderOn = true;
    for (const Item& item : items) {
        if (item.batch != kNoBatch) {
            const Batch& batch = batches_[item.batch];
            particles_->begin({light.viewProjection, light.eye, light.cameraRight, light.cameraUp, environment_.ambient,
                               environment_.sunColor, environment_.skyHorizon, light.haze});
            particles_->draw(batch.sprites, batch.emission, tally_);
            meshShaderOn = false;
            continue;
        }
        // The sprites switched programs. The mesh program still holds the frame's uniforms, so
        // making it current again is enough.
        if (!meshShaderOn) {
            meshShader_->use();
            meshShaderOn = true;
        }
        ShaderProgram& s = *meshShader_;
        s.set("uModel", item.model);
        s.set("uNormalMatrix", item.normal);
        s.set("uColor", item.color);
        s.set("uEmission", item.emission);
        const MeshPart& part = item.mesh->parts()[item.part];
        item.mesh->draw(part);
        tally_.add(part.indexCount / 3);
    }
}

HullFoam SceneRenderer::followShip(const std::optional<ShipState>& ship, double gameTime) {
    HullFoam foam;
    if (!ship || !ship->object) {
        wake_.clear();
        wakeShip_ = nullptr;
        return foam;
    }
    // Another ship, or the same level started again: the old wake is not this ship's.
    if (ship->object != wakeShip_) wake_.clear();
    wakeShip_ = ship->object;
    const glm::vec3 centre = ship->hullCentre;
    const glm::vec2 halfSize = ship->hullHalfSize;
    glm::vec2 forward{ship->forward.x, ship->forward.z};
    const float length = glm::length(forward);
    // A hull pointing straight up or down has no heading on the water; the fallback to +z avoids
    // dividing by a length near zero.
    forward = length > 1e-4f ? forward / length : glm::vec2(0.0f, 1.0f);
    const float speed = glm::length(glm::vec2(ship->velocity.x, ship->velocity.z));
    foam.centre = {centre.x, centre.z};
    foam.forward = forward;
    foam.halfSize = halfSize;
    // The root brings foam up early: at a quarter of the speed cap the strength is already 0.5.
    // The floor of 0.1 covers a cap of zero.
    foam.strength = std::sqrt(std::clamp(speed / std::max(ship->speedCap, 0.1f), 0.0f, 1.0f));
    // The wake is fed from the stern, half a hull length behind the centre, with the hull's full
    // width.
    wake_.update(gameTime, foam.centre - forward * halfSize.y, speed, ship->speedCap, 2.0f * halfSize.x);
    return foam;
}

void SceneRenderer::prepare(const engine::Scene* scene, const std::optional<ShipState>& ship, const ScreenBox& box,
                            float aspect, double gameTime) {
    // Order matters here: the level's colours go into day_, sky_ makes the environment from that,
    // and frameLight and collect read the result.
    if (!levelColoursRead_) applyLevelColours();
    environment_ = sky_.light(day_);
    Prepared& p = prepared_;
    p.ready = true;
    p.box = box;
    p.gameTime = gameTime;
    gameTime_ = gameTime;
    viewTarget_.reset();
    if (ship) viewTarget_ = glm::vec3(ship->hullCentre);
    const engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
    p.camera = camera != nullptr;
    p.sea.reset();
    if (!camera) {
        wake_.clear();
        wakeShip_ = nullptr;
        return;
    }
    p.light = frameLight(*scene, *camera, box, aspect, strike_.shake());
    // Shapes wind their outer faces counter-clockwise in the engine's axes, which the view
    // mirrors into GL's: seen from outside they turn clockwise on screen.
    p.frontFace = glm::determinant(glm::mat3(camera->viewMatrix())) < 0.0f ? GL_CW : GL_CCW;
    const FrameLight& light = p.light;

    // Near to far, so the sea and the sky behind the ship are not shaded at all.
    collect(*scene, light);
    // Added after collect, which empties the lists, and before the sort, which places them among
    // the other see-through items.
    std::vector<Sprite> spray, ice;
    strike_.sprites(light.seaLevel, spray, ice);
    addSprites(std::move(spray), glm::vec3(0.22f, 0.24f, 0.27f), light.eye);
    addSprites(std::move(ice), glm::vec3(0.26f, 0.28f, 0.31f), light.eye);
    std::stable_sort(solid_.begin(), solid_.end(),
                     [](const Item& a, const Item& b) { return a.distance < b.distance; });
    solids_->clear(light.eye, light.hiddenBelow);
    for (const Item& item : solid_)
        solids_->add(item.mesh->geometry(item.part), item.model, item.normal, item.color, item.emission);
    // Far to near, so blending lays nearer things over farther ones. Being stable, the sort keeps
    // parts of one mesh, which share a distance, in the order they were added.
    std::stable_sort(clear_.begin(), clear_.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });

    // Evaluating followShip here also advances the wake, which submit later reads at the same
    // gameTime. Values are matched by position, so the order must follow SeaView's fields.
    p.sea = SeaView{light.viewProjection,
                    light.eye,
                    light.seaLevel,
                    camera->farPlane * 0.99f,
                    seaTime(),
                    light.haze,
                    light.pixelAngle,
                    environment_.sea,
                    environment_.skyZenith,
                    environment_.skyHorizon,
                    environment_.towardsSun,
                    environment_.sunColor,
                    environment_.ambient,
                    followShip(ship, gameTime),
                    environment_.swell};
}

void SceneRenderer::submit() {
    tally_ = {};
    if (!prepared_.ready) return;
    prepared_.ready = false;
    const Prepared& p = prepared_;
    gl_.Viewport(static_cast<GLint>(p.box.x), static_cast<GLint>(p.box.y), static_cast<GLsizei>(p.box.width),
                 static_cast<GLsizei>(p.box.height));
    if (!p.camera) {
        // Nothing looks at the world: only the sky's colour.
        gl_.ClearColor(environment_.skyHorizon.r, environment_.skyHorizon.g, environment_.skyHorizon.b, 1.0f);
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const FrameLight& light = p.light;

    // Colour is not cleared, since the sky fills every pixel that the solids and the sea leave
    // open.
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    gl_.Disable(GL_CULL_FACE);
    gl_.FrontFace(p.frontFace);
    gl_.Disable(GL_BLEND);
    gl_.Enable(GL_DEPTH_TEST);
    // The sky lies exactly at the depth the buffer is cleared to, so it passes only because equal
    // depths are let through; GL_LESS would drop it.
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_TRUE);

    useMeshShader(*batchShader_, light);
    solids_->draw(tally_);
    // Handed over now, the solids are rasterised by the driver's threads while the sea, the
    // sky and the see-through items are set up on this one (ICEBERG3CHAL: about 8% more
    // frames a second on a software renderer).
    gl_.Flush();
    sea_->draw(*p.sea, tally_);

    // From here on depth is tested but not written: solids still hide what is behind them, while
    // see-through items do not block one another.
    gl_.DepthMask(GL_FALSE);
    skyShader_->use();
    skyShader_->set("uInverseViewProjection", glm::inverse(light.viewProjection));
    skyShader_->set("uEye", light.eye);
    skyShader_->set("uZenith", environment_.skyZenith);
    skyShader_->set("uHorizon", environment_.skyHorizon);
    skyShader_->set("uTowardsSun", environment_.towardsSun);
    skyShader_->set("uSunColor", environment_.sunColor);
    gl_.BindVertexArray(emptyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    tally_.add(1);

    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The wake lies on the water, so it is blended before the items that may stand over it.
    sea_->drawWake(*p.sea, wake_.sections(p.gameTime), tally_);
    drawItems(clear_, light);
    // Depth writing has to be on again before the next frame, because glClear leaves the depth
    // buffer alone while the mask is off.
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
}

}  // namespace frontend
