/*
 * Paints one frame in layers: the sky over the whole view, then the sea with depth, then the
 * scene's solid items, and last the see-through ones blended from far to near. The scene is walked
 * anew each frame and turned into two lists of items, each holding a mesh, a placement and a
 * colour, which one mesh program then draws. Particles go into the same lists, their places worked
 * out from birth times. Meshes and materials are built from look data when first asked for and
 * kept by name. One environment feeds sun, haze and horizon colours to all the layers, so they
 * agree where they meet.
 */
#include "frontend/scene_renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/particle_emitter.h"
#include "engine/renderer.h"
#include "engine/scene.h"
#include "frontend/gpu_mesh.h"
#include "frontend/shader_program.h"

namespace frontend {

namespace {

// The largest value the type holds, so no index into a mesh's parts can equal it. An item's part
// must be compared with it before being used as an index.
constexpr std::size_t kWholeMesh = static_cast<std::size_t>(-1);

// A triangle that covers the screen, made from the vertex number alone.
constexpr const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel is taken back to a point on the far plane, and the direction from the eye to it picks
// the colour. The root makes the horizon's colour give way quickly: a direction with y of 0.25 is
// already half zenith. Anything below the horizon clamps to the plain horizon colour. The sun is a
// tight disc (power 400) inside a wide glow (power 12), and both need uTowardsSun to be of unit
// length.
constexpr const char* kSkyFragment = R"(
precision highp float;
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    float up = clamp(dir.y, 0.0, 1.0);
    vec3 colour = mix(uHorizon, uZenith, sqrt(up));
    float sun = max(dot(dir, uTowardsSun), 0.0);
    colour += uSunColor * (0.9 * pow(sun, 400.0) + 0.18 * pow(sun, 12.0));
    fragColor = vec4(colour, 1.0);
}
)";

// The square is moved along with the eye, but the world position is handed on, so swells worked
// out from it stay put on the water while the camera moves.
constexpr const char* kSeaVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform float uRadius;
out vec3 vWorld;
void main() {
    vWorld = uCentre + vec3(aCorner.x * uRadius, 0.0, aCorner.y * uRadius);
    gl_Position = uViewProjection * vec4(vWorld, 1.0);
}
)";

// The sky's share of the colour runs from 0.15 looking straight down to 0.75 at a grazing angle.
// Haze grows with the square of distance: about 0.63 at uHaze and 0.98 at twice that, fading into
// the same colour the sky has at its horizon.
constexpr const char* kSeaFragment = R"(
precision highp float;
in vec3 vWorld;
out vec4 fragColor;
uniform vec3 uEye;
uniform vec3 uSea;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uTime;
uniform float uHaze;
void main() {
    // A few crossing swells tilt the surface; no geometry moves.
    vec2 p = vWorld.xz;
    // Ripples on top of them break the sun's reflection into glitter.
    vec3 n = normalize(vec3(
        0.05 * sin(p.x * 0.31 + uTime * 1.1) + 0.035 * sin((p.x + p.y) * 0.77 + uTime * 1.7)
            + 0.03 * sin(p.x * 3.1 + p.y * 1.3 + uTime * 3.3),
        1.0,
        0.05 * cos(p.y * 0.27 + uTime * 0.9) + 0.035 * cos((p.x - p.y) * 0.69 + uTime * 1.3)
            + 0.03 * cos(p.y * 2.7 - p.x * 1.1 + uTime * 2.9)));
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.001);
    vec3 r = reflect(-v, n);
    float fresnel = pow(1.0 - max(dot(n, v), 0.0), 4.0);
    vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(r.y, 0.0, 1.0)));
    vec3 body = uSea * (uAmbient + uSunColor * max(dot(n, uTowardsSun), 0.0) * 0.6);
    vec3 colour = mix(body, sky, 0.15 + 0.6 * fresnel);
    colour += uSunColor * pow(max(dot(r, uTowardsSun), 0.0), 200.0) * 0.5;
    float haze = 1.0 - exp(-pow(dist / uHaze, 2.0));
    fragColor = vec4(mix(colour, uHorizon, haze), 1.0);
}
)";

