/*
 * Turns parsed level objects into checked blueprints in two steps. Expansion copies raw objects
 * into a tree of nodes, puts a copy of the template in place of each instance and lays the
 * instance's overrides over it. Emission then walks that tree, resolves references, runs the
 * checks and writes the blueprints. The steps stay apart because a reference may point at an
 * object that is expanded later. Nodes hold pointers into the raw objects, which must stay in
 * place until emission ends; the blueprints get copies of the values.
 */
#include "engine/level/level_builder.h"

#include <algorithm>

#include "engine/base/level_data_error.h"
#include "engine/level/level_names.h"
#include "engine/world/component_schema.h"

namespace engine {

namespace {

using json = nlohmann::json;

// The result has at least one segment, so callers may use front() untested: an empty path gives
// one empty segment, and "a//b" gives "a", "" and "b".
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        // On the last segment slash is npos, so the count is huge and substr cuts it off at the
        // end of the string.
        out.push_back(path.substr(start, slash - start));
        if (slash == std::string::npos) return out;
        start = slash + 1;
    }
}

std::string sourceText(const SourceRef& where) {
    if (!where.doc) return {};
    const SourcePos pos = where.position();
    return where.doc->fileName() + ":" + std::to_string(pos.line) + ":" + std::to_string(pos.column);
}

