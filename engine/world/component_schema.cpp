/*
 * Works out what fields and handlers a component type has by building one instance and letting its
 * describe() visit a collector. SchemaCache::find() drives this: the registry creates the sample,
 * SchemaCollector turns the visitor calls into entries of a ComponentSchema, and the result is
 * cached under the type name. Later lookups are answered from the cache, and ComponentSchema's own
 * queries search the collected lists.
 */
#include "engine/world/component_schema.h"

#include <algorithm>

#include "engine/physics/rigid_body.h"
#include "engine/world/component.h"
#include "engine/world/component_registry.h"
#include "engine/world/fields.h"

namespace engine {

namespace {

// The overload that describe() picks by the field's C++ type decides the FieldKind; values are
// ignored except for the lengths of list defaults.
class SchemaCollector : public Fields {
public:
    explicit SchemaCollector(ComponentSchema& schema) : schema_(schema) {}

    void field(std::string_view name, float&) override { add(name, FieldKind::Float); }
    void field(std::string_view name, int&) override { add(name, FieldKind::Int); }
    void field(std::string_view name, bool&) override { add(name, FieldKind::Bool); }
    void field(std::string_view name, std::string&) override { add(name, FieldKind::String); }
    void field(std::string_view name, Vec2&) override { add(name, FieldKind::Vec2); }
    void field(std::string_view name, Vec3&) override { add(name, FieldKind::Vec3); }
    void field(std::string_view name, Color&) override { add(name, FieldKind::Color); }
    void field(std::string_view name, std::vector<float>& v) override { add(name, FieldKind::FloatList, v.size()); }
    void field(std::string_view name, std::vector<Vec3>& v) override { add(name, FieldKind::Vec3List, v.size()); }
    void field(std::string_view name, ObjectRef&) override { add(name, FieldKind::Object); }
    void field(std::string_view name, ComponentRef<RigidBody>&) override { add(name, FieldKind::Body); }
    void field(std::string_view name, LayerMask&) override { add(name, FieldKind::Layers); }
    void field(std::string_view name, MaterialRef&) override { add(name, FieldKind::Material); }
    void field(std::string_view name, MeshRef&) override { add(name, FieldKind::Mesh); }
    void field(std::string_view name, ClipRef&) override { add(name, FieldKind::Clip); }
    void field(std::string_view name, std::vector<ClipRef>& v) override { add(name, FieldKind::ClipList, v.size()); }
    void field(std::string_view name, TemplateRef&) override { add(name, FieldKind::Template); }
    void field(std::string_view name, std::vector<TemplateRef>& v) override {
        add(name, FieldKind::TemplateList, v.size());
    }
    // The action is dropped, as the sample component is destroyed when find() returns.
    void handler(std::string_view name, std::function<void()>) override { schema_.handlers.emplace_back(name); }
    void range(std::string_view name, double low, double high) override {
        // A range() call before its field() finds no entry and is silently lost, so describe()
        // must list the field first.
        for (FieldSchema& f : schema_.fields)
            if (f.name == name) f.range = std::make_pair(low, high);
    }

private:
    void add(std::string_view name, FieldKind kind, std::size_t defaultSize = 0) {
        schema_.fields.push_back(FieldSchema{std::string(name), kind, defaultSize});
    }
    ComponentSchema& schema_;
};

}  // namespace

bool isListKind(FieldKind kind) {
    return kind == FieldKind::FloatList || kind == FieldKind::Vec3List || kind == FieldKind::ClipList ||
           kind == FieldKind::TemplateList;
}

// The pointer goes into `fields`, so adding a field may invalidate it.
const FieldSchema* ComponentSchema::field(std::string_view name) const {
    for (const FieldSchema& f : fields)
        if (f.name == name) return &f;
    return nullptr;
}

bool ComponentSchema::hasHandler(std::string_view name) const {
    return std::find(handlers.begin(), handlers.end(), name) != handlers.end();
}

bool ComponentSchema::isBinding() const {
    // The kinds are checked as well as the names: a "target" that is a Body field, say, makes no
    // binding.
    const FieldSchema* target = field("target");
    const FieldSchema* script = field("script");
    const FieldSchema* handler = field("handler");
    return target && target->kind == FieldKind::Object && script && script->kind == FieldKind::String && handler &&
           handler->kind == FieldKind::String;
}

const ComponentSchema* SchemaCache::find(std::string_view type) {
    auto it = schemas_.find(type);
    if (it != schemas_.end()) return it->second.get();
    std::unique_ptr<Component> sample = registry_->create(type);
    // An unknown type is not cached, so each later request asks the registry again.
    if (!sample) return nullptr;
    auto schema = std::make_unique<ComponentSchema>();
    schema->type = std::string(type);
    schema->isScript = registry_->isScript(type);
    // The cast also succeeds for types derived from RigidBody.
    schema->isRigidBody = dynamic_cast<RigidBody*>(sample.get()) != nullptr;
    SchemaCollector collector(*schema);
    sample->describe(collector);
    // The map holds pointers, so a returned schema stays put as more types are added.
    return schemas_.emplace(std::string(type), std::move(schema)).first->second.get();
}

}  // namespace engine