// The normal may leave here at any length, since an uneven scale stretches it; the fragment shader
// brings it back to unit length.
constexpr const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// With uFlat at 1 the diffuse term is fixed at 0.5 and the shine is gone, so the normal no longer
// matters. Emission is added after the lighting, so it shows in shadow too, but haze still covers
// it. Haze leaves alpha alone.
constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 vWorld;
in vec3 vNormal;
out vec4 fragColor;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uEye;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uHorizon;
uniform float uHaze;
uniform float uFlat;
void main() {
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.001);
    // Lit from the side that faces the eye, so open shapes and mirrored objects shade alike.
    vec3 n = normalize(vNormal);
    if (dot(n, v) < 0.0) n = -n;
    float diffuse = mix(max(dot(n, uTowardsSun), 0.0), 0.5, uFlat);
    float shine = pow(max(dot(reflect(-uTowardsSun, n), v), 0.0), 24.0) * 0.15 * (1.0 - uFlat);
    vec3 colour = uColor.rgb * (uAmbient + uSunColor * diffuse) + uSunColor * shine + uEmission;
    float haze = 1.0 - exp(-pow(dist / uHaze, 2.0));
    fragColor = vec4(mix(colour, uHorizon, haze), uColor.a);
}
)";

// Product of the local scales up the hierarchy: what the engine's placement implies for
// the size of what is drawn.
glm::vec3 lossyScale(const engine::GameObject& o) {
    // Scales are multiplied axis by axis, without regard to the parents' rotations: a local (2, 2,
    // 2) under a parent of (1, 3, 1) gives (2, 6, 2).
    glm::vec3 s = o.localScale();
    for (const engine::GameObject* p = o.parent(); p; p = p->parent()) s *= p->localScale();
    return s;
}

// The same value on every machine for the same particle, so a screenshot repeats.
float jitter(double birth, uint32_t salt) {
    // The factor spreads births a thousandth apart over integers about 1000 apart, so they don't
    // collapse into one when the fraction is cut. A different salt gives the same particle another
    // number.
    uint64_t bits = static_cast<uint64_t>(birth * 1000003.0) * 0x9E3779B97F4A7C15ull + salt * 0xBF58476D1CE4E5B9ull;
    // Multiplying only carries upwards, so the high bits are folded down before the low ones are
    // used.
    bits ^= bits >> 31;
    bits *= 0x94D049BB133111EBull;
    bits ^= bits >> 29;
    // The low 24 bits are kept, as many as a float holds exactly: 0 gives -1 and 0xFFFFFF gives 1.
    return static_cast<float>(bits & 0xFFFFFF) / static_cast<float>(0xFFFFFF) * 2.0f - 1.0f;
}

}  // namespace

SceneRenderer::SceneRenderer(const GlFunctions& gl, LookData looks, RendererOptions options,
                             std::function<void(const std::string&)> warn)
    : gl_(gl), looks_(std::move(looks)), options_(std::move(options)), warn_(std::move(warn)) {
    skyShader_ = std::make_unique<ShaderProgram>(gl, "sky", kSkyVertex, kSkyFragment);
    seaShader_ = std::make_unique<ShaderProgram>(gl, "sea", kSeaVertex, kSeaFragment);
    meshShader_ = std::make_unique<ShaderProgram>(gl, "mesh", kMeshVertex, kMeshFragment);

    // The sky has no attributes, but a core profile still wants a vertex array bound for any draw.
    gl.GenVertexArrays(1, &emptyVao_);
    // Two triangles over -1 to 1. The sea's vertex shader scales them, so the buffer never has to
    // change with the camera.
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    gl.GenVertexArrays(1, &seaVao_);
    gl.GenBuffers(1, &seaBuffer_);
    gl.BindVertexArray(seaVao_);
    gl.BindBuffer(GL_ARRAY_BUFFER, seaBuffer_);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    gl.EnableVertexAttribArray(0);
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl.BindVertexArray(0);

    std::string problem;
    // A radius of 0.5 makes the puff one unit across, so a particle's scale is its width.
    const nlohmann::json puff = {{"primitive", "sphere"}, {"radius", 0.5}, {"segments", 10}};
    puff_ = std::make_unique<GpuMesh>(gl, buildMesh(&puff, problem));

    // Worn by parts marked as fallback, in place of whatever material the object names.
    missing_.color = kMissingLookColor;
    missing_.emission = kMissingLookGlow;
    missing_.fallback = true;
}

// Everything here deletes GL objects, so the context must still be current. The shader programs go
// after this body, with the other members.
SceneRenderer::~SceneRenderer() {
    meshes_.clear();
    puff_.reset();
    gl_.DeleteBuffers(1, &seaBuffer_);
    gl_.DeleteVertexArrays(1, &seaVao_);
    gl_.DeleteVertexArrays(1, &emptyVao_);
}

