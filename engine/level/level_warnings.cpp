/*
 * Looks through validated scenes for things that are legal but likely wrong, and returns them as a
 * list of warnings. For each scene, the blueprint tree is first flattened into world placements,
 * parents before children, and the checks then run over that flat list. Sea, obstacle and
 * duplicate checks see only the scene's own objects, while the tap check also sees the spawnable
 * templates. The folder pass runs the scene checks on each scene in turn, gathers which templates
 * they use, and only then reports on clips and unused templates.
 */
#include "engine/level/level_warnings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "engine/base/math.h"
#include "engine/level/asset_catalogue.h"
#include "engine/level/level_library.h"
#include "engine/world/object_blueprint.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Two objects closer than this count as placed in the same spot.
constexpr float kSamePlace = 1e-3f;

// Gives the fallback when the field is absent or is not an array of three. The fallbacks passed by
// inside() match the member defaults of Collider (center 0, size 1), so a field left out of the
// level data is judged at the value the engine would use; keep the two in step.
Vec3 vec3Field(const json& fields, const char* name, Vec3 fallback) {
    auto it = fields.find(name);
    if (it == fields.end() || !it->is_array() || it->size() != 3) return fallback;
    return Vec3((*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>());
}

float floatField(const json& fields, const char* name, float fallback) {
    auto it = fields.find(name);
    return it != fields.end() && it->is_number() ? it->get<float>() : fallback;
}

bool isCollider(const ComponentBlueprint& c) {
    return c.type == "BoxCollider" || c.type == "SphereCollider" || c.type == "CapsuleCollider";
}

// A missing or non-boolean field counts as solid, which agrees with Collider's default of false.
bool isTrigger(const ComponentBlueprint& c) {
    auto it = c.fields.find("isTrigger");
    return it != c.fields.end() && it->is_boolean() && it->get<bool>();
}

// A layer mask as level data writes it: a bit mask or a list of layers.
uint32_t maskBits(const json& value) {
    // A number is taken as the mask itself, so 9 means layers 0 and 3, and -1 converts to all 32
    // bits set.
    if (value.is_number_unsigned() || value.is_number_integer()) return value.get<uint32_t>();
    uint32_t bits = 0;
    // A list sets one bit per layer: [0, 3] gives 1 | 8 = 9. Entries outside 0 to 31 are skipped,
    // since shifting a 32-bit value by 32 or more is undefined.
    if (value.is_array())
        for (const json& layer : value)
            if (layer.is_number_integer() && layer.get<int>() >= 0 && layer.get<int>() < 32)
                bits |= 1u << layer.get<int>();
    return bits;
}

std::string layerList(uint32_t bits) {
    std::string out;
    for (int layer = 0; layer < 32; ++layer)
        if (bits >> layer & 1u) out += (out.empty() ? "" : ", ") + std::to_string(layer);
    return out.empty() ? "none" : out;
}

// Peels off up to two numeric suffixes from the right: "a.json:12:5" loses ":5", then ":12", and
// leaves "a.json". If either suffix is missing or not purely digits, the whole text is returned,
// so a colon elsewhere in a path does not cut it short.
std::string fileOf(const std::string& where) {
    // "file:line:col" -> "file"; the file alone stays as it is.
    std::size_t cut = where.size();
    for (int colons = 0; colons < 2; ++colons) {
        const std::size_t c = where.rfind(':', cut - 1);
        if (c == std::string::npos || c == 0) return where;
        const std::string digits = where.substr(c + 1, cut - c - 1);
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return where;
        cut = c;
    }
    return where.substr(0, cut);
}

// An object of a validated tree with its world placement, worked out as the engine places a
// scene's objects: a child's position goes through its parent's own scale and rotation,
// colliders scale by every ancestor's scale.
struct Placed {
    const ObjectBlueprint* blueprint;
    const Placed* parent;
    std::string path;
    Vec3 position;
    Quat rotation;
    Vec3 lossyScale;
};

// Appends the object and then its subtree depth first, so a parent comes before its children and a
// subtree is one unbroken run in the list. The checks below rely on that order. Each entry is
// allocated on its own because children keep a pointer to their parent, which must survive the
// vector growing.
void place(const ObjectBlueprint& blueprint, const Placed* parent, std::vector<std::unique_ptr<Placed>>& out) {
    auto p = std::make_unique<Placed>();
    p->blueprint = &blueprint;
    p->parent = parent;
    const Quat local = eulerDegrees(blueprint.rotationDegrees);
    if (parent) {
        p->path = parent->path + "/" + blueprint.name;
        // Normalised at each level so that rounding does not build up down a deep tree.
        p->rotation = glm::normalize(parent->rotation * local);
        // Uses the parent's own scale, not its lossyScale. With an unrotated parent at x = 10 and
        // scale 2, a child at local x = 1 lands at 12, whatever the grandparent's scale is.
        p->position = parent->position + parent->rotation * (parent->blueprint->scale * blueprint.position);
        p->lossyScale = parent->lossyScale * blueprint.scale;
    } else {
        p->path = blueprint.name;
        p->rotation = local;
        p->position = blueprint.position;
        p->lossyScale = blueprint.scale;
    }
    const Placed* self = p.get();
    out.push_back(std::move(p));
    for (const ObjectBlueprint& child : blueprint.children) place(child, self, out);
}

std::vector<std::unique_ptr<Placed>> placeAll(const std::vector<ObjectBlueprint>& roots) {
    std::vector<std::unique_ptr<Placed>> out;
    for (const ObjectBlueprint& root : roots) place(root, nullptr, out);
    return out;
}

// An object counts as within itself, so callers skip the ancestor along with its descendants.
// Entries are compared by address, so both must come from the same placed list.
bool within(const Placed* object, const Placed* ancestor) {
    for (const Placed* p = object; p; p = p->parent)
        if (p == ancestor) return true;
    return false;
}

// Whether a world point lies inside a solid collider of `owner`.
bool inside(const Placed& owner, const ComponentBlueprint& collider, const Vec3& point) {
    // The shape is measured in world units with only the rotation undone, so the scale goes into
    // the extents rather than into the point.
    const Vec3 scale = glm::abs(owner.lossyScale);
    const Vec3 centre = owner.position + owner.rotation * (vec3Field(collider.fields, "center", Vec3(0.0f)) * scale);
    const Vec3 local = glm::inverse(owner.rotation) * (point - centre);
    if (collider.type == "BoxCollider") {
        // Size is the full extent: size 2 at scale 3 gives a half extent of 3. The comparisons are
        // strict, so a point exactly on a face is outside.
        const Vec3 half = vec3Field(collider.fields, "size", Vec3(1.0f)) * scale * 0.5f;
        return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
    }
    // A sphere or capsule cannot stretch unevenly here, so the largest axis scales the radius: 0.5
    // at scale (1, 4, 2) becomes 2.
    const float largest = std::max({scale.x, scale.y, scale.z});
    const float radius = floatField(collider.fields, "radius", 0.5f) * largest;
    if (collider.type == "SphereCollider") return glm::length(local) < radius;
    // A capsule: the distance to its axis segment.
    const int axis = std::clamp(static_cast<int>(floatField(collider.fields, "direction", 1.0f)), 0, 2);
    // Half the length of the straight part, without the round caps: height 2 and radius 0.5 at
    // scale 1 give 1 - 0.5 = 0.5. A height below the diameter gives 0, which leaves a sphere and
    // keeps the clamp's bounds in order.
    const float half = std::max(floatField(collider.fields, "height", 2.0f) * scale[axis] * 0.5f - radius, 0.0f);
    Vec3 nearest(0.0f);
    nearest[axis] = std::clamp(local[axis], -half, half);
    return glm::length(local - nearest) < radius;
}

// Holds references to the rules and the blueprint, so both must outlive it. It serves a single
// run, which moves the collected warnings out.
class SceneScan {
public:
    SceneScan(const WarningRules& rules, const SceneBlueprint& blueprint) : rules_(rules), blueprint_(blueprint) {}

    std::vector<LevelWarning> run() {
        const auto objects = placeAll(blueprint_.objects);
        seaAndObstacles(objects);
        sameNameSamePlace(objects);
        std::vector<std::vector<std::unique_ptr<Placed>>> templates;
        std::vector<const Placed*> everything;
        for (const auto& o : objects) everything.push_back(o.get());
        // Each template is placed as a root of its own, with no spawn position known, so only the
        // tap check, which ignores positions, gets to see it. The lists in templates own what
        // everything points to and have to live until that check is done.
        for (const auto& [name, root] : blueprint_.templates) {
            templates.emplace_back();
            place(root, nullptr, templates.back());
            for (const auto& o : templates.back()) everything.push_back(o.get());
        }
        tapTargets(everything);
        return std::move(out_);
    }

private:
    // A blueprint built without object places has empty sources; the warning then points at the
    // scene's file.
    void warn(const std::string& where, std::string message) {
        out_.push_back(LevelWarning{where.empty() ? blueprint_.file : where, std::move(message)});
    }

    void seaAndObstacles(const std::vector<std::unique_ptr<Placed>>& objects) {
        float sea = 0.0f;
        for (const auto& o : objects)
            if (!rules_.seaTag.empty() && o->blueprint->tag == rules_.seaTag) {
                sea = o->position.y;
                break;
            }
        std::vector<const Placed*> obstacles;
        for (const auto& o : objects)
            if (!rules_.obstacleTag.empty() && o->blueprint->tag == rules_.obstacleTag) obstacles.push_back(o.get());

        // As a subtree is contiguous in the list, remembering just the last object named is enough
        // to keep its descendants quiet.
        const Placed* lastDeep = nullptr;
        for (const auto& o : objects) {
            if (lastDeep && within(o.get(), lastDeep)) continue;  // its parent was named already
            // With the sea at 0 and a limit of 50, an object at -50 passes and one at -50.1 is
            // named.
            if (o->position.y < sea - rules_.farBelowSea) {
                lastDeep = o.get();
                warn(o->blueprint->source,
                     "object \"" + o->path + "\" starts " + number(sea - o->position.y) + " units below the sea");
            }
        }
        for (const Placed* obstacle : obstacles) {
            const Placed* lastInside = nullptr;
            for (const auto& o : objects) {
                // An object without components, such as a bare grouping node, is passed over,
                // though its children are still tested. The obstacle's own parts naturally lie
                // inside it and are skipped too.
                if (o->blueprint->components.empty() || within(o.get(), obstacle)) continue;
                if (o->blueprint->tag == rules_.obstacleTag) continue;
                if (lastInside && within(o.get(), lastInside)) continue;
                for (const ComponentBlueprint& c : obstacle->blueprint->components) {
                    if (!isCollider(c) || isTrigger(c) || !inside(*obstacle, c, o->position)) continue;
                    lastInside = o.get();
                    warn(o->blueprint->source, "object \"" + o->path + "\" starts inside \"" + obstacle->path + "\" (" +
                                                   obstacle->blueprint->source + ")");
                    // One solid collider is enough; an obstacle built from several overlapping
                    // ones names the object once.
                    break;
                }
            }
        }
    }

    void sameNameSamePlace(const std::vector<std::unique_ptr<Placed>>& objects) {
        // Siblings only: the same name in the same spot under different parents is how a
        // panel per view is laid out.
        using Key = std::tuple<const Placed*, std::string, long long, long long, long long>;
        // Rounds a coordinate to whole steps of kSamePlace so it can serve as an exact map key:
        // 1.0002 and 1.0004 both become 1000.
        auto cell = [](float v) { return std::llround(static_cast<double>(v) / kSamePlace); };
        std::map<Key, const Placed*> seen;
        std::set<const Placed*> copies;
        for (const auto& o : objects) {
            // Children of a copy have a different parent pointer and would not match the
            // originals' children by key, but they join the set so that anything deeper is passed
            // over as well. This needs parents to come first in the list.
            if (o->parent && copies.count(o->parent)) {
                copies.insert(o.get());  // inside a copy already named
                continue;
            }
            const Key key{o->parent, o->blueprint->name, cell(o->position.x), cell(o->position.y), cell(o->position.z)};
            // The first object keeps the entry, so a third copy is also reported against the
            // first.
            auto [it, fresh] = seen.emplace(key, o.get());
            if (fresh) continue;
            copies.insert(o.get());
            warn(o->blueprint->source, "object \"" + o->path + "\" has the name and place of \"" + it->second->path +
                                           "\" (" + it->second->blueprint->source + "); placed twice?");
        }
    }

    void tapTargets(const std::vector<const Placed*>& objects) {
        for (const TapRule& rule : rules_.taps) {
            bool anyTapper = false;
            // The masks of all components of this script are joined, so a target is reported only
            // when none of them includes its layer.
            uint32_t bits = 0;
            for (const Placed* o : objects)
                for (const ComponentBlueprint& c : o->blueprint->components) {
                    if (c.type != rule.script) continue;
                    anyTapper = true;
                    auto mask = c.fields.find(rule.maskField);
                    if (mask != c.fields.end()) bits |= maskBits(*mask);
                }
            // Without the script in the scene or its templates nothing casts the ray, and the
            // tagged objects are not judged.
            if (!anyTapper) continue;
            const std::string maskName = rule.script + "." + rule.maskField;
            for (const Placed* o : objects) {
                if (std::find(rule.tags.begin(), rule.tags.end(), o->blueprint->tag) == rule.tags.end()) continue;
                const std::string who = "tap target \"" + o->path + "\" (tag " + o->blueprint->tag + ")";
                int colliders = 0, triggers = 0;
                for (const ComponentBlueprint& c : o->blueprint->components) {
                    if (!isCollider(c)) continue;
                    ++colliders;
                    if (isTrigger(c)) ++triggers;
                }
                // The cases go from the most basic obstacle to a tap to the least, and a target
                // gets at most one warning per rule. One solid collider among triggers is enough
                // to reach the layer test: with bits 9, layer 3 passes and layer 2 is reported.
                if (colliders == 0)
                    warn(o->blueprint->source, who + " has no collider, so no tap can hit it");
                else if (colliders == triggers)
                    warn(o->blueprint->source, who + " has only trigger colliders, which the tap ray passes through");
                else if (!(bits >> o->blueprint->layer & 1u))
                    warn(o->blueprint->source, who + " is on layer " + std::to_string(o->blueprint->layer) +
                                                   ", which " + maskName + " leaves out (it holds layers " +
                                                   layerList(bits) + ")");
            }
        }
    }

    static std::string number(float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(v));
        return text;
    }

    const WarningRules& rules_;
    const SceneBlueprint& blueprint_;
    std::vector<LevelWarning> out_;
};

}  // namespace

