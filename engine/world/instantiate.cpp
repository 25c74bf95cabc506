/*
 * Turns blueprints into live objects in three steps: build the whole tree with its plain values,
 * fill in the fields that refer to other objects, then wake the roots. References wait for the
 * second step because a field may point at an object declared later. Both entry points share the
 * tree builder and differ in the lookup they hand it: a scene load searches all its roots, a
 * spawned copy its own tree before the scene.
 */
#include "engine/world/instantiate.h"

#include <string>
#include <vector>

#include "engine/base/level_data_error.h"
#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/field_reader.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

namespace {

using json = nlohmann::json;

// Builds trees in declaration order, parents before children, and remembers what still
// needs its references once every object exists.
class TreeBuilder {
public:
    explicit TreeBuilder(Scene& scene) : scene_(scene), registry_(scene.app().registry()) {}

    // The tree as declared, kept apart from the live hierarchy: an index in a reference counts
    // blueprint children, and this record holds that order even if objects are moved later.
    struct Built {
        GameObject* object;
        std::vector<Built> children;
    };

    struct Placement {
        Vec3 position;
        Quat rotation;
    };

    // `placement` replaces the authored one of this object (a spawned copy's root).
    Built build(const ObjectBlueprint& layout, GameObject* parent, const Placement* placement = nullptr) {
        GameObject& o = scene_.createObject(layout.name, parent, layout.active);
        o.setTag(layout.tag);
        o.setLayer(layout.layer);
        // A placement is passed only for an object without a parent, so its world values can be
        // stored as local ones.
        o.setLocalPosition(placement ? placement->position : layout.position);
        o.setLocalRotation(placement ? placement->rotation : eulerDegrees(layout.rotationDegrees));
        o.setLocalScale(layout.scale);
        for (const ComponentBlueprint& cs : layout.components) {
            std::unique_ptr<Component> c = registry_.create(cs.type);
            if (!c) throw LevelDataError(cs.source, SourcePos{}, "", "unknown component type \"" + cs.type + "\"");
            // Values and the enabled flag go in before attaching: physics components join the
            // world with their shape, and no "enabled" event is traced for a fresh object.
            c->setEnabled(cs.enabled);
            // describe() runs twice on each component, here for plain values and again in
            // resolveReferences(); the reader's pass tells the two apart.
            FieldReader values(cs, FieldReader::Pass::Values);
            c->describe(values);
            values.requireAllUsed();
            Component* raw = c.get();
            o.attach(std::move(c));
            // The object now owns the component, so only a raw pointer is kept. The blueprint
            // entry is held by address too, so the layout must stay in place until
            // resolveReferences() has run.
            pending_.push_back(Pending{raw, &cs});
        }
        Built b{&o, {}};
        b.children.reserve(layout.children.size());
        for (const ObjectBlueprint& child : layout.children) b.children.push_back(build(child, &o));
        return b;
    }

    // References for everything built since the last call, looked up by `resolve`.
    void resolveReferences(const FieldReader::Resolver& resolve) {
        for (const Pending& p : pending_) {
            FieldReader refs(*p.layout, FieldReader::Pass::References, resolve);
            p.component->describe(refs);
        }
        pending_.clear();
    }

