/*
 * Builds a triangle mesh from a JSON tree of shapes. buildMesh hands the root to Builder::shape,
 * which expands repeats and mirrors; shapeOnce places each copy and either descends into its parts
 * or emits a primitive. Hulls and icebergs come back from their own generators as pieces, the rest
 * are made here, and both reach the mesh through vertex() and triangle(). Triangles are added
 * between begin() and end(), which mark out the index range of a material. Bad input is noted in
 * the problem text and replaced by a default or a marked box, so building carries on.
 */
#include "frontend/mesh/mesh_data.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "frontend/mesh/hull_loft.h"
#include "frontend/mesh/ice_carver.h"

namespace frontend {

namespace {

// The root is depth 0, so shapes at depths 0 to 7 may hold parts and one at depth 8 must be a
// primitive.
constexpr int kMaxDepth = 8;
constexpr int kMinSegments = 3;
constexpr int kMaxSegments = 128;
constexpr int kMaxCopies = 200;
constexpr int kMaxVariants = 16;
// Tested between shapes, not inside one, so the last shape let in can carry the mesh past it.
constexpr std::size_t kMaxIndices = 6'000'000;

// Where a shape stands: `matrix` carries points, `rotation` carries normals. Only turns, moves and
// mirror flips are composed here, never a scale, so the rotation needs no inverse transpose to
// keep normals square to their faces.
struct Placement {
    glm::mat4 matrix{1.0f};
    glm::mat3 rotation{1.0f};
};

// Appends shapes to a mesh it doesn't own; mesh and problem text are held by reference and must
// outlive it. mirrored_ belongs to the shape being emitted, so it has to be set from that shape's
// matrix before its first triangle.
class Builder {
public:
    Builder(MeshData& mesh, std::string& problem, unsigned variant, int roundCap)
        : mesh_(mesh), problem_(problem), variant_(variant), roundCap_(roundCap) {}

    void note(const std::string& where, const std::string& text) {
        if (!problem_.empty()) problem_ += "; ";
        problem_ += where.empty() ? text : where + ": " + text;
    }

    // "repeat" copies a shape that many times, each "step" further on; "mirror": "x" adds
    // its mirror image across the centre line (portholes, davits and railings come in pairs).
    void shape(const nlohmann::json& data, const Placement& outer, const std::string& where, int depth) {
        if (!data.is_object()) {
            note(where, "a shape must be an object");
            fallbackBox(outer);
            return;
        }
        int copies = 1;
        if (auto it = data.find("repeat"); it != data.end()) {
            if (it->is_number_integer() && it->get<int>() >= 1 && it->get<int>() <= kMaxCopies)
                copies = it->get<int>();
            else
                note(where, "\"repeat\" must be a whole number from 1 to " + std::to_string(kMaxCopies));
        }
        const glm::vec3 step = vec3Or(data, "step", glm::vec3(0.0f), where);
        bool mirrored = false;
        if (auto it = data.find("mirror"); it != data.end()) {
            if (it->is_string() && it->get<std::string>() == "x")
                mirrored = true;
            else
                note(where, "\"mirror\" must be \"x\"");
        }
        for (int side = 0; side < (mirrored ? 2 : 1) && !full(where); ++side)
            for (int i = 0; i < copies && !full(where); ++i) {
                // The flip is applied outside both step and offset, so the image mirrors the whole
                // row about the parent's centre line: offset 3 and step 2 along x put the second
                // copy at 5 and its image at -5.
                Placement copy = outer;
                if (side == 1) {
                    const glm::mat3 flip{glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, 0, 1)};
                    copy.matrix = outer.matrix * glm::mat4(flip);
                    copy.rotation = outer.rotation * flip;
                }
                copy.matrix = copy.matrix * glm::translate(glm::mat4(1.0f), step * static_cast<float>(i));
                shapeOnce(data, copy, where, depth);
            }
    }