// The result refers to the JSON string or to the fallback itself, so the fallback must outlive it.
// A value that is absent, null or not a string gives the fallback.
const std::string& stringOr(const RawValue* v, const std::string& fallback) {
    return v && v->value->is_string() ? v->value->get_ref<const std::string&>() : fallback;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Templates

void TemplateTable::add(const RawObject& root) {
    const std::string& name = *root.name;
    const RawObject* earlier = find(name);
    if (earlier) {
        const SourcePos pos = earlier->where.doc->positionOf((earlier->where / "name").pointer());
        (root.where / "name")
            .fail("a template named \"" + name + "\" already exists (" + earlier->where.doc->fileName() + ":" +
                  std::to_string(pos.line) + ":" + std::to_string(pos.column) + ")");
    }
    // Only the address is kept, so the root must neither move nor be destroyed while the table is
    // in use.
    byName_.emplace(name, &root);
}

const RawObject* TemplateTable::find(std::string_view name) const {
    auto it = byName_.find(name);
    if (it != byName_.end()) return it->second;
    return shared_ ? shared_->find(name) : nullptr;
}

// Shared names come first, then this table's own, each group in map order. Error messages draw
// their suggestions from this list.
std::vector<std::string> TemplateTable::names() const {
    std::vector<std::string> out = shared_ ? shared_->names() : std::vector<std::string>{};
    for (const auto& [name, root] : byName_) out.push_back(name);
    return out;
}

// ---------------------------------------------------------------------------------------
// The expanded tree

namespace {
// Field names by length first: checking a component asks for every field of its type, and
// most names differ in length, so few questions compare any characters.
struct ShorterFirst {
    // Only equal names may tie here, or the map would merge different fields. The order is not
    // alphabetical: "zoom" comes before "alpha", since 4 is less than 5.
    bool operator()(std::string_view a, std::string_view b) const {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    }
};
}  // namespace

// One object of the expanded tree. Children are held through unique_ptr, so a node keeps its
// address when its parent's list grows, and the raw parent and copyRoot pointers stay valid as
// long as the tree lives.
struct LevelBuilder::Node {
    struct Component {
        // Overrides find their component by comparing this address, so a type must have a single
        // schema object.
        const ComponentSchema* schema;
        bool enabled;
        // Values as written, in the template or in an override; the raw data outlives the tree.
        std::map<std::string_view, const RawValue*, ShorterFirst> fields;
        SourceRef where;
    };
    std::string name;
    std::string tag;
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Vec3 rotation{0.0f};
    Vec3 scale{1.0f};
    std::vector<Component> components;
    std::vector<std::unique_ptr<Node>> children;
    Node* parent = nullptr;
    // The innermost template copy this node belongs to; a copy's root points at itself.
    Node* copyRoot = nullptr;
    std::string templateName;  // on copy roots
    SourceRef instanceWhere;   // on copy roots placed by level data: the instance
    SourceRef where;           // where the object is written (a copy's root: its instance)
    std::size_t index = 0;     // among its siblings (or the scene's roots)

    std::string path() const { return parent ? parent->path() + "/" + name : name; }

    // Returns every match, so that callers can tell a missing name from an ambiguous one.
    std::vector<const Node*> childrenNamed(const std::string& wanted) const {
        std::vector<const Node*> out;
        for (const auto& c : children)
            if (c->name == wanted) out.push_back(c.get());
        return out;
    }
    std::vector<std::string> childNames() const {
        std::vector<std::string> out;
        for (const auto& c : children) out.push_back(c->name);
        return out;
    }
};

// Builds the node for one raw object with its whole subtree. For an instance, the template's root
// goes through this same function and the instance's settings are laid on the result; a plain
// object is copied and its children expanded one level deeper. The stack holds the names of the
// templates being expanded, outermost first, and is back as it was on a normal return.
std::unique_ptr<LevelBuilder::Node> LevelBuilder::expand(const RawObject& raw, Node* parent, Node* copyRoot,
                                                         std::vector<std::string>& stack, int depth) {
    // Each file keeps within the bound on its own; templates placed inside templates can still
    // add up past it.
    if (depth > kMaxObjectDepth) raw.where.fail(objectsTooDeep() + " once templates are expanded");
    if (raw.isInstance()) {
        const RawObject* root = templates_.find(raw.templateName);
        if (!root)
            (raw.where / "template")
                .fail("unknown template \"" + raw.templateName + "\"" +
                      didYouMean(raw.templateName, templates_.names()));
        // Must come before the template is entered, or a template containing itself would keep
        // expanding. If A places B and B places A, the stack holds A and B at the second A, and
        // the message reads "A -> B -> A".
        if (std::find(stack.begin(), stack.end(), raw.templateName) != stack.end()) {
            std::string chain;
            for (const std::string& s : stack) chain += s + " -> ";
            (raw.where / "template")
                .fail("template \"" + raw.templateName + "\" contains itself: " + chain + raw.templateName);
        }
        stack.push_back(raw.templateName);
        // The outer instance is put back afterwards, so objects that follow a nested copy are
        // again counted against the instance around them.
        const RawObject* outer = instance_;
        instance_ = &raw;
        // The template's root takes the instance's place in the tree, so it gets the same parent
        // and depth, not one level more.
        auto node = expand(*root, parent, nullptr, stack, depth);
        instance_ = outer;
        stack.pop_back();
        node->copyRoot = node.get();
        node->templateName = raw.templateName;
        node->instanceWhere = raw.where;
        node->where = raw.where;
        // The template's own objects were expanded with no copy root yet; they belong to this one.
        auto adopt = [&](auto& self, Node& n) -> void {
            for (auto& c : n.children) {
                // Copies nested in this template have already claimed their own nodes. Those must
                // keep the inner root, because references search from the innermost copy outwards.
                if (c->copyRoot == nullptr) c->copyRoot = node.get();
                self(self, *c);
            }
        };
        adopt(adopt, *node);
        // Tag, layer and scale are not taken from the instance and stay as the template has them.
        // The name has to be set before the overrides run, because their paths may start with it.
        if (raw.name) node->name = *raw.name;
        if (raw.position) node->position = *raw.position;
        if (raw.rotation) node->rotation = *raw.rotation;
        if (raw.active) node->active = *raw.active;
        // Overrides of nested copies were applied while those were expanded, so where both set a
        // field, the outer one applied here wins. Within one list the later entry wins.
        for (const RawOverride& o : raw.overrides) applyOverride(*node, o);
        return node;
    }
    // An instance is not counted itself; it counts through the plain objects its template brings
    // in.
    countObject(raw, stack);
    auto node = std::make_unique<Node>();
    node->where = raw.where;
    node->name = *raw.name;
    node->tag = raw.tag;
    node->layer = raw.layer;
    node->active = raw.active.value_or(true);
    node->position = raw.position.value_or(Vec3{0.0f});
    node->rotation = raw.rotation.value_or(Vec3{0.0f});
    node->scale = raw.scale;
    node->parent = parent;
    node->copyRoot = copyRoot;
    node->components.reserve(raw.components.size());
    for (const RawComponent& c : raw.components) {
        Node::Component& k = node->components.emplace_back(Node::Component{c.schema, c.enabled, {}, c.where});
        // Key and value both point into the raw component, so copies of one template share the
        // written data until an override swaps a pointer in one of them.
        for (const auto& [field, value] : c.fields) k.fields.emplace(field, &value);
    }
    node->children.reserve(raw.children.size());
    for (const RawObject& child : raw.children) {
        auto c = expand(child, node.get(), copyRoot, stack, depth + 1);
        // Numbered after the child returns, so plain objects and template copies alike get their
        // place in the list. Encoded references are made of these numbers.
        c->index = node->children.size();
        node->children.push_back(std::move(c));
    }
    return node;
}

// The first object past the limit fails. Outside any template the error points at that object;
// inside one it points at the instance and lists the open templates, for example "Room -> Lamp".
void LevelBuilder::countObject(const RawObject& raw, const std::vector<std::string>& stack) {
    if (++expandedObjects_ <= kMaxSceneObjects) return;
    const std::string limit = std::to_string(kMaxSceneObjects) + " objects";
    if (!instance_) raw.where.fail("the scene has more than " + limit);
    std::string chain;
    for (const std::string& s : stack) chain += (chain.empty() ? "" : " -> ") + s;
    (instance_->where / "template")
        .fail("template \"" + instance_->templateName + "\" placed here brings the scene past " + limit +
              " once templates are expanded (" + chain + ")");
}

// Walks from the copy's root down one child per segment, then looks for the single component of
// the override's type. For "Lamp/Arm/Bulb" the first segment only has to match the root, and the
// loop goes on to Arm and then Bulb; plain "Lamp" changes the root itself. A missing or ambiguous
// step fails instead of picking a candidate.
void LevelBuilder::applyOverride(Node& copy, const RawOverride& o) {
    const std::vector<std::string> segments = splitPath(o.path);
    // The copy's root goes by the template's name or by the instance's own name.
    if (segments.front() != copy.templateName && segments.front() != copy.name)
        o.pathWhere.fail("bad override path \"" + o.path + "\": it must start with the template's root name \"" +
                         copy.templateName + "\"");
    const Node* target = &copy;
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const std::vector<const Node*> matches = target->childrenNamed(segments[i]);
        if (matches.empty())
            o.pathWhere.fail("bad override path \"" + o.path + "\": no object \"" + segments[i] + "\" under \"" +
                             target->path() + "\" in template " + copy.templateName +
                             didYouMean(segments[i], target->childNames()));
        if (matches.size() > 1)
            o.pathWhere.fail("ambiguous override path \"" + o.path + "\": \"" + target->path() + "\" has " +
                             std::to_string(matches.size()) + " children named \"" + segments[i] + "\"");
        target = matches.front();
    }
    // Found through const lookups, but it is a node of `copy`, which is ours to change.
    Node& node = const_cast<Node&>(*target);
    Node::Component* found = nullptr;
    int count = 0;
    for (Node::Component& c : node.components) {
        if (c.schema != o.schema) continue;
        if (!found) found = &c;
        ++count;
    }
    if (!found)
        o.typeWhere.fail("object \"" + node.path() + "\" in template " + copy.templateName + " has no " +
                         o.schema->type);
    if (count > 1)
        o.typeWhere.fail("object \"" + node.path() + "\" has " + std::to_string(count) + " " + o.schema->type +
                         " components; an override cannot tell them apart");
    if (o.enabled) found->enabled = *o.enabled;
    // Replaces or adds just the fields named here; the others keep the template's values. Only
    // this copy's map changes, not the template's raw data.
    for (const auto& [field, value] : o.fields) found->fields.insert_or_assign(field, &value);
}