// The flag is set before anything can return, so the look data is asked for once, whether or not
// it has an answer. Each colour that is absent or can't be read leaves the environment's own in
// place.
void SceneRenderer::applyLevelColours() {
    levelColoursRead_ = true;
    if (!looks_) return;
    glm::vec4 c;
    if (const nlohmann::json* sky = looks_(engine::AssetKind::Material, "Sky"); sky && sky->is_object()) {
        if (auto it = sky->find("color"); it != sky->end() && readColor(*it, c)) environment_.skyHorizon = glm::vec3(c);
        // The sky material's emission serves as the zenith colour, and its plain colour as the
        // horizon's.
        if (auto it = sky->find("emission"); it != sky->end() && readColor(*it, c)) environment_.skyZenith = glm::vec3(c);
    }
    if (const nlohmann::json* sea = looks_(engine::AssetKind::Material, "Sea"); sea && sea->is_object()) {
        if (auto it = sea->find("color"); it != sea->end() && readColor(*it, c)) environment_.sea = glm::vec3(c);
    }
}

// The object's number picks one of the mesh's variants, so an object keeps its shape from frame to
// frame. With 3 variants, object 7 gets variant 1, kept under the name with "#1" added; variant 0
// has the bare name. The count must be at least 1, as it is a divisor.
const GpuMesh& SceneRenderer::mesh(const std::string& name, uint32_t object) {
    auto counted = variantCounts_.find(name);
    if (counted == variantCounts_.end())
        counted = variantCounts_.emplace(name, meshVariants(looks_ ? looks_(engine::AssetKind::Mesh, name) : nullptr)).first;
    const unsigned variant = object % static_cast<uint32_t>(counted->second);
    const std::string key = variant == 0 ? name : name + "#" + std::to_string(variant);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return *it->second;
    std::string problem;
    const nlohmann::json* look = looks_ ? looks_(engine::AssetKind::Mesh, name) : nullptr;
    const MeshData data = buildMesh(look, problem, variant);
    // Only variant 0 reports, so one bad look isn't announced again for every variant.
    if (!problem.empty() && warn_ && variant == 0)
        warn_("mesh \"" + name + "\" " + (look ? "look data: " : "") + problem);
    // Items hold pointers to these meshes while later calls add more. Each mesh has its own
    // allocation, so it stays where it is when the map grows.
    return *meshes_.emplace(key, std::make_unique<GpuMesh>(gl_, data)).first->second;
}

// A look with a problem is kept like any other, so its warning comes once per name and not every
// frame.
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

void SceneRenderer::collect(const engine::Scene& scene, const glm::vec3& eye) {
    solid_.clear();
    clear_.clear();
    for (const auto& owned : scene.objects()) {
        const engine::GameObject& o = *owned;
        if (!o.activeInHierarchy() || o.destroyed()) continue;
        auto* renderer = o.getComponent<engine::MeshRenderer>();
        const bool looks = renderer && renderer->isLive() && renderer->mesh();
        if (auto* emitter = o.getComponent<engine::ParticleEmitter>(); emitter && emitter->isLive()) {
            // An object with a live emitter isn't drawn itself: its mesh, if it has one, becomes
            // the shape of each particle.
            collectParticles(o, looks ? renderer : nullptr, eye);
            continue;
        }
        if (!looks) continue;
        const glm::vec3 scale = lossyScale(o);
        // A zero on any axis would leave the matrix below without an inverse.
        if (scale.x == 0.0f || scale.y == 0.0f || scale.z == 0.0f) continue;
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), o.position()) * glm::mat4_cast(o.rotation()) *
                                glm::scale(glm::mat4(1.0f), scale);
        // The inverse transpose keeps normals square to the surface under uneven scales, where the
        // model matrix itself would tilt them.
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const GpuMesh& m = mesh(renderer->mesh().name, o.id().index);
        const float fade = options_.fadeProperty.empty() ? 0.0f : renderer->materialFloat(options_.fadeProperty, 0.0f);
        // Measured to the mesh's centre and shared by all its parts, so the parts of one object
        // tie when sorted.
        const float distance = glm::distance(eye, glm::vec3(model * glm::vec4(m.centre(), 1.0f)));
        for (std::size_t i = 0; i < m.parts().size(); ++i) {
            const MeshPart& part = m.parts()[i];
            const MaterialLook& look =
                part.fallback ? missing_ : material(part.material.empty() ? renderer->material().name : part.material);
            // The fade is applied before the item is sorted into a list, so a normally solid
            // object moves to the blended one as soon as its alpha drops below 0.999.
            const float alpha = look.alpha(fade);
            if (alpha <= 0.002f) continue;
            Item item{&m, i, model, normal, glm::vec4(glm::vec3(look.color), alpha), look.emission, distance};
            (alpha < 0.999f || look.transparent ? clear_ : solid_).push_back(item);
        }
    }
}