    void shapeOnce(const nlohmann::json& data, const Placement& outer, const std::string& where, int depth) {
        // mirrored_ comes from the sign of the whole matrix, so a mirror inside a mirror gives a
        // positive determinant again and the winding is left as it is.
        const Placement place = combine(outer, data, where);
        // A mirror image turns the winding round: a mirrored shape's faces would look inwards.
        mirrored_ = glm::determinant(glm::mat3(place.matrix)) < 0.0f;
        if (auto parts = data.find("parts"); parts != data.end()) {
            if (!parts->is_array() || parts->empty()) {
                note(where, "\"parts\" must be a list of shapes");
                fallbackBox(place);
                return;
            }
            if (depth >= kMaxDepth) {
                note(where, "parts nest too deeply");
                fallbackBox(place);
                return;
            }
            for (std::size_t i = 0; i < parts->size(); ++i)
                shape((*parts)[i], place, where + (where.empty() ? "" : "/") + "parts[" + std::to_string(i) + "]",
                      depth + 1);
            return;
        }
        auto primitive = data.find("primitive");
        if (primitive == data.end() || !primitive->is_string()) {
            note(where, "no \"primitive\" and no \"parts\"");
            fallbackBox(place);
            return;
        }
        const std::string kind = primitive->get<std::string>();
        // Hull and iceberg return before the shared begin(): they can use several materials, and
        // pieces() opens a part for each.
        if (kind == "hull") {
            hull(place, data, where);
            return;
        }
        if (kind == "iceberg") {
            iceberg(place, data, where);
            return;
        }
        if (kind != "box" && kind != "sphere" && kind != "cylinder" && kind != "cone" && kind != "plane") {
            note(where, "unknown primitive \"" + kind + "\"");
            fallbackBox(place);
            return;
        }
        begin(materialOr(data, "material", {}, where));
        if (kind == "box") {
            box(place, vec3Or(data, "size", glm::vec3(1.0f), where));
        } else if (kind == "sphere") {
            glm::vec3 radii(numberOr(data, "radius", 0.5f, where));
            if (data.contains("size")) radii = vec3Or(data, "size", glm::vec3(1.0f), where) * 0.5f;
            const int segments = roundSegments(data, where);
            // 24 segments give 16 rings; 3 would give 2, so the floor lifts it to 3.
            sphere(place, radii, segments, std::max(segments * 2 / 3, kMinSegments));
        } else if (kind == "cylinder" || kind == "cone") {
            const float radius = numberOr(data, "radius", 0.5f, where);
            float rx = radius, rz = radius;
            float height = numberOr(data, "height", 1.0f, where);
            if (data.contains("size")) {
                const glm::vec3 s = vec3Or(data, "size", glm::vec3(1.0f), where);
                rx = s.x * 0.5f;
                height = s.y;
                rz = s.z * 0.5f;
            }
            // The top as a share of the bottom, so an oval cylinder tapers evenly.
            float top = kind == "cone" ? 0.0f : 1.0f;
            // The ratio is to `radius`, even when size sets the ellipse: with size [4, 3, 2], the
            // default radius 0.5 and topRadius 0.25, top is 0.5 and the upper half-axes are 1 and
            // 0.5. A radius of 0 would divide by zero, so top keeps its preset.
            if (data.contains("topRadius") && radius > 0.0f) top = numberOr(data, "topRadius", radius, where) / radius;
            cylinder(alongAxis(place, data, where), rx, rz, height, top, roundSegments(data, where));
        } else {
            glm::vec2 size(1.0f);
            if (auto s = data.find("size"); s != data.end()) {
                if (s->is_array() && s->size() == 2 && (*s)[0].is_number() && (*s)[1].is_number())
                    size = {(*s)[0].get<float>(), (*s)[1].get<float>()};
                else if (s->is_array() && s->size() == 3) {
                    const glm::vec3 s3 = vec3Or(data, "size", glm::vec3(1.0f), where);
                    size = {s3.x, s3.z};
                } else
                    note(where, "\"size\" of a plane must be 2 numbers");
            }
            plane(place, size);
        }
        end();
    }