// ---------------------------------------------------------------------------------------
// Checks and output

struct LevelBuilder::Emitter {
    const LevelBuilder& builder;
    // The scene's expanded roots; null when checking a template with no scene around it.
    const std::vector<std::unique_ptr<Node>>* sceneRoots;
    // Set while emitting a template's spawn copy; references into it use child indices.
    const Node* copyTree;
    // Filled while emitting, possibly with duplicates; buildScene reads it afterwards to learn
    // which templates to build next.
    std::vector<std::string> templatesNamed;
    // Off when only the checks matter (a template checked on its own): the layout would be
    // thrown away, and spelling out places and copying values is most of an emit's work.
    bool layout = true;

    struct Resolved {
        const Node* node = nullptr;  // null: outside the copy with no scene to check against
        bool inCopyTree = false;
    };

    // Adds the placement to errors that come out of a placed copy; other nodes go straight
    // through. Nested copies pass through here as well, so an error two templates deep can gather
    // one note per level, innermost first.
    ObjectBlueprint emit(const Node& n) {
        if (!n.instanceWhere.doc || n.copyRoot != &n) return emitObject(n);
        try {
            return emitObject(n);
        } catch (const LevelDataError& e) {
            // A problem inside a shared template may only arise where it is placed (a scene
            // path that this scene lacks), so say which copy it was.
            if (e.file() == n.instanceWhere.doc->fileName()) throw;
            throw LevelDataError(e.file(), e.pos(), e.jsonPath(),
                                 e.message() + " (in the copy of template \"" + n.templateName + "\" placed at " +
                                     sourceText(n.instanceWhere) + ")");
        }
    }

