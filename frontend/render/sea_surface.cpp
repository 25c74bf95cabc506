/*
 * Draws the sea as a disc of triangles that follows the eye, and the ship's wake as a strip laid
 * over it. The disc is cut into cells, a sector of a band of rings each, and its index buffer
 * keeps a cell's triangles together. For each frame, draw() finds which cells are in view, which
 * the hull's foam may touch and which may hold glitter, then draws neighbours of one kind as a run
 * with the cheapest shader that covers them. Several tests here repeat the shaders' arithmetic on
 * the CPU, so a formula changed in one place must change in the other. drawWake() takes the same
 * view, so that the foam rides the same swells.
 */
#include "frontend/render/sea_surface.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "frontend/gl/shader_program.h"
#include "frontend/render/sea_swell.h"

namespace frontend {

namespace {

// Rings of the sea's disc: the first this close to the eye, each a fixed share wider than
// the last, so vertices are dense where waves are seen and sparse at the horizon.
constexpr int kRings = SeaSurface::kBands * SeaSurface::kRingsPerBand;
// A cell is one segment wide, so this also sets how finely the sea can be culled and split between
// shader kinds.
constexpr int kSegments = SeaSurface::kSectors;
// Inside this radius there is only a fan of triangles round the centre vertex. The rings grow from
// here by a constant factor, so the disc's radius has to be larger than this.
constexpr float kInnerRing = 0.75f;
// How far from the hull's box the foam reaches: this at rest, and this much more at full speed.
constexpr float kFoamAtRest = 0.8f;
constexpr float kFoamGrowth = 4.5f;
// The glitter's cells, shared by the sea's two stages.
constexpr const char* kGlitter = R"(
const float kCell = 0.4;         // metres: the glitter's finest cells
const float kCellPixels = 48.0;  // a glitter cell's area on screen, at most
)";

// swell(), swellFade() and horizonHaze() come from the text withWaves() puts in front, kCell and
// kCellPixels from kGlitter. cellsOnSunsPath() works out vNeed again on the CPU and must agree
// with it. As an example of vStep, a pixel that covers 0.4 m seen from straight above gives 0.5 *
// log2(48), about 2.8, so its glints have begun to give way to the sheen.
constexpr const char* kSeaVertex = R"(
layout(location = 0) in vec2 aOffset;  // from the disc's centre, world units
uniform mat4 uViewProjection;
uniform vec3 uCentre;
uniform vec3 uEye;
uniform float uTime;
uniform float uHaze;
uniform vec3 uSea;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uPixelAngle;
uniform float uSwell;
// Cells next to each other may be drawn by the two sea programs: they must meet exactly.
invariant gl_Position;
out vec3 vWorld;
out vec2 vNeed;
out float vStep;
out vec3 vColour;
out float vHaze;
void main() {
    vec2 calm = uCentre.xz + aOffset;
    vec2 slope = vec2(0.0);
    float reach = length(calm - uEye.xz);
    vec3 world = vec3(calm.x, uCentre.y, calm.y) + swell(calm, uTime, swellFade(reach), uSwell, slope);
    // What changes slowly over the surface is worked out here, once a vertex, and blended:
    // each pixel is left only the sun's glitter and the foam.
    vec3 n = normalize(vec3(-slope.x, 1.0, -slope.y));
    vec3 toEye = uEye - world;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.001);
    vec3 r = reflect(-v, n);
    vec3 sky = mix(uHorizon, uZenith, sqrt(clamp(abs(r.y), 0.0, 1.0)));
    vec3 body = uSea * (uAmbient + uSunColor * max(dot(n, uTowardsSun), 0.0) * 0.5);
    // More sky and less sea toward grazing angles.
    float grazing = 1.0 - max(dot(n, v), 0.0);
    float g2 = grazing * grazing;
    vColour = mix(body, sky, 0.1 + 0.9 * (0.02 + 0.98 * g2 * g2 * grazing));
    // Seen from above the light alone hardly tells a swell from a flat sea, so its shape is
    // shaded in: faces turned to the sun lighter and backs darker, crests lighter than
    // troughs (the light shows through the thin water at a crest). Both grow with the swell.
    float face = dot(slope, normalize(uTowardsSun.xz + vec2(1e-4, 0.0)));
    float crest = world.y - uCentre.y;
    vColour *= clamp(1.0 + 3.0 * face + 0.25 * crest, 0.5, 1.7);
    // The sun's path: the slope a wavelet would need to send the sun into the eye, against
    // the swell's own. It changes slowly over the sea, as does the size of a pixel on it,
    // from which the glitter's cells are chosen: cells of kCell metres at step 0, twice as
    // wide each step, about kCellPixels pixels in area.
    vec3 h = v + uTowardsSun;
    vNeed = -h.xz / max(h.y, 0.05) - slope;
    float pixel = dist * uPixelAngle / kCell;
    vStep = 0.5 * log2(max(kCellPixels * pixel * pixel / max(v.y, 0.02), 1e-6));
    vHaze = horizonHaze(dist, uHaze);
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// Three optional blocks are compiled in by the defines from withWaves(), and a cell drawn without
// one must look as if its block had added nothing. For the path, a need of 0.2 on a calm sea gives
// (1 - 0.04 * 3)^8, about 0.36. At a swell of 3.5, heavy is 1, the factor 3 becomes 24 and the
// same need gives practically nothing.
constexpr const char* kSeaFragment = R"(
in vec3 vWorld;
in vec2 vNeed;
in float vStep;
in vec3 vColour;
in float vHaze;
out vec4 fragColor;
uniform vec3 uHorizon;
uniform vec3 uTowardsSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform float uTime;
uniform vec2 uHullCentre;
uniform vec2 uHullForward;
uniform vec2 uHullHalf;
uniform float uHullFoam;
uniform float uSwell;
// Three values in [0, 1) from a cell of the sea, with no sine: a software renderer pays
// dearly for one.
vec3 cellHash(vec2 c) {
    vec3 p = fract(vec3(c.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p += dot(p, p.yxz + 33.33);
    return fract((p.xxy + p.yzz) * p.zyx);
}
void main() {
    vec2 p = vWorld.xz;
    vec3 colour = vColour;
    // A heavier swell than the calm evening's tilts whole wave faces toward the sun and away:
    // its glitter is the path's sheen narrowed to the faces that mirror it, lying along the
    // crests and moving with them, where cells of specks flashing at random would only
    // sprinkle the water with dots that shimmer from frame to frame.
    float heavy = clamp((uSwell - 1.0) * 0.4, 0.0, 1.0);
    float path = max(1.0 - dot(vNeed, vNeed) * (3.0 + 21.0 * heavy), 0.0);  // about exp(-|need|^2 / 0.04) when calm
    path *= path;
    path *= path;
    path *= path;
    // Near the eye the path breaks into glints: each cell of the sea holds one wavelet that
    // flashes now and then, more often the nearer the middle of the path, and fades as it
    // turns away; a glint is a speck of a pixel or two. Farther out the glints give way to
    // the path's even sheen, which brightens as the path narrows.
    vec2 q = p / kCell;
    // How far the cells move from one pixel to the next, along and up the screen.
    vec2 across = dFdx(q);
    vec2 up = dFdy(q);
    float far = max(smoothstep(2.0, 6.0, vStep), heavy);
    float glitter = path * (0.14 + 0.5 * far) * (1.0 - heavy);
#ifdef HEAVY_SWELL
    if (heavy > 0.0 && path > 0.02) {
        // Small soft glints, drawn out a little along the long swell's crests and fixed to the
        // water: they come and go only as the faces that mirror the sun roll under them. Where
        // one would be under a few pixels they merge into their mean.
        vec2 dir = normalize(kSwell[0].xy);
        vec2 c = vec2(dot(p, dir), dot(p, vec2(-dir.y, dir.x))) * vec2(1.0 / 0.9, 1.0 / 1.8);
        vec3 r = cellHash(floor(c) + 71.0);
        vec2 f = (fract(c) - 0.5 - 0.5 * (r.xy - 0.5)) * vec2(2.6, 2.0);
        float dash = max(1.0 - dot(f, f), 0.0) * max(r.z * 2.2 - 1.0, 0.0);
        float blur = clamp(max(length(dFdx(c)), length(dFdy(c))) * 2.0 - 0.5, 0.0, 1.0);
        dash = mix(dash, 0.12, blur);
        glitter += heavy * path * (0.35 + 2.0 * dash);
    }
#endif
#ifdef FLASHING_SPECKS
    if (path > 0.02 && far < 0.99) {
        float coarse = floor(vStep);
        float scale = exp2(-coarse);
        vec3 r = cellHash(floor(q * scale) + coarse * 37.0);
        vec2 off = (fract(q * scale) - (0.25 + 0.5 * r.xy)) / scale;
        // The speck's offset in pixels, through the inverse of the pixel-to-cell mapping
        // (its sign is lost in the square).
        float det = max(abs(across.x * up.y - up.x * across.y), 1e-9);
        vec2 pixels = vec2(up.y * off.x - up.x * off.y, across.x * off.y - across.y * off.x) / det;
        float spot = max(1.0 - dot(pixels, pixels) * 0.6, 0.0);
        float phase = fract(r.z * 11.0 + uTime * (0.6 + 0.8 * r.x));
        float flash = max(1.0 - phase / (0.4 * path), 0.0);
        glitter += (1.0 - far) * 1.6 * spot * flash;
    }
#endif
    colour += uSunColor * glitter;

#ifdef HULL_FOAM
    // Foam along the hull, heaped at the bow and growing with the ship's speed. The hull's
    // distance is cheap; the foam's broken pattern is worked out only within its reach.
    if (uHullFoam > 0.0) {
        vec2 d = p - uHullCentre;
        vec2 side = vec2(uHullForward.y, -uHullForward.x);
        vec2 local = vec2(dot(d, side), dot(d, uHullForward));
        vec2 q = abs(local) - uHullHalf;
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);
        float band = kFoamAtRest + uHullFoam * kFoamGrowth;
        if (outside < band) {
            float bow = smoothstep(-0.6 * uHullHalf.y, uHullHalf.y, local.y);
            band = 0.8 + uHullFoam * (1.5 + 3.0 * bow);
            // Three ripples crossing at odd angles and rates: a pattern that never repeats
            // in rows, where a product of two sines along the axes made a checkerboard.
            float broken = 0.65 + 0.35 * (0.5 * sin(dot(p, vec2(2.3, 0.7)) + uTime * 3.0) +
                                          0.3 * sin(dot(p, vec2(-1.1, 2.6)) - uTime * 2.0) +
                                          0.2 * sin(dot(p, vec2(1.9, -1.7)) + uTime * 1.3));
            float foam = uHullFoam * (0.6 + 0.4 * bow) * (1.0 - smoothstep(0.0, band, outside)) * broken;
            colour = mix(colour, vec3(0.92, 0.95, 0.97) * (uAmbient + uSunColor * 0.5), clamp(foam, 0.0, 1.0));
        }
    }
#endif
    fragColor = vec4(mix(colour, uHorizon, vHaze), 1.0);
}
)";

// Displaces the strip with the same swell, fade and time as the sea's vertex stage, so the foam
// rises and falls with the water under it. The foam's place across the trail and its strength pass
// through unchanged, to be blended between the two edges.
constexpr const char* kWakeVertex = R"(
layout(location = 0) in vec2 aCalm;      // world x, z
layout(location = 1) in vec2 aFoam;      // across the trail (-1 to 1), strength
uniform mat4 uViewProjection;
uniform vec3 uEye;
uniform float uLevel;
uniform float uTime;
uniform float uSwell;
out vec2 vFoam;
out vec2 vCalm;
out float vDistance;
void main() {
    vec2 slope = vec2(0.0);
    vec3 world = vec3(aCalm.x, uLevel, aCalm.y) + swell(aCalm, uTime, swellFade(length(aCalm - uEye.xz)), uSwell, slope);
    // The sea's own triangles are coarser than the wake's and cut the swells' crests short;
    // lifted this much the foam stays on top of them, and from above nobody sees the gap.
    world.y += 0.35;
    vFoam = aFoam;
    vCalm = aCalm;
    vDistance = length(world - uEye);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The streaks stay between 0.1 and 1, so they thin the foam to no less than 0.73 of its strength.
// Haze works twice, turning the colour to the horizon's and lowering the alpha, so a distant wake
// fades out instead of ending in an edge. drawWake() sets no blend state: the alpha counts only if
// the caller has blending on.
constexpr const char* kWakeFragment = R"(
in vec2 vFoam;
in vec2 vCalm;
in float vDistance;
out vec4 fragColor;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uHorizon;
uniform float uTime;
uniform float uHaze;
void main() {
    float across = abs(vFoam.x);
    // Churned white down the middle, thinner streaks toward the edges.
    // Ripples at odd angles added, not multiplied along the axes: no tiles in the churn.
    float streaks = 0.55 + 0.45 * (0.5 * sin(vCalm.x * 1.7 + vCalm.y * 1.3 + uTime) +
                                   0.3 * sin(vCalm.y * 2.3 - vCalm.x * 0.9 - 0.7 * uTime) +
                                   0.2 * sin(vCalm.x * 2.9 - vCalm.y * 0.4 + 1.9 * uTime));
    float foam = vFoam.y * (1.0 - smoothstep(0.5, 1.0, across)) * (0.7 + 0.3 * streaks);
    vec3 colour = vec3(0.9, 0.94, 0.96) * (uAmbient + uSunColor * 0.5);
    float haze = horizonHaze(vDistance, uHaze);
    fragColor = vec4(mix(colour, uHorizon, haze), clamp(foam * 1.2, 0.0, 1.0) * (1.0 - haze));
}
)";

// Puts together the full text of one shader stage. Sea and wake both go through here, which gives
// them one and the same swell function.
std::string withWaves(const char* source, SeaSurface::Kind kind = {}) {
    // std::to_string writes a decimal point even for whole numbers, as in 4.500000, so the
    // constants read as floats in GLSL, which in some versions does not turn an int into a float
    // by itself.
    const std::string reach = "const float kFoamAtRest = " + std::to_string(kFoamAtRest) +
                              ";\nconst float kFoamGrowth = " + std::to_string(kFoamGrowth) + ";\n";
    // The order matters: the defines must stand before the #ifdef blocks that test them, the
    // precision before the first float, and the functions and constants before the source that
    // uses them.
    return std::string(kind.foam ? "#define HULL_FOAM\n" : "") + (kind.dashes ? "#define HEAVY_SWELL\n" : "") +
           (kind.specks ? "#define FLASHING_SPECKS\n" : "") + "precision highp float;\n" + SeaSwell::shaderSource() +
           kGlitter + reach + source;
}

}  // namespace