std::vector<LevelWarning> LevelWarnings::scene(const SceneBlueprint& blueprint) const {
    return SceneScan(rules_, blueprint).run();
}

std::vector<LevelWarning> LevelWarnings::folder(LevelLibrary& library) const {
    // Has to come before the blueprints are fetched, as those built without object places can only
    // point at their file.
    library.recordObjectPlaces();
    std::vector<LevelWarning> out;
    std::set<std::string> used;
    std::vector<std::shared_ptr<const SceneBlueprint>> blueprints;
    for (const std::string& name : library.sceneNames()) {
        auto blueprint = library.sceneBlueprint(name);
        for (LevelWarning& w : scene(*blueprint)) out.push_back(std::move(w));
        // The union over all scenes decides for shared templates, so it must be complete before
        // the loop over them below.
        used.insert(blueprint->templatesUsed.begin(), blueprint->templatesUsed.end());
        blueprints.push_back(std::move(blueprint));
    }

    const AssetCatalogue& assets = library.assets();
    for (const std::string& clip : assets.names(AssetKind::Clip)) {
        const json* entry = assets.find(AssetKind::Clip, clip);
        if (entry->contains("family") || entry->contains("file")) continue;
        out.push_back(LevelWarning{assets.place(AssetKind::Clip, clip),
                                   "clip \"" + clip +
                                       "\" names no recipe family (nor a file); it is heard as whatever its name "
                                       "suggests"});
    }

    // A shared template is unused only if no scene uses it, whereas a scene's own template is
    // checked against that scene alone.
    for (const auto& [name, where] : library.sharedTemplates())
        if (!used.count(name)) out.push_back(LevelWarning{where, "template \"" + name + "\" is used by no scene"});
    for (const auto& blueprint : blueprints)
        for (const auto& [name, where] : blueprint->ownTemplates)
            if (!blueprint->templatesUsed.count(name))
                out.push_back(LevelWarning{
                    where, "template \"" + name + "\" of scene " + blueprint->name + " is used by no object of it"});
    return out;
}

std::string LevelWarning::file() const { return fileOf(where); }

}  // namespace engine