    ObjectBlueprint emitObject(const Node& n) {
        ObjectBlueprint s;
        // The walk must still reach each component and child, because the checks run inside
        // emitComponent; only the returned blueprint stays empty.
        if (!layout) {
            for (const Node::Component& c : n.components) emitComponent(n, c);
            for (const auto& child : n.children) emit(*child);
            return s;
        }
        s.name = n.name;
        s.tag = n.tag;
        s.layer = n.layer;
        s.active = n.active;
        s.position = n.position;
        s.rotationDegrees = n.rotation;
        s.scale = n.scale;
        if (builder.objectPlaces_) s.source = sourceText(n.where);
        s.components.reserve(n.components.size());
        for (const Node::Component& c : n.components) s.components.push_back(emitComponent(n, c));
        s.children.reserve(n.children.size());
        // Calls emit rather than emitObject, so that a nested copy gets its own note on errors.
        for (const auto& child : n.children) s.children.push_back(emit(*child));
        return s;
    }

    // Goes through the schema's fields rather than the written ones, so problems are met in schema
    // order. Fields that were not written are left out of the blueprint.
    ComponentBlueprint emitComponent(const Node& n, const Node::Component& c) {
        ComponentBlueprint cs;
        if (layout) {
            cs.type = c.schema->type;
            cs.enabled = c.enabled;
            cs.source = sourceText(c.where);
            cs.fields = json::object();
        }
        // Keeps what "target" resolved to for the binding check after the loop. It stays null when
        // the field is absent, null or cannot be settled without a scene.
        const Node* bindingTarget = nullptr;
        checkRequirements(c);
        for (const FieldSchema& f : c.schema->fields) {
            auto it = c.fields.find(f.name);
            const RawValue* v = it == c.fields.end() ? nullptr : it->second;
            if (!v) continue;
            switch (f.kind) {
            case FieldKind::Object:
            case FieldKind::Body: {
                const Resolved r = reference(n, c, f, *v);
                if (f.name == "target") bindingTarget = r.node;
                if (layout) cs.fields[f.name] = encode(r, *v);
                break;
            }
            case FieldKind::Template:
                if (v->value->is_string()) templateName(v->value->get<std::string>(), v->where);
                if (layout) cs.fields[f.name] = *v->value;
                break;
            case FieldKind::TemplateList:
                // A null value has size 0, so the loop does nothing for it. Entries are taken to
                // be strings; get throws on another type.
                for (std::size_t i = 0; i < v->value->size(); ++i)
                    templateName((*v->value)[i].get<std::string>(), v->where / i);
                if (layout) cs.fields[f.name] = *v->value;
                break;
            default:
                if (layout) cs.fields[f.name] = *v->value;
            }
        }
        if (c.schema->isBinding()) checkBinding(c, bindingTarget);
        return cs;
    }

