#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/level/level_model.h"
#include "engine/world/object_blueprint.h"

namespace engine {

// Templates by name: a scene's own list in front of the shared ones.
class TemplateTable {
public:
    explicit TemplateTable(const TemplateTable* shared = nullptr) : shared_(shared) {}
    // Throws LevelDataError when the name is taken here or in the shared table.
    void add(const RawObject& root);
    const RawObject* find(std::string_view name) const;
    std::vector<std::string> names() const;

private:
    const TemplateTable* shared_;
    std::map<std::string, const RawObject*, std::less<>> byName_;
};

// (component type, field) pairs whose lists must not be empty: scripts that draw a random
// element from them.
// A field a component cannot do without: a list it draws from must not be empty, a reference
// or asset must be set. With `when` named, only on components whose level data sets that
// flag (a mode switch such as UserControl's liner mode).
struct Requirement {
    std::string type;
    std::string field;
    std::string when;
    std::string why;
};
using RequiredLists = std::vector<Requirement>;

// Second pass: expands template instances (with their overrides), resolves every object
// reference against the expanded tree, checks template names, bodies behind body
// references, handler bindings and required lists, and emits the validated scene layout.
class LevelBuilder {
public:
    // `objectPlaces`: each emitted object records where it is written (ObjectBlueprint::source),
    // which costs a position lookup per object that loading a scene does not need.
    LevelBuilder(const TemplateTable& templates, const RequiredLists& required, bool objectPlaces = false)
        : templates_(templates), required_(required), objectPlaces_(objectPlaces) {}

    // `alwaysTemplates` are included in the scene layout even when nothing refers to them (the
    // scene's own list); other templates are included when a field names them.
    SceneBlueprint buildScene(std::string name, std::string file, const std::vector<RawObject>& objects,
                              const std::vector<std::string>& alwaysTemplates);

    // A template on its own, as `valdora check` sees a template file: everything except
    // references that leave the copy, which only a scene can settle.
    void checkTemplate(const RawObject& root);

private:
    struct Node;
    struct Emitter;

    // `depth` counts from 1 at the scene's roots.
    std::unique_ptr<Node> expand(const RawObject& raw, Node* parent, Node* copyRoot, std::vector<std::string>& stack,
                                 int depth = 1);
    void applyOverride(Node& copy, const RawOverride& o);
    // Counts one more expanded object, failing at the innermost template instance being
    // expanded when the count passes kMaxSceneObjects.
    void countObject(const RawObject& raw, const std::vector<std::string>& stack);

    const TemplateTable& templates_;
    std::size_t expandedObjects_ = 0;      // in the tree being expanded
    const RawObject* instance_ = nullptr;  // the innermost template instance being expanded
    const RequiredLists& required_;
    bool objectPlaces_;
};

}  // namespace engine