// Compiles the shaders a calm sea needs and sets up the GL objects, so a context must be current.
// The grid's buffers stay empty here, as the disc's radius is known only once draw() gets a view.
SeaSurface::SeaSurface(const GlFunctions& gl) : gl_(gl) {
    // The calm evening's, made now: a sea that does not compile shows at once.
    seaShader(kindFor(1.0f, false));
    // The same sea with foam, so that the ship's first move does not have to wait for a compile.
    seaShader(kindFor(1.0f, true));
    wakeShader_ =
        std::make_unique<ShaderProgram>(gl, "wake", withWaves(kWakeVertex).c_str(), withWaves(kWakeFragment).c_str());
    gl.GenVertexArrays(1, &gridVao_);
    gl.GenBuffers(2, gridBuffers_);
    gl.GenVertexArrays(1, &wakeVao_);
    gl.GenBuffers(1, &wakeBuffer_);
    gl.BindVertexArray(wakeVao_);
    // VertexAttribPointer ties an attribute to the buffer bound at that moment, so this has to
    // come before the two calls below. drawWake() can then refill the buffer without describing
    // its layout again.
    gl.BindBuffer(GL_ARRAY_BUFFER, wakeBuffer_);
    gl.EnableVertexAttribArray(0);
    // A wake vertex is four floats: x and z, then the side and the strength, which start 8 bytes
    // in.
    gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
    gl.EnableVertexAttribArray(1);
    gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                           reinterpret_cast<const void*>(2 * sizeof(float)));
    gl.BindVertexArray(0);
}