    // Tests each rule for this type against the fields as they stand after overrides. A list is
    // missing when it is empty: left unwritten with a default size of 3 it passes, written as []
    // it fails. Other fields are missing when absent, null or an empty string, and no default is
    // considered.
    void checkRequirements(const Node::Component& c) {
        for (const Requirement& r : builder.required_) {
            if (r.type != c.schema->type) continue;
            if (!r.when.empty()) {
                // The flag has to be written and true for a conditional rule to apply; an absent
                // flag counts as off.
                auto flag = c.fields.find(r.when);
                if (flag == c.fields.end() || !flag->second->value->is_boolean() || !flag->second->value->get<bool>())
                    continue;
            }
            const FieldSchema* f = c.schema->field(r.field);
            if (!f) continue;
            auto it = c.fields.find(r.field);
            const RawValue* v = it == c.fields.end() ? nullptr : it->second;
            bool missing;
            if (isListKind(f->kind)) {
                missing = (v ? v->value->size() : f->defaultSize) == 0;
            } else {
                missing = !v || v->value->is_null() || (v->value->is_string() && v->value->get<std::string>().empty());
            }
            if (!missing) continue;
            // An absent value has no place of its own, so the error then points at the component.
            const SourceRef& at = v ? v->where : c.where;
            std::string message =
                c.schema->type + "." + r.field + (isListKind(f->kind) ? " must not be empty" : " must be set");
            if (!r.when.empty()) message += " when " + r.when + " is set";
            if (!r.why.empty()) message += ": " + r.why;
            at.fail(message);
        }
    }

    void templateName(const std::string& name, const SourceRef& where) {
        if (!builder.templates_.find(name))
            where.fail("unknown template \"" + name + "\"" + didYouMean(name, builder.templates_.names()));
        // Recorded only after the lookup has succeeded; buildScene relies on this when it uses the
        // lookup of a queued name untested.
        templatesNamed.push_back(name);
    }

    // The result has no node when the value is null or when the path leaves a template that is
    // checked without a scene. The body check is skipped then, as there is no object to inspect.
    Resolved reference(const Node& from, const Node::Component& c, const FieldSchema& f, const RawValue& v) {
        if (v.value->is_null()) return {};
        const std::string& path = v.value->get_ref<const std::string&>();
        const Resolved r = resolve(from, path, v.where);
        if (r.node && f.kind == FieldKind::Body) {
            const bool hasBody = std::any_of(r.node->components.begin(), r.node->components.end(),
                                             [](const Node::Component& k) { return k.schema->isRigidBody; });
            if (!hasBody)
                v.where.fail("object \"" + path + "\" has no RigidBody, which " + c.schema->type + "." + f.name +
                             " needs");
        }
        return r;
    }

    // From a Lamp copy inside a Room copy, "Room/Door" does not match Lamp, so the search moves
    // out to Room and walks to Door. Only template names are tried, not the name an instance gave
    // its copy. If no copy matches, the first segment must name exactly one scene root.
    Resolved resolve(const Node& from, const std::string& path, const SourceRef& where) const {
        const std::vector<std::string> segments = splitPath(path);
        // Inside a template, a path that starts with the template's root name means the
        // copy it is in; copies nest, so the innermost one that matches wins.
        for (const Node* ctx = from.copyRoot; ctx; ctx = ctx->parent ? ctx->parent->copyRoot : nullptr) {
            // The loop steps out through the parent because a copy root's copyRoot is itself. The
            // first match settles the matter: a failed walk is an error and does not fall back to
            // an outer copy or the scene.
            if (segments.front() == ctx->templateName) {
                const Node* found = walk(*ctx, segments, path, where);
                return Resolved{found, copyTree != nullptr && topOf(*found) == copyTree};
            }
        }
        if (!sceneRoots) return {};
        std::vector<const Node*> matches;
        for (const auto& root : *sceneRoots)
            if (root->name == segments.front()) matches.push_back(root.get());
        if (matches.empty()) {
            std::vector<std::string> rootNames;
            for (const auto& root : *sceneRoots) rootNames.push_back(root->name);
            where.fail("no object \"" + path + "\": no root object is named \"" + segments.front() + "\"" +
                       didYouMean(segments.front(), rootNames));
        }
        if (matches.size() > 1)
            where.fail("ambiguous reference \"" + path + "\": " + std::to_string(matches.size()) +
                       " root objects are named \"" + segments.front() + "\"");
        return Resolved{walk(*matches.front(), segments, path, where), false};
    }