    // Repeats within repeats multiply: past a few million corners the look data is a
    // mistake, and the rest of it is left out rather than the memory run out.
    bool full(const std::string& where) {
        if (mesh_.indices.size() < kMaxIndices) return false;
        if (!tooLarge_)
            note(where,
                 "the mesh has more than " + std::to_string(kMaxIndices / 3) + " triangles; the rest is left out");
        tooLarge_ = true;
        return true;
    }

    void fallbackBox(const Placement& place) {
        // shape() can call this before shapeOnce() has run for the shape, so the flag left by an
        // earlier shape must be replaced here.
        mirrored_ = glm::determinant(glm::mat3(place.matrix)) < 0.0f;
        begin({}, true);
        box(place, glm::vec3(1.0f));
        end();
    }

private:
    // {"primitive": "hull", "sections": [[z, halfWidth, keel, deck, fullness], ...],
    //  "waterline": y, "below": material, "deck": material, "steps": n,
    //  "broken": "stern" | "bow", "tear": units, "inside": material, "seed": n}
    void hull(const Placement& place, const nlohmann::json& data, const std::string& where) {
        HullLook look;
        auto sections = data.find("sections");
        if (sections == data.end() || !sections->is_array() || sections->size() < 2) {
            note(where, "a hull needs \"sections\": a list of at least two [z, halfWidth, keel, deck, fullness]");
            fallbackBox(place);
            return;
        }
        for (std::size_t i = 0; i < sections->size(); ++i) {
            const nlohmann::json& s = (*sections)[i];
            const std::string at = "sections[" + std::to_string(i) + "]";
            if (!s.is_array() || s.size() != 5 ||
                !std::all_of(s.begin(), s.end(), [](const auto& v) { return v.is_number(); })) {
                note(where, at + " must be 5 numbers: z, halfWidth, keel, deck, fullness");
                fallbackBox(place);
                return;
            }
            HullSection section{s[0].get<float>(), s[1].get<float>(), s[2].get<float>(), s[3].get<float>(),
                                s[4].get<float>()};
            // Strictly increasing z keeps the stations apart. loftHull divides by deck - keel and
            // by fullness, so both must be above zero. The sum is one test for all five numbers:
            // an infinity or NaN in any of them leaves it non-finite, even when opposite
            // infinities meet.
            const bool ordered = look.sections.empty() || section.z > look.sections.back().z;
            if (!ordered || section.halfWidth < 0.0f || section.deck <= section.keel || section.fullness <= 0.0f ||
                !std::isfinite(section.z + section.halfWidth + section.keel + section.deck + section.fullness)) {
                note(where, at + " must lie ahead of the one before, with halfWidth >= 0, deck above keel and "
                                 "fullness above 0");
                fallbackBox(place);
                return;
            }
            look.sections.push_back(section);
        }
        // Left unset when the key is absent, which is not the same as 0: loftHull then puts
        // nothing in the `below` material and splits the section at a fixed angle.
        if (data.contains("waterline")) look.waterline = signedOr(data, "waterline", 0.0f, where);
        look.steps = countOr(data, "steps", 8, 1, 32, where);
        // A hull's sides curve more gently than a round shape: a quarter as many points keep
        // them as true at the same size on screen.
        if (roundCap_ > 0) look.steps = std::min(look.steps, std::max(roundCap_ / 4, 1));
        look.above = materialOr(data, "material", {}, where);
        look.below = materialOr(data, "below", look.above, where);
        look.deck = materialOr(data, "deck", look.above, where);
        look.inside = materialOr(data, "inside", look.above, where);
        if (auto broken = data.find("broken"); broken != data.end()) {
            const std::string end = broken->is_string() ? broken->get<std::string>() : "";
            if (end == "stern")
                look.torn = HullLook::Torn::Stern;
            else if (end == "bow")
                look.torn = HullLook::Torn::Bow;
            else
                note(where, "\"broken\" must be \"stern\" or \"bow\"");
        }
        look.tear = numberOr(data, "tear", 1.0f, where);
        look.seed = static_cast<uint32_t>(countOr(data, "seed", 1, 0, 1 << 30, where));
        pieces(place, loftHull(look));
    }