// Deletes GL objects, so the context they were made in must still be current.
SeaSurface::~SeaSurface() {
    gl_.DeleteBuffers(1, &wakeBuffer_);
    gl_.DeleteVertexArrays(1, &wakeVao_);
    gl_.DeleteBuffers(2, gridBuffers_);
    gl_.DeleteVertexArrays(1, &gridVao_);
}

// Fills the grid's buffers for a disc of this radius and notes in cellFirst_ where each cell's
// indices begin. Offsets are relative to the centre, so moving the disc needs no rebuild; only a
// new radius does. Vertex 0 is the centre, and the rings follow from the inside out.
void SeaSurface::buildGrid(float radius) {
    gridRadius_ = radius;
    std::vector<float> offsets{0.0f, 0.0f};
    for (int ring = 0; ring < kRings; ++ring) {
        const float r = ringRadius(ring, radius);
        for (int s = 0; s < kSegments; ++s) {
            const float a = 6.2831853f * static_cast<float>(s) / static_cast<float>(kSegments);
            offsets.push_back(r * std::cos(a));
            offsets.push_back(r * std::sin(a));
        }
    }
    // Band by band from the centre out, and within a band sector by sector, so the cells in
    // view are drawn as a few runs a band.
    std::vector<uint32_t> indices;
    // The sector wraps, so the last one joins up with the first at the very same vertices and the
    // disc has no seam. The 1 skips the centre vertex.
    auto at = [](int ring, int s) { return static_cast<uint32_t>(1 + ring * kSegments + (s % kSegments)); };
    for (int band = 0; band < kBands; ++band)
        for (int s = 0; s < kSegments; ++s) {
            cellFirst_[static_cast<std::size_t>(band * kSegments + s)] = static_cast<GLsizei>(indices.size());
            // Only the innermost band closes the hole round the centre. The corners run centre,
            // next sector, this sector, which is counter-clockwise seen from above, as in the
            // quads below.
            if (band == 0) indices.insert(indices.end(), {0u, at(0, s + 1), at(0, s)});
            // Each step joins a ring to the next one out, so a band's last step ends on the
            // following band's first ring and leaves no gap. The outermost ring has nothing to
            // join, hence the limit of kRings - 1, which makes the last band one step shorter.
            for (int ring = band * kRingsPerBand; ring < std::min((band + 1) * kRingsPerBand, kRings - 1); ++ring)
                indices.insert(indices.end(), {at(ring, s), at(ring, s + 1), at(ring + 1, s + 1), at(ring, s),
                                               at(ring + 1, s + 1), at(ring + 1, s)});
        }
    // One entry past the last cell: a cell's end is read as the start of the next, and this gives
    // the last cell an end too.
    cellFirst_.back() = static_cast<GLsizei>(indices.size());
    gl_.BindVertexArray(gridVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, gridBuffers_[0]);
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(offsets.size() * sizeof(float)), offsets.data(),
                   GL_STATIC_DRAW);
    // The vertex array remembers its index buffer, so this binding must be made while gridVao_ is
    // bound, and gridVao_ must be unbound before another index buffer is.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gridBuffers_[1]);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                   GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    gl_.BindVertexArray(0);
}