    // A spawn copy is expanded without a parent, so this ends at copyTree exactly when the object
    // lies inside that copy.
    static const Node* topOf(const Node& n) {
        const Node* top = &n;
        while (top->parent) top = top->parent;
        return top;
    }

    static const Node* walk(const Node& start, const std::vector<std::string>& segments, const std::string& path,
                            const SourceRef& where) {
        // The start already stands for the first segment, so the loop begins at 1 and a path of
        // one segment returns the start itself.
        const Node* current = &start;
        for (std::size_t i = 1; i < segments.size(); ++i) {
            const auto matches = current->childrenNamed(segments[i]);
            if (matches.empty())
                where.fail("no object \"" + path + "\": \"" + current->path() + "\" has no child \"" + segments[i] +
                           "\"" + didYouMean(segments[i], current->childNames()));
            if (matches.size() > 1)
                where.fail("ambiguous reference \"" + path + "\": \"" + current->path() + "\" has " +
                           std::to_string(matches.size()) + " children named \"" + segments[i] + "\"");
            current = matches.front();
        }
        return current;
    }

    // Writes the path plus child indices, which are gathered from the object upwards and then
    // reversed. Child 2 of scene root 1 gives "at" as [1, 2]. In a spawn copy the copy's root is
    // left out of the chain, so the root gives an empty "copy" list and its child 2 gives [2]. The
    // indices hold only while the blueprint keeps the child order of the expanded tree.
    json encode(const Resolved& r, const RawValue& v) const {
        if (v.value->is_null()) return nullptr;
        json out = json::object();
        out["path"] = *v.value;
        if (!r.node) return out;
        std::vector<std::size_t> chain;
        const Node* n = r.node;
        if (r.inCopyTree) {
            for (; n != copyTree; n = n->parent) chain.push_back(n->index);
            std::reverse(chain.begin(), chain.end());
            out["copy"] = chain;
            return out;
        }
        if (copyTree) return out;  // a scene object seen from a spawned copy: found by path then
        for (; n; n = n->parent) chain.push_back(n->index);
        std::reverse(chain.begin(), chain.end());
        out["at"] = chain;
        return out;
    }

    // The order of the tests makes the later dereferences valid. Past the missing-target test
    // targetValue is set, past the script test scriptValue is a string, and past the handler test
    // so is handlerValue.
    void checkBinding(const Node::Component& c, const Node* target) const {
        auto value = [&](const char* name) -> const RawValue* {
            auto it = c.fields.find(std::string_view(name));
            return it == c.fields.end() ? nullptr : it->second;
        };
        static const std::string none;
        const RawValue* targetValue = value("target");
        const RawValue* scriptValue = value("script");
        const RawValue* handlerValue = value("handler");
        const std::string& script = stringOr(scriptValue, none);
        const std::string& handler = stringOr(handlerValue, none);
        const bool hasTarget = targetValue && !targetValue->value->is_null();
        if (!hasTarget && script.empty() && handler.empty()) return;  // an unbound button does nothing
        const std::string what = c.schema->type + " binding";
        if (!hasTarget) c.where.fail(what + " to " + script + "." + handler + " has no \"target\" object");
        if (script.empty()) targetValue->where.fail(what + " names a target but no \"script\"");
        if (handler.empty()) scriptValue->where.fail(what + " names a script but no \"handler\"");
        if (!target) return;  // outside a template copy with no scene to look in
        const ComponentSchema* found = nullptr;
        std::vector<std::string> onTarget;
        for (const Node::Component& k : target->components) {
            onTarget.push_back(k.schema->type);
            // With several components of the script's type the first one supplies the schema. The
            // loop still runs to the end to list the types for the message.
            if (!found && k.schema->type == script) found = k.schema;
        }
        if (!found)
            scriptValue->where.fail(
                "object \"" + target->path() + "\" has no " + script +
                (onTarget.empty() ? std::string(" (it has no components)") : "; it has: " + joinNames(onTarget)));
        if (!found->hasHandler(handler)) {
            std::string message = script + " has no handler \"" + handler + "\"" + didYouMean(handler, found->handlers);
            message +=
                found->handlers.empty() ? "; it has no handlers" : "; its handlers: " + joinNames(found->handlers);
            handlerValue->where.fail(message);
        }
    }
};