    // {"primitive": "iceberg", "size": [x, y, z], "seed": n, "segments": n, "roughness": r,
    //  "waterline": y, "band": h, "cliff": y, "sides": material, "below": material}
    void iceberg(const Placement& place, const nlohmann::json& data, const std::string& where) {
        // Of the settings read here only the seed depends on the variant: seed 1 stays 1 for
        // variant 0 and becomes 15839 for variant 2. carveIceberg hashes with both seed and seed +
        // 1, so variants one seed apart would share numbers; the wide stride keeps them distinct.
        IceLook look;
        look.size = vec3Or(data, "size", look.size, where);
        // Each variant of a mesh is its own berg.
        look.seed = static_cast<uint32_t>(countOr(data, "seed", 1, 0, 1 << 30, where)) + variant_ * 7919u;
        look.segments = countOr(data, "segments", 10, 3, 64, where);
        // carveIceberg scales a corner by 1 + roughness * (2h - 1), so at 0.9 a hash h between 0
        // and 1 keeps the scale at 0.1 or more and no corner crosses the centre.
        look.roughness = std::min(numberOr(data, "roughness", 0.3f, where), 0.9f);
        look.waterline = signedOr(data, "waterline", 0.0f, where);
        look.band = numberOr(data, "band", 0.0f, where);
        look.cliff = signedOr(data, "cliff", look.cliff, where);
        look.top = materialOr(data, "material", {}, where);
        // The fallbacks chain here: `sides` takes the top's material and `below` takes that of
        // `sides`, so naming only `material` and `sides` also colours the submerged ice like the
        // sides.
        look.sides = materialOr(data, "sides", look.top, where);
        look.below = materialOr(data, "below", look.sides, where);
        pieces(place, carveIceberg(look));
    }

    void pieces(const Placement& place, const std::vector<ShapePiece>& made) {
        for (const ShapePiece& piece : made) {
            begin(piece.material);
            // A piece counts its indices from 0, so they are shifted by the number of vertices
            // already in the mesh: with 24 there, its index 2 becomes 26.
            const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
            for (const MeshVertex& v : piece.vertices) vertex(place, v.position, v.normal);
            for (std::size_t i = 0; i + 2 < piece.indices.size(); i += 3)
                triangle(first + piece.indices[i], first + piece.indices[i + 1], first + piece.indices[i + 2]);
            end();
        }
    }

    std::string materialOr(const nlohmann::json& data, const char* key, const std::string& fallback,
                           const std::string& where) {
        auto it = data.find(key);
        if (it == data.end()) return fallback;
        if (it->is_string()) return it->get<std::string>();
        note(where, std::string("\"") + key + "\" must be a material name");
        return fallback;
    }

    float signedOr(const nlohmann::json& data, const char* key, float fallback, const std::string& where) {
        auto it = data.find(key);
        if (it == data.end()) return fallback;
        if (it->is_number() && std::isfinite(it->get<float>())) return it->get<float>();
        note(where, std::string("\"") + key + "\" must be a number");
        return fallback;
    }

    int countOr(const nlohmann::json& data, const char* key, int fallback, int low, int high,
                const std::string& where) {
        auto it = data.find(key);
        if (it == data.end()) return fallback;
        // Compared as 64 bits before narrowing: 5000000000 cut to 32 bits would be 705032704 and
        // pass as a seed.
        if (it->is_number_integer() && it->get<int64_t>() >= low && it->get<int64_t>() <= high)
            return static_cast<int>(it->get<int64_t>());
        note(where, std::string("\"") + key + "\" must be a whole number from " + std::to_string(low) + " to " +
                        std::to_string(high));
        return fallback;
    }

    Placement combine(const Placement& outer, const nlohmann::json& data, const std::string& where) {
        const glm::vec3 offset = vec3Or(data, "offset", glm::vec3(0.0f), where);
        const glm::vec3 euler = vec3Or(data, "rotation", glm::vec3(0.0f), where);
        const glm::quat q = engine::eulerDegrees(euler);
        Placement p;
        // Read from right to left: a point is turned about the shape's own origin, moved by offset
        // in the parent's axes, then placed by the parent. Swapping the first two would swing the
        // offset round with the rotation.
        p.matrix = outer.matrix * glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(q);
        p.rotation = outer.rotation * glm::mat3_cast(q);
        return p;
    }

