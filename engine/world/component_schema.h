#pragma once
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class ComponentRegistry;

// What kind of value a described field takes; the level-data checker and reader pick
// their conversion by it.
enum class FieldKind {
    Float,
    Int,
    Bool,
    String,
    Vec2,
    Vec3,
    Color,
    FloatList,
    Vec3List,
    Object,
    Body,  // ComponentRef<RigidBody>: an object path whose object carries a RigidBody
    Layers,
    Material,
    Mesh,
    Clip,
    ClipList,
    Template,
    TemplateList,
};

bool isListKind(FieldKind kind);

struct FieldSchema {
    std::string name;
    FieldKind kind;
    // Element count of a list field's default, so "must not be empty" can be judged for
    // fields the level data leaves alone.
    std::size_t defaultSize = 0;
    // A number field's allowed values, when the component limits them.
    std::optional<std::pair<double, double>> range;
};

// One component type as its describe() lists it.
struct ComponentSchema {
    std::string type;
    bool isScript = false;
    bool isRigidBody = false;
    std::vector<FieldSchema> fields;  // describe() order
    std::vector<std::string> handlers;

    const FieldSchema* field(std::string_view name) const;
    bool hasHandler(std::string_view name) const;
    // Fields "target" (object), "script" and "handler" (strings) make a handler binding,
    // as on-screen buttons and text fields carry one.
    bool isBinding() const;
};

// Schemas learnt from throwaway instances of registered types, one describe() per type.
class SchemaCache {
public:
    explicit SchemaCache(const ComponentRegistry& registry) : registry_(&registry) {}

    // Null when the registry does not know the type.
    const ComponentSchema* find(std::string_view type);
    const ComponentRegistry& registry() const { return *registry_; }

private:
    const ComponentRegistry* registry_;
    std::map<std::string, std::unique_ptr<ComponentSchema>, std::less<>> schemas_;
};

}  // namespace engine