// Draws the visible part of the disc and adds its triangles to the tally. The caller sets depth
// and blend state; this only binds the vertex array and programs.
void SeaSurface::draw(const SeaView& view, DrawTally& tally) {
    // An exact comparison is enough, since the radius is stored as given. A radius that changed
    // each frame would have the whole grid rebuilt and uploaded each frame.
    if (view.radius != gridRadius_) buildGrid(view.radius);
    // The disc moves with the eye in whole steps, so the swells do not crawl over it. Its calm
    // surface lies as far below the level as a calm evening's highest crest, whatever the
    // swell: what is laid at the level then sits on the water as it always has.
    constexpr float kStep = 4.0f;
    // An eye at x = 9 gives round(2.25) * 4 = 8, and the disc stays there until the eye passes 10.
    // All the cell tests below take this same centre, for they must judge the triangles where they
    // are drawn.
    const glm::vec3 centre{std::round(view.eye.x / kStep) * kStep, view.level - SeaSwell::highestCrest(),
                           std::round(view.eye.z / kStep) * kStep};
    gl_.BindVertexArray(gridVao_);
    // Only the runs of cells the camera can see, band by band, each run in the program its
    // cells need; a run that wraps past the last sector is drawn as two.
    const std::vector<bool> shown = cellsInView(view.viewProjection, centre, gridRadius_, view.swell);
    // Errs toward foam: a cell wrongly marked costs only time, one wrongly left out would show a
    // hole in the foam.
    const std::vector<bool> foamy = cellsRoundHull(view.hull, centre, gridRadius_, view.swell);
    const Kind sea = kindFor(view.swell, false);
    // Needs the visible cells so that it works out swells only for those. With a swell too heavy
    // for specks it is skipped, and no cell asks for them.
    const std::vector<bool> glinting =
        sea.specks ? cellsOnSunsPath(view, centre, gridRadius_, shown) : std::vector<bool>(shown.size(), false);
    const auto kindOf = [&](std::size_t cell) { return Kind{foamy[cell], sea.dashes, glinting[cell]}; };
    // Uniforms stay with their program, so each kind needs them once a call however often the runs
    // switch between kinds. The flags start afresh each call because the view has changed.
    std::array<bool, kKinds> ready{};
    const ShaderProgram* inUse = nullptr;
    for (int band = 0; band < kBands; ++band)
        for (int s = 0; s < kSegments;) {
            const auto cell = [&](int sector) { return static_cast<std::size_t>(band * kSegments + sector); };
            if (!shown[cell(s)]) {
                ++s;
                continue;
            }
            const int first = s;
            // A run ends where the kind changes, not just where cells go out of view. With sectors
            // 0 to 3 plain and 4 and 5 foamy, this band takes two draw calls.
            const std::size_t kind = kindIndex(kindOf(cell(s)));
            while (s < kSegments && shown[cell(s)] && kindIndex(kindOf(cell(s))) == kind) ++s;
            // May compile a program in the middle of a frame, the first time a kind is needed.
            ShaderProgram& program = seaShader(kindOf(cell(first)));
            if (&program != inUse) {
                program.use();
                inUse = &program;
                if (!ready[kind]) {
                    setUniforms(program, view, centre);
                    ready[kind] = true;
                }
            }
            const GLsizei from = cellFirst_[cell(first)];
            // By now s is one past the run, so cell(s - 1) + 1 is the cell after its last. For a
            // run that ends in the last sector that is the next band's first cell, or the closing
            // entry of cellFirst_.
            const GLsizei count = cellFirst_[cell(s - 1) + 1] - from;
            // With an index buffer bound, the last argument is an offset in bytes, not a pointer:
            // a run that starts at index 30 begins at byte 120.
            gl_.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                             reinterpret_cast<const void*>(static_cast<std::size_t>(from) * sizeof(uint32_t)));
            tally.addSea(static_cast<uint64_t>(count) / 3);
        }
}