    // Round shapes stand on +Y; "axis" lays them along X (the top towards +X) or Z (towards +Z).
    Placement alongAxis(const Placement& place, const nlohmann::json& data, const std::string& where) {
        auto it = data.find("axis");
        if (it == data.end()) return place;
        const std::string axis = it->is_string() ? it->get<std::string>() : "";
        // Starts as no turn (glm takes w first), which serves "y" and also an unknown name after
        // its note. -90 degrees about Z carries +Y to +X; +90 about X carries +Y to +Z.
        glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
        if (axis == "x")
            q = glm::angleAxis(-glm::half_pi<float>(), glm::vec3(0.0f, 0.0f, 1.0f));
        else if (axis == "z")
            q = glm::angleAxis(glm::half_pi<float>(), glm::vec3(1.0f, 0.0f, 0.0f));
        else if (axis != "y")
            note(where, "\"axis\" must be \"x\", \"y\" or \"z\"");
        Placement turned;
        turned.matrix = place.matrix * glm::mat4_cast(q);
        turned.rotation = place.rotation * glm::mat3_cast(q);
        return turned;
    }

    glm::vec3 vec3Or(const nlohmann::json& data, const char* key, glm::vec3 fallback, const std::string& where) {
        auto it = data.find(key);
        if (it == data.end()) return fallback;
        if (it->is_array() && it->size() == 3 &&
            std::all_of(it->begin(), it->end(), [](const auto& v) { return v.is_number(); }))
            return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
        note(where, std::string("\"") + key + "\" must be 3 numbers");
        return fallback;
    }

    float numberOr(const nlohmann::json& data, const char* key, float fallback, const std::string& where) {
        auto it = data.find(key);
        if (it == data.end()) return fallback;
        if (it->is_number() && it->get<float>() >= 0.0f) return it->get<float>();
        note(where, std::string("\"") + key + "\" must be a number of 0 or more");
        return fallback;
    }

    // Spheres and cylinders, with no more segments than a coarse build allows.
    int roundSegments(const nlohmann::json& data, const std::string& where) {
        const int segments = segmentsOr(data, 24, where);
        return roundCap_ > 0 ? std::min(segments, roundCap_) : segments;
    }

    int segmentsOr(const nlohmann::json& data, int fallback, const std::string& where) {
        auto it = data.find("segments");
        if (it == data.end()) return fallback;
        if (it->is_number_integer() && it->get<int>() >= kMinSegments && it->get<int>() <= kMaxSegments)
            return it->get<int>();
        note(where, "\"segments\" must be a whole number from 3 to 128");
        return fallback;
    }

    // Opens a part at the current end of the index list. Its count is filled in by end(), so the
    // two must be paired, with no other begin() in between.
    void begin(std::string material, bool fallback = false) {
        MeshPart part;
        part.firstIndex = static_cast<uint32_t>(mesh_.indices.size());
        part.material = std::move(material);
        part.fallback = fallback;
        mesh_.parts.push_back(std::move(part));
    }
    void end() {
        MeshPart& part = mesh_.parts.back();
        part.indexCount = static_cast<uint32_t>(mesh_.indices.size()) - part.firstIndex;
        // Consecutive parts that shade alike draw as one.
        if (mesh_.parts.size() >= 2) {
            MeshPart& prev = mesh_.parts[mesh_.parts.size() - 2];
            // Merging needs the ranges to touch: two boxes of one material at 0-35 and 36-71
            // become a single part of 72 indices. The flag is compared as well, so a fallback box
            // is never absorbed by a real part.
            if (prev.material == part.material && prev.fallback == part.fallback &&
                prev.firstIndex + prev.indexCount == part.firstIndex) {
                prev.indexCount += part.indexCount;
                mesh_.parts.pop_back();
            }
        }
    }