    // Goes down one child per index, starting at element `first`. With `first` 1, the list [2, 0,
    // 3] takes child 0 of `start` and then that one's child 3, the 2 having already chosen the
    // root. An index past the last child gives null; a list with nothing left to read gives
    // `start` itself.
    static GameObject* byIndices(const Built& start, const json& indices, std::size_t first = 0) {
        const Built* at = &start;
        for (std::size_t i = first; i < indices.size(); ++i) {
            const auto k = indices[i].get<std::size_t>();
            if (k >= at->children.size()) return nullptr;
            at = &at->children[k];
        }
        return at->object;
    }

private:
    struct Pending {
        Component* component;
        const ComponentBlueprint* layout;
    };
    Scene& scene_;
    const ComponentRegistry& registry_;
    std::vector<Pending> pending_;
};

// Guards the conversion to size_t in byIndices(), where a negative number would turn into a huge
// index. The json library may hold a non-negative integer as signed, so both forms pass. An empty
// array passes as well, and each caller decides what that means.
bool isIndexList(const json& v) {
    if (!v.is_array()) return false;
    for (const json& k : v)
        if (!k.is_number_unsigned() && !(k.is_number_integer() && k.get<long long>() >= 0)) return false;
    return true;
}

// Expects a string, or an object whose "path" is a string. The result points into the json itself
// and lives no longer than it.
const std::string& pathOf(const json& reference) {
    return reference.is_string() ? reference.get_ref<const std::string&>()
                                 : reference["path"].get_ref<const std::string&>();
}

}  // namespace

void instantiateScene(Scene& scene, const SceneBlueprint& layout) {
    TreeBuilder builder(scene);
    std::vector<TreeBuilder::Built> roots;
    roots.reserve(layout.objects.size());
    for (const ObjectBlueprint& o : layout.objects) roots.push_back(builder.build(o, nullptr));
    builder.resolveReferences([&](const json& reference) -> GameObject* {
        if (reference.is_object()) {
            auto at = reference.find("at");
            if (at != reference.end() && isIndexList(*at) && !at->empty()) {
                // The first index picks the root and the rest descend from it: [1, 0] is the first
                // child of the second root. An index out of range gives null and does not fall
                // back to the path.
                const auto root = (*at)[0].get<std::size_t>();
                return root < roots.size() ? TreeBuilder::byIndices(roots[root], *at, 1) : nullptr;
            }
            if (!reference["path"].is_string()) return nullptr;
        }
        return scene.findByPath(pathOf(reference));
    });
    // Waking starts only when the last reference is set, so awake code in one tree can follow
    // references into another.
    for (const TreeBuilder::Built& root : roots) scene.wake(*root.object);
}

GameObject& instantiateTemplate(Scene& scene, const ObjectBlueprint& templ, const Vec3& position,
                                const Quat& rotation) {
    TreeBuilder builder(scene);
    // The copy lands at the spawn placement, not where the template's root was authored.
    const TreeBuilder::Placement placement{position, rotation};
    const TreeBuilder::Built root = builder.build(templ, nullptr, &placement);
    const std::string& rootName = templ.name;
    builder.resolveReferences([&](const json& reference) -> GameObject* {
        if (reference.is_object()) {
            auto copy = reference.find("copy");
            // An empty list is valid here, unlike "at" in a scene: no index is spent on choosing a
            // root, so it means the copy's root.
            if (copy != reference.end() && isIndexList(*copy)) return TreeBuilder::byIndices(root, *copy);
            if (!reference["path"].is_string()) return nullptr;
        }
        const std::string& path = pathOf(reference);
        // Hand-written blueprints carry plain paths: the copy's own root name means the copy.
        if (reference.is_string() && (path == rootName || path.rfind(rootName + "/", 0) == 0)) {
            GameObject* at = root.object;
            std::string_view rest = std::string_view(path).substr(rootName.size());
            // With root "Gun" and path "Gun/barrel/tip", `rest` starts as "/barrel/tip"; each turn
            // drops the slash, finds one name and keeps the remainder, so "barrel" comes first,
            // then "tip". The bare root name skips the loop and gives the root. A missing child
            // gives null, without trying the scene.
            while (at && !rest.empty()) {
                rest.remove_prefix(1);
                const std::size_t slash = rest.find('/');
                at = at->findChild(rest.substr(0, slash));
                rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
            }
            return at;
        }
        // References in object form without a usable index list also end here, even when their
        // path begins with the copy's root name.
        return scene.findByPath(path);
    });
    scene.wake(*root.object);
    return *root.object;
}

}  // namespace engine