// Hands over the view for both stages; the program must be in use already. The list is the same
// for each kind, although a sea built without HULL_FOAM does not read the hull's values.
void SeaSurface::setUniforms(ShaderProgram& s, const SeaView& view, const glm::vec3& centre) {
    s.set("uViewProjection", view.viewProjection);
    s.set("uCentre", centre);
    s.set("uEye", view.eye);
    s.set("uTime", view.time);
    s.set("uSea", view.water);
    s.set("uZenith", view.zenith);
    s.set("uHorizon", view.horizon);
    s.set("uTowardsSun", view.towardsSun);
    s.set("uSunColor", view.sunColor);
    s.set("uAmbient", view.ambient);
    s.set("uHaze", view.haze);
    s.set("uPixelAngle", view.pixelAngle);
    s.set("uSwell", view.swell);
    s.set("uHullCentre", view.hull.centre);
    s.set("uHullForward", view.hull.forward);
    s.set("uHullHalf", view.hull.halfSize);
    s.set("uHullFoam", view.hull.strength);
}

// Marks the visible cells where specks might flash, so the rest can do without that costly block.
// It must not miss one, or the glitter would stop at a cell's border.
std::vector<bool> SeaSurface::cellsOnSunsPath(const SeaView& view, const glm::vec3& centre, float radius,
                                              const std::vector<bool>& shown) {
    // The slope a wavelet would need to mirror the sun into the eye, less the swell's own, at
    // a vertex of the disc, as the sea's vertex stage works it out.
    const glm::vec2 eye{view.eye.x, view.eye.z};
    // Mirrors the vertex stage step by step, down to the floors of 0.001 and 0.05 that keep the
    // divisions finite.
    const auto needAt = [&](glm::vec2 offset) {
        const glm::vec2 calm = glm::vec2(centre.x, centre.z) + offset;
        const SeaSwell::Point swell = SeaSwell::at(calm, view.time, glm::length(calm - eye), view.swell);
        const glm::vec3 toEye = view.eye - (glm::vec3(calm.x, centre.y, calm.y) + swell.offset);
        const glm::vec3 h = toEye / std::max(glm::length(toEye), 0.001f) + view.towardsSun;
        return -glm::vec2(h.x, h.z) / std::max(h.y, 0.05f) - swell.slope;
    };
    // The shader's specks need its path above 0.02, that is (1 - need^2 * 3)^8 > 0.02 on the
    // calmest sea (a heavier one narrows the path): a need within this of nothing. Each pixel's
    // need is blended from its triangle's corners, so a cell whose corners' needs all lie in
    // a box clear of that disc, with room for rounding, shows none.
    static const float kPathReach = std::sqrt((1.0f - std::pow(0.02f, 0.125f)) / 3.0f) + 0.05f;
    // Neighbouring cells share corners, so each need is kept after its first use. Only corners of
    // visible cells are ever worked out.
    std::vector<glm::vec2> needs(static_cast<std::size_t>(kRings * kSegments));
    std::vector<bool> known(needs.size(), false);
    const auto need = [&](int ring, int sector) {
        const std::size_t i = static_cast<std::size_t>(ring * kSegments + sector % kSegments);
        if (!known[i]) {
            const float a = 6.2831853f * static_cast<float>(sector % kSegments) / static_cast<float>(kSegments);
            needs[i] = needAt(ringRadius(ring, radius) * glm::vec2(std::cos(a), std::sin(a)));
            known[i] = true;
        }
        return needs[i];
    };
    // The disc's centre vertex belongs to no ring, yet it is a corner of each cell in the
    // innermost band, so it starts off the box of those cells.
    const glm::vec2 middle = needAt(glm::vec2(0.0f));
    std::vector<bool> cell(shown.size(), false);
    for (int band = 0; band < kBands; ++band)
        for (int s = 0; s < kSegments; ++s) {
            const std::size_t at = static_cast<std::size_t>(band * kSegments + s);
            if (!shown[at]) continue;
            // Other bands start from an inside-out box, which the first corner turns into a real
            // one.
            glm::vec2 lowest = band == 0 ? middle : glm::vec2(1e30f), highest = band == 0 ? middle : glm::vec2(-1e30f);
            // Runs up to and including the next band's first ring, because the cell's outermost
            // triangles have corners there.
            for (int ring = band * kRingsPerBand; ring <= std::min((band + 1) * kRingsPerBand, kRings - 1); ++ring)
                for (int sector : {s, s + 1}) {
                    lowest = glm::min(lowest, need(ring, sector));
                    highest = glm::max(highest, need(ring, sector));
                }
            // Clamping zero to the box gives the box's point nearest to zero. kPathReach is about
            // 0.41: a box from (0.3, -0.1) to (0.6, 0.2) has (0.3, 0) nearest, so its cell may
            // glint, while one that begins at x = 0.5 and spans the same y cannot.
            cell[at] = glm::length(glm::clamp(glm::vec2(0.0f), lowest, highest)) < kPathReach;
        }
    return cell;
}