// Nothing is stored per particle: its place, size and alpha follow from its birth time and the
// emitter's clock, so a frame can be drawn at any moment without stepping through earlier ones.
void SceneRenderer::collectParticles(const engine::GameObject& o, const engine::MeshRenderer* look,
                                     const glm::vec3& eye) {
    const auto* emitter = o.getComponent<engine::ParticleEmitter>();
    const float lifetime = std::max(emitter->lifetime, 0.01f);
    const glm::vec3 origin = o.position();
    // Emitters get here before the zero-scale check, so the floor of 0.05 keeps their particles
    // visible. The absolute value keeps a mirrored parent from turning the motion upside down.
    const glm::vec3 scale = glm::max(glm::abs(lossyScale(o)), glm::vec3(0.05f));
    const GpuMesh* shape = look ? &mesh(look->mesh().name) : puff_.get();
    MaterialLook plainPuff;
    plainPuff.color = glm::vec4(0.72f, 0.72f, 0.74f, 0.45f);
    const MaterialLook& m = look ? material(look->material().name) : plainPuff;
    // Sparks and spray live a moment; smoke and steam linger.
    const bool flying = lifetime < 2.0f;
    for (double birth : emitter->births()) {
        const float age = static_cast<float>(emitter->clock() - birth);
        const float t = std::clamp(age / lifetime, 0.0f, 1.0f);
        glm::vec3 at;
        float size;
        float alpha;
        if (flying) {
            const glm::vec3 out{jitter(birth, 1) * 3.0f, 3.0f + jitter(birth, 2) * 1.5f, jitter(birth, 3) * 3.0f};
            // The 4.9 is half of gravity. A particle thrown up at 3 peaks after about 0.31 seconds
            // at 0.46 units, times the object's height scale, and is back at its origin's height
            // after 0.61.
            at = origin + (out * age + glm::vec3(0.0f, -4.9f, 0.0f) * age * age) * scale.y;
            size = 1.0f;
            // Full until two thirds of the life is gone, then down to nothing: at t = 5/6 it is
            // half.
            alpha = m.color.a * std::min(1.0f, (1.0f - t) * 3.0f);
        } else {
            const glm::vec3 drift{jitter(birth, 1) * 0.8f, 1.6f + jitter(birth, 2) * 0.4f, jitter(birth, 3) * 0.8f};
            at = origin + drift * age * scale.y;
            // A puff grows to five times its width while it thins out.
            size = 1.0f + 4.0f * t;
            alpha = m.color.a * (1.0f - t);
        }
        if (alpha <= 0.002f) continue;
        const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), at), scale * size);
        const float shade = 1.0f + 0.08f * jitter(birth, 4);
        // The whole mesh is drawn in this one colour, whatever materials its parts name. The
        // normal matrix can stay the identity because flat shading makes no use of it.
        Item item{shape, kWholeMesh, model, glm::mat3(1.0f), glm::vec4(glm::vec3(m.color) * shade, alpha),
                  m.emission, glm::distance(eye, at)};
        item.flat = true;
        (alpha < 0.999f || m.transparent ? clear_ : solid_).push_back(item);
    }
}

// Frame-wide values are set once and the rest per item. Blending and depth writes are left as the
// caller set them, which is what lets both lists share this.
void SceneRenderer::drawItems(const std::vector<Item>& items, const glm::mat4& viewProjection, const glm::vec3& eye,
                              float hazeDistance) {
    ShaderProgram& s = *meshShader_;
    s.use();
    s.set("uViewProjection", viewProjection);
    s.set("uEye", eye);
    s.set("uTowardsSun", environment_.towardsSun);
    s.set("uSunColor", environment_.sunColor);
    s.set("uAmbient", environment_.ambient);
    s.set("uHorizon", environment_.skyHorizon);
    s.set("uHaze", hazeDistance);
    for (const Item& item : items) {
        s.set("uModel", item.model);
        s.set("uNormalMatrix", item.normal);
        s.set("uColor", item.color);
        s.set("uEmission", item.emission);
        s.set("uFlat", item.flat ? 1.0f : 0.0f);
        if (item.part == kWholeMesh)
            item.mesh->drawAll();
        else
            item.mesh->draw(item.mesh->parts()[item.part]);
    }
}