    uint32_t vertex(const Placement& place, glm::vec3 p, glm::vec3 n) {
        // Normals are brought to unit length here, so the shape builders may pass them at any
        // length but zero.
        mesh_.vertices.push_back({glm::vec3(place.matrix * glm::vec4(p, 1.0f)), glm::normalize(place.rotation * n)});
        return static_cast<uint32_t>(mesh_.vertices.size() - 1);
    }
    void triangle(uint32_t a, uint32_t b, uint32_t c) {
        // Swapping two corners reverses the winding, which makes up for the flip; quad() passes
        // through here too.
        if (mirrored_) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    // Every face is wound so that (b - a) x (c - a) points out of the shape.
    void box(const Placement& place, glm::vec3 size) {
        const glm::vec3 h = size * 0.5f;
        const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
        for (int axis = 0; axis < 3; ++axis) {
            for (float sign : {1.0f, -1.0f}) {
                const glm::vec3 n = axes[axis] * sign;
                // Since v = n x u, u x v is n again, so the corners a, b, d, e run
                // counter-clockwise seen from outside on all six faces. Corners aren't shared
                // between faces, which gives 24 vertices and flat shading.
                const glm::vec3 u = axes[(axis + 1) % 3] * sign;
                const glm::vec3 v = glm::cross(n, u);
                const glm::vec3 c = n * h, du = u * h, dv = v * h;
                const uint32_t a = vertex(place, c - du - dv, n);
                const uint32_t b = vertex(place, c + du - dv, n);
                const uint32_t d = vertex(place, c + du + dv, n);
                const uint32_t e = vertex(place, c - du + dv, n);
                quad(a, b, d, e);
            }
        }
    }

    void sphere(const Placement& place, glm::vec3 radii, int segments, int rings) {
        const uint32_t first = static_cast<uint32_t>(mesh_.vertices.size());
        // An ellipsoid's normal is the direction divided by the radii, not the direction itself:
        // with radii (2, 1, 1), (0.6, 0.8, 0) becomes (0.3, 0.8, 0), leaning towards the shorter
        // axis. A zero radius contributes 0 rather than a division by zero.
        const glm::vec3 inverse{radii.x > 0 ? 1.0f / radii.x : 0.0f, radii.y > 0 ? 1.0f / radii.y : 0.0f,
                                radii.z > 0 ? 1.0f / radii.z : 0.0f};
        for (int r = 0; r <= rings; ++r) {
            const float polar = glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings);
            // One vertex more than segments: the last lies on the first and closes the ring, which
            // makes a row segments + 1 long for at() below.
            for (int s = 0; s <= segments; ++s) {
                const float around = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
                const glm::vec3 dir{std::sin(polar) * std::cos(around), std::cos(polar),
                                    std::sin(polar) * std::sin(around)};
                const glm::vec3 n = glm::length(dir * inverse) > 0 ? dir * inverse : dir;
                vertex(place, dir * radii, n);
            }
        }
        const auto at = [&](int r, int s) { return first + static_cast<uint32_t>(r * (segments + 1) + s); };
        // The rings at the poles are fans: their other half would have no area.
        for (int r = 0; r < rings; ++r)
            for (int s = 0; s < segments; ++s) {
                if (r > 0) triangle(at(r, s), at(r, s + 1), at(r + 1, s + 1));
                if (r < rings - 1) triangle(at(r, s), at(r + 1, s + 1), at(r + 1, s));
            }
    }