SeaSurface::Kind SeaSurface::kindFor(float swell, bool foam) {
    // As the sea's shader has it: how far the swell is from the calm evening's to the heavy
    // sea's, whose faces carry dashes; specks flash only where they are not wholly faded into
    // the path's sheen, which a swell almost fully heavy does everywhere.
    const float heavy = std::clamp((swell - 1.0f) * 0.4f, 0.0f, 1.0f);
    // The limit for specks lies a little above the shader's own 0.99, so a rounding difference
    // between CPU and GPU cannot drop specks that would still show.
    return {foam, heavy > 0.0f, heavy < 0.995f};
}

// Compiles a kind when it is first asked for and keeps it. A filled slot is not replaced here, so
// draw() can tell programs apart by address.
ShaderProgram& SeaSurface::seaShader(Kind kind) {
    std::unique_ptr<ShaderProgram>& slot = seaShaders_[kindIndex(kind)];
    if (!slot) {
        const std::string name = std::string("sea") + (kind.dashes ? " with dashes" : "") +
                                 (kind.specks ? " with specks" : "") + (kind.foam ? " with foam" : "");
        // The vertex source has no blocks of its own, so its arithmetic is the same for each kind.
        // Together with its invariant gl_Position, that closes the cracks between cells drawn by
        // different programs; a block that moved vertices would open them.
        slot = std::make_unique<ShaderProgram>(gl_, name, withWaves(kSeaVertex, kind).c_str(),
                                               withWaves(kSeaFragment, kind).c_str());
    }
    return *slot;
}