namespace {
// Templates placed by level data somewhere in the tree (not the spawn copy's own root).
template <class Node>
void collectPlaced(const Node& n, std::set<std::string>& out) {
    if (!n.templateName.empty() && n.instanceWhere.doc) out.insert(n.templateName);
    // Continues below a placed copy, so templates nested inside it are reported too.
    for (const auto& child : n.children) collectPlaced(*child, out);
}
}  // namespace

// Expands all roots before emitting the first, then builds one spawn copy per listed or named
// template against those same roots. The names in alwaysTemplates must be in the template table,
// because their lookup is used untested. A template that is merely listed there, neither placed
// nor named by a field, does not enter templatesUsed.
SceneBlueprint LevelBuilder::buildScene(std::string name, std::string file, const std::vector<RawObject>& objects,
                                        const std::vector<std::string>& alwaysTemplates) {
    std::vector<std::string> stack;
    std::vector<std::unique_ptr<Node>> roots;
    roots.reserve(objects.size());
    // One count covers all the scene's roots together; each spawn copy below starts again from
    // zero.
    expandedObjects_ = 0;
    for (const RawObject& raw : objects) {
        roots.push_back(expand(raw, nullptr, nullptr, stack));
        roots.back()->index = roots.size() - 1;
    }
    SceneBlueprint layout;
    layout.name = std::move(name);
    layout.file = std::move(file);
    Emitter scene{*this, &roots, nullptr, {}};
    layout.objects.reserve(roots.size());
    for (const auto& root : roots) {
        layout.objects.push_back(scene.emit(*root));
        collectPlaced(*root, layout.templatesUsed);
    }
    layout.templatesUsed.insert(scene.templatesNamed.begin(), scene.templatesNamed.end());

    // Spawn copies: the scene's own templates and every template a field names, found
    // transitively, each checked against this scene's objects.
    std::vector<std::string> queue = alwaysTemplates;
    queue.insert(queue.end(), scene.templatesNamed.begin(), scene.templatesNamed.end());
    // Uses an index because the queue grows inside the loop, which may invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        const std::string templ = queue[i];
        // This also ends the loop when templates name each other: if A names B and B names A, the
        // second A is dropped here.
        if (layout.templates.count(templ)) continue;
        // A made-up instance with no name, position or overrides, so the copy comes out as the
        // template is written.
        RawObject instance;
        instance.where = templates_.find(templ)->where;
        instance.templateName = templ;
        expandedObjects_ = 0;
        auto copy = expand(instance, nullptr, nullptr, stack);
        // No level data placed this root. Clearing the place keeps emit from adding a placement
        // note and collectPlaced from counting the template as placed.
        copy->instanceWhere = {};
        Emitter spawn{*this, &roots, copy.get(), {}};
        try {
            layout.templates.emplace(templ, spawn.emit(*copy));
        } catch (const LevelDataError& e) {
            if (e.file() == layout.file) throw;
            throw LevelDataError(
                e.file(), e.pos(), e.jsonPath(),
                e.message() + " (template \"" + templ + "\" as scene " + layout.name + " may spawn it)");
        }
        queue.insert(queue.end(), spawn.templatesNamed.begin(), spawn.templatesNamed.end());
        collectPlaced(*copy, layout.templatesUsed);
        layout.templatesUsed.insert(spawn.templatesNamed.begin(), spawn.templatesNamed.end());
    }
    return layout;
}

// Expansion checks nesting, overrides and the object limit, and emission checks the fields. The
// template and those it places or names must already be in the table, since it is expanded through
// a lookup by name.
void LevelBuilder::checkTemplate(const RawObject& root) {
    std::vector<std::string> stack;
    RawObject instance;
    instance.where = root.where;
    instance.templateName = *root.name;
    expandedObjects_ = 0;
    auto copy = expand(instance, nullptr, nullptr, stack);
    Emitter alone{*this, nullptr, copy.get(), {}, false};
    alone.emit(*copy);
}

}  // namespace engine