void SceneRenderer::draw(const engine::Scene* scene, const ScreenBox& box, float aspect, double gameTime) {
    if (!levelColoursRead_) applyLevelColours();
    gl_.Viewport(static_cast<GLint>(box.x), static_cast<GLint>(box.y), static_cast<GLsizei>(box.width),
                 static_cast<GLsizei>(box.height));
    const engine::Camera* camera = scene ? engine::Camera::main(*scene) : nullptr;
    if (!camera) {
        // Nothing looks at the world: only the sky's colour.
        gl_.ClearColor(environment_.skyHorizon.r, environment_.skyHorizon.g, environment_.skyHorizon.b, 1.0f);
        // A clear ignores the viewport, so this one isn't held to the box.
        gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    const glm::vec3 eye = camera->object().position();
    const glm::mat4 viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
    // The floor of 1 keeps the shaders from dividing by zero.
    const float hazeDistance = std::max(camera->farPlane * environment_.hazeShare, 1.0f);

    // Colour needs no clearing, since the sky covers every pixel of the viewport. A depth clear
    // only works while depth writes are on, so they must be on again by the end of each frame.
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    // Open shapes are seen from both sides, and a mirrored scale reverses a triangle's winding, so
    // culling would drop faces that should show.
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_BLEND);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.DepthMask(GL_FALSE);
    skyShader_->use();
    skyShader_->set("uInverseViewProjection", glm::inverse(viewProjection));
    skyShader_->set("uEye", eye);
    skyShader_->set("uZenith", environment_.skyZenith);
    skyShader_->set("uHorizon", environment_.skyHorizon);
    skyShader_->set("uTowardsSun", environment_.towardsSun);
    skyShader_->set("uSunColor", environment_.sunColor);
    gl_.BindVertexArray(emptyVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.DepthMask(GL_TRUE);

    float seaLevel = environment_.seaLevel;
    if (!options_.seaTag.empty())
        for (const engine::GameObject* o : scene->findAllByTag(options_.seaTag)) {
            // The first tagged object sets the height; without one, the environment's level
            // stands.
            seaLevel = o->position().y;
            break;
        }
    // The sea is solid: what sinks below it is gone from view. It sits a hair behind its own
    // depth, so a sea surface the level data draws at the same height lies over it cleanly.
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(1.0f, 4.0f);
    ShaderProgram& sea = *seaShader_;
    sea.use();
    sea.set("uViewProjection", viewProjection);
    sea.set("uCentre", glm::vec3(eye.x, seaLevel, eye.z));
    // The sides lie just inside the far plane's distance; the corners, 1.41 times as far out, fall
    // beyond it.
    sea.set("uRadius", camera->farPlane * 0.99f);
    sea.set("uEye", eye);
    sea.set("uSea", environment_.sea);
    sea.set("uZenith", environment_.skyZenith);
    sea.set("uHorizon", environment_.skyHorizon);
    sea.set("uTowardsSun", environment_.towardsSun);
    sea.set("uSunColor", environment_.sunColor);
    sea.set("uAmbient", environment_.ambient);
    // A float loses its fine steps as the number grows, which would make the swells stutter in a
    // long game, so the time is wrapped while still a double.
    sea.set("uTime", static_cast<float>(std::fmod(gameTime, 3600.0)));
    sea.set("uHaze", hazeDistance);
    gl_.BindVertexArray(seaVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 6);
    gl_.Disable(GL_POLYGON_OFFSET_FILL);

    collect(*scene, eye);
    drawItems(solid_, viewProjection, eye, hazeDistance);

    // Blending needs the farthest first. A stable sort keeps ties, such as the parts of one mesh,
    // in the same order every frame, where they might otherwise swap and flicker.
    std::stable_sort(clear_.begin(), clear_.end(), [](const Item& a, const Item& b) { return a.distance > b.distance; });
    gl_.Enable(GL_BLEND);
    gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended items are still hidden by solid ones in front, but write no depth, so they don't cut
    // holes in each other where they overlap.
    gl_.DepthMask(GL_FALSE);
    drawItems(clear_, viewProjection, eye, hazeDistance);
    gl_.DepthMask(GL_TRUE);
    gl_.Disable(GL_BLEND);
    gl_.BindVertexArray(0);
}

}  // namespace frontend