// How far below the level the water can sink: the calm surface already lies a calm crest's height
// under it, and a trough of this swell goes as deep again as its crest is high.
float SeaSurface::troughDepth(float swell) { return SeaSwell::highestCrest() + SeaSwell::highestCrest(swell); }

// The rings' radii form a geometric series from kInnerRing at ring 0 to the full radius at the
// last. At a radius of 750 they grow a thousandfold in all, so a ring halfway along lies only
// about 24 out. A ring below 0 gives the centre, one past the last gives the rim, which
// cellOutline() relies on for its outermost band.
float SeaSurface::ringRadius(int ring, float radius) {
    if (ring < 0) return 0.0f;
    const float growth = std::pow(radius / kInnerRing, 1.0f / static_cast<float>(kRings - 1));
    return kInnerRing * std::pow(growth, static_cast<float>(std::min(ring, kRings - 1)));
}

// Gives four corners, seen from above and relative to the disc's centre, that both cell tests use
// in place of the cell's real triangles.
std::array<glm::vec2, 4> SeaSurface::cellOutline(int band, int sector, float radius, float swell) {
    // The inner arc's ends (the arc itself bulges outwards, into the cell) and the outer arc's
    // ends pushed out to take in the arc, wider all round for what the swells push sideways
    // (within their crest's height).
    constexpr float kTwoPi = 6.2831853f;
    const float reach = swellReach(swell);
    // Half a sector's angle would do to bring the straight outer edge out to the arc; the whole
    // angle leaves some spare. With 60 sectors it would be 1 / cos(6 degrees), about 1.006.
    const float bulge = 1.0f / std::cos(kTwoPi / static_cast<float>(kSegments));
    // The first band takes in the disc's middle.
    const float inner = band == 0 ? 0.0f : std::max(ringRadius(band * kRingsPerBand, radius) - reach, 0.0f);
    const float outer = ringRadius((band + 1) * kRingsPerBand, radius) * bulge + reach;
    const float a0 = kTwoPi * static_cast<float>(sector) / static_cast<float>(kSegments);
    const float a1 = kTwoPi * static_cast<float>(sector + 1) / static_cast<float>(kSegments);
    const glm::vec2 d0{std::cos(a0), std::sin(a0)}, d1{std::cos(a1), std::sin(a1)};
    // Widened sideways by the swells' reach too.
    const glm::vec2 side0{d0.y, -d0.x}, side1{-d1.y, d1.x};
    // The corners go round the outline in order, because cellsRoundHull() takes its edges from
    // neighbouring entries. side0 points away from the sector at its first edge and side1 at its
    // second, so both widen it.
    return {inner * d0 + reach * side0, inner * d1 + reach * side1, outer * d1 + reach * side1,
            outer * d0 + reach * side0};
}

// The swell's crest bounds how far it pushes water sideways; one unit more is kept as a margin.
float SeaSurface::swellReach(float swell) { return 1.0f + SeaSwell::highestCrest(swell); }

// Tells for each cell whether any of it could be on screen. It errs toward showing: a cell outside
// the view near a corner, but not wholly outside any single plane, is still drawn.
std::vector<bool> SeaSurface::cellsInView(const glm::mat4& viewProjection, const glm::vec3& centre, float radius,
                                          float swell) {
    // The frustum's planes, each as a vector whose dot with (x, y, z, 1) is negative outside.
    const glm::mat4 m = glm::transpose(viewProjection);
    // GL keeps what has x, y and z between -w and w. With the matrix transposed, m[3] + m[0]
    // dotted with a point is w + x, negative to the left of the view. The planes are not
    // normalised, which is fine as only the sign is used.
    const glm::vec4 planes[6] = {m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]};
    // A cell, held up and down by the swells, is hidden when one plane has all of it outside.
    const float crest = SeaSwell::highestCrest(swell);
    std::vector<bool> cell(static_cast<std::size_t>(kBands * kSegments));
    for (int band = 0; band < kBands; ++band)
        for (int s = 0; s < kSegments; ++s) {
            const std::array<glm::vec2, 4> rim = cellOutline(band, s, radius, swell);
            bool hidden = false;
            for (const glm::vec4& plane : planes) {
                // All eight corners, four at each of two heights, must be outside the same plane.
                // Corners outside different planes prove nothing, as the cell may still cross the
                // view between them.
                bool allOutside = true;
                for (const glm::vec2& r : rim)
                    for (float dy : {SeaSwell::highestCrest() - crest - 1.0f, SeaSwell::highestCrest() + crest + 1.0f})
                        allOutside = allOutside && glm::dot(plane, glm::vec4(centre.x + r.x, centre.y + dy,
                                                                             centre.z + r.y, 1.0f)) < 0.0f;
                if (allOutside) {
                    hidden = true;
                    break;
                }
            }
            cell[static_cast<std::size_t>(band * kSegments + s)] = !hidden;
        }
    return cell;
}