    void cylinder(const Placement& place, float rx, float rz, float height, float top, int segments) {
        const float y0 = -height * 0.5f, y1 = height * 0.5f;
        // How much the normal tilts up, from the gradient of the tapering side. A cone of radius
        // 0.5 and height 1 has slope 1, so at angle 0 the normal is (2, 1, 0), square to the side
        // line (-0.5, 1, 0). A top wider than the bottom makes it negative.
        const float slope = height > 0.0f ? (1.0f - top) / height : 0.0f;
        const uint32_t side = static_cast<uint32_t>(mesh_.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            const glm::vec3 n{rx > 0 ? c / rx : c, slope, rz > 0 ? sn / rz : sn};
            vertex(place, {rx * c, y0, rz * sn}, n);
            vertex(place, {rx * top * c, y1, rz * top * sn}, n);
        }
        for (int s = 0; s < segments; ++s) {
            // Vertices were added in pairs, bottom then top, so the next angle's pair starts 2
            // further on; the extra pair at s = segments closes the loop without a wrap.
            const uint32_t b0 = side + static_cast<uint32_t>(2 * s), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            quad(b0, t0, t1, b1);
        }
        cap(place, rx, rz, y0, -1.0f, segments);
        if (top > 0.0f) cap(place, rx * top, rz * top, y1, 1.0f, segments);
    }

    void cap(const Placement& place, float rx, float rz, float y, float facing, int segments) {
        const glm::vec3 n{0.0f, facing, 0.0f};
        // The cap has its own rim vertices, because the side's vertices at the same places carry
        // outward normals and would round off the edge.
        const uint32_t centre = vertex(place, {0.0f, y, 0.0f}, n);
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            vertex(place, {rx * std::cos(a), y, rz * std::sin(a)}, n);
        }
        for (int s = 0; s < segments; ++s) {
            // Angle grows from +X towards +Z, so centre, a, b faces down and the top cap needs
            // them the other way.
            const uint32_t a = centre + 1 + static_cast<uint32_t>(s), b = a + 1;
            if (facing > 0)
                triangle(centre, b, a);
            else
                triangle(centre, a, b);
        }
    }

    void plane(const Placement& place, glm::vec2 size) {
        const glm::vec3 n{0.0f, 1.0f, 0.0f};
        const float hx = size.x * 0.5f, hz = size.y * 0.5f;
        const uint32_t a = vertex(place, {-hx, 0, -hz}, n);
        const uint32_t b = vertex(place, {-hx, 0, hz}, n);
        const uint32_t c = vertex(place, {hx, 0, hz}, n);
        const uint32_t d = vertex(place, {hx, 0, -hz}, n);
        quad(a, b, c, d);
    }

    MeshData& mesh_;
    std::string& problem_;
    unsigned variant_;
    int roundCap_ = 0;  // 0: as many segments as the look data asks
    bool tooLarge_ = false;
    bool mirrored_ = false;  // the shape being built is a mirror image
};

}  // namespace

glm::vec3 MeshData::boundsMin() const {
    glm::vec3 m(std::numeric_limits<float>::max());
    for (const MeshVertex& v : vertices) m = glm::min(m, v.position);
    // With no vertices the starting value would come out as a huge bound, so an empty mesh reports
    // the origin.
    return vertices.empty() ? glm::vec3(0.0f) : m;
}

glm::vec3 MeshData::boundsMax() const {
    glm::vec3 m(std::numeric_limits<float>::lowest());
    for (const MeshVertex& v : vertices) m = glm::max(m, v.position);
    return vertices.empty() ? glm::vec3(0.0f) : m;
}

// How many variants the look data asks for. Anything absent or not a whole number means 1, with no
// note; 0 becomes 1 and 100 becomes 16.
int meshVariants(const nlohmann::json* data) {
    if (!data || !data->is_object()) return 1;
    auto it = data->find("variants");
    if (it == data->end() || !it->is_number_integer()) return 1;
    return static_cast<int>(std::clamp<int64_t>(it->get<int64_t>(), 1, kMaxVariants));
}

// `problem` is cleared first, so text in it afterwards comes from this build, and a mesh is
// returned even then. Null is handled here because there is nothing to dereference; a value that
// isn't an object is left to shape(), which answers with the same box.
MeshData buildMesh(const nlohmann::json* data, std::string& problem, unsigned variant, int roundSegmentCap) {
    problem.clear();
    MeshData mesh;
    Builder builder(mesh, problem, variant, roundSegmentCap);
    if (!data) {
        builder.note("", "has no look data");
        builder.fallbackBox(Placement{});
        return mesh;
    }
    builder.shape(*data, Placement{}, "", 0);
    return mesh;
}

}  // namespace frontend