// Tells for each cell whether the hull's foam could reach it, by looking for an axis along which
// the cell and the foam's box do not overlap. The hull's forward must have length 1, or the box
// would be scaled.
std::vector<bool> SeaSurface::cellsRoundHull(const HullFoam& hull, const glm::vec3& centre, float radius, float swell) {
    std::vector<bool> cell(static_cast<std::size_t>(kBands * kSegments), false);
    // Without foam no cell is marked, and the whole sea is drawn by the programs without the foam
    // block.
    if (hull.strength <= 0.0f) return cell;
    // The foam's footprint: the hull's box grown by the widest band the shader gives it.
    const glm::vec2 side{hull.forward.y, -hull.forward.x};
    // At strength 1 the box grows by 0.8 + 4.5 = 5.3 on each side. The shader's band is rounded at
    // the corners, so it fits inside this box.
    const glm::vec2 extent = hull.halfSize + glm::vec2(kFoamAtRest + kFoamGrowth * hull.strength);
    // Moves the cells' corners into coordinates about the hull's centre, which lets the box be a
    // plain half-length either way from zero.
    const glm::vec2 offset = glm::vec2(centre.x, centre.z) - hull.centre;
    // Apart when some axis, the box's own or an edge's of the cell's outline, keeps them apart.
    const auto apart = [&](const std::array<glm::vec2, 4>& rim, glm::vec2 axis) {
        // Half the length of the box's shadow on the axis. The axis need not have length 1, since
        // it stretches the box's shadow and the corners' alike.
        const float box = std::abs(glm::dot(axis, side)) * extent.x + std::abs(glm::dot(axis, hull.forward)) * extent.y;
        float lowest = 1e30f, highest = -1e30f;
        for (const glm::vec2& r : rim) {
            const float along = glm::dot(axis, offset + r);
            lowest = std::min(lowest, along);
            highest = std::max(highest, along);
        }
        // Strict comparisons, so a cell that just touches the box still gets foam.
        return lowest > box || highest < -box;
    };
    for (int band = 0; band < kBands; ++band)
        for (int s = 0; s < kSegments; ++s) {
            const std::array<glm::vec2, 4> rim = cellOutline(band, s, radius, swell);
            bool separated = apart(rim, side) || apart(rim, hull.forward);
            for (std::size_t i = 0; i < rim.size() && !separated; ++i) {
                const glm::vec2 edge = rim[(i + 1) % rim.size()] - rim[i];
                // The edge turned by a right angle is the axis to test. An edge of no length has
                // no direction and is passed over.
                separated = glm::dot(edge, edge) > 0.0f && apart(rim, glm::vec2(-edge.y, edge.x));
            }
            cell[static_cast<std::size_t>(band * kSegments + s)] = !separated;
        }
    return cell;
}

// Draws the wake as one triangle strip, two vertices for each section. Sections must come in order
// along the trail, as each is joined to the one before it.
void SeaSurface::drawWake(const SeaView& view, const std::vector<WakeSection>& wake, DrawTally& tally) {
    // One section has no area, and with none at all the triangle count at the end would be
    // negative and wrap to a huge unsigned number.
    if (wake.size() < 2) return;
    // Clearing keeps the memory, so a wake of steady length needs no new allocation each frame.
    wakeVertices_.clear();
    for (const WakeSection& w : wake)
        for (float side : {-1.0f, 1.0f}) {
            // The side goes into the vertex as well: blended across the strip, it tells the
            // fragment stage how far a pixel is from the middle.
            const glm::vec2 p = w.centre + w.across * (side * w.halfWidth);
            wakeVertices_.insert(wakeVertices_.end(), {p.x, p.y, side, w.strength});
        }
    ShaderProgram& s = *wakeShader_;
    s.use();
    s.set("uViewProjection", view.viewProjection);
    s.set("uEye", view.eye);
    // The same calm height as the disc's centre in draw(). With another level, time or swell the
    // foam would sink into the water or float above it.
    s.set("uLevel", view.level - SeaSwell::highestCrest());
    s.set("uSwell", view.swell);
    s.set("uTime", view.time);
    s.set("uSunColor", view.sunColor);
    s.set("uAmbient", view.ambient);
    s.set("uHorizon", view.horizon);
    s.set("uHaze", view.haze);
    gl_.BindVertexArray(wakeVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, wakeBuffer_);
    // Gives the buffer new storage each time, so the driver need not wait for a frame that still
    // draws from the old one.
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(wakeVertices_.size() * sizeof(float)), wakeVertices_.data(),
                   GL_STREAM_DRAW);
    const auto vertices = static_cast<GLsizei>(wakeVertices_.size() / 4);
    gl_.DrawArrays(GL_TRIANGLE_STRIP, 0, vertices);
    // A strip makes two triangles fewer than it has vertices: 3 sections give 6 vertices and 4
    // triangles.
    tally.add(static_cast<uint64_t>(vertices - 2));
}

}  // namespace frontend
