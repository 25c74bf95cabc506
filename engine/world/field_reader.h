#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "engine/world/component_schema.h"
#include "engine/world/fields.h"
#include "engine/world/object_blueprint.h"

namespace engine {

class GameObject;

// What is wrong with one level-data value.
struct ValueProblem {
    std::string message;  // empty: the value is sound
    int element = -1;     // index of the offending list element, if it is one
    explicit operator bool() const { return !message.empty(); }
};

// Checks the shape of a value for a field of `kind`. Names of assets and templates and
// object paths are checked for form only; whether they exist is the loader's business.
ValueProblem checkFieldValue(FieldKind kind, const nlohmann::json& value);

// Applies a component's level-data values through its describe(). Objects are built in two
// passes: plain values go in before the component is attached (physics components read
// their shape when they join the world), references once the whole tree exists.
//
// In validated level data an object reference is null, a path string (looked up from the
// scene root), {"path": P, "at": [i, j, ...]} (child indices from the scene's list of root
// objects) or {"path": P, "copy": [j, ...]} (child indices inside the template copy being
// built). The index forms keep references exact where sibling names repeat.
class FieldReader : public Fields {
public:
    enum class Pass { Values, References };
    using Resolver = std::function<GameObject*(const nlohmann::json& reference)>;

    FieldReader(const ComponentBlueprint& layout, Pass pass, Resolver resolver = {});

    // Throws LevelDataError naming a field of the data that describe() did not list.
    void requireAllUsed() const;

    void field(std::string_view name, float& value) override;
    void field(std::string_view name, int& value) override;
    void field(std::string_view name, bool& value) override;
    void field(std::string_view name, std::string& value) override;
    void field(std::string_view name, Vec2& value) override;
    void field(std::string_view name, Vec3& value) override;
    void field(std::string_view name, Color& value) override;
    void field(std::string_view name, std::vector<float>& value) override;
    void field(std::string_view name, std::vector<Vec3>& value) override;
    void field(std::string_view name, ObjectRef& value) override;
    void field(std::string_view name, ComponentRef<RigidBody>& value) override;
    void field(std::string_view name, LayerMask& value) override;
    void field(std::string_view name, MaterialRef& value) override;
    void field(std::string_view name, MeshRef& value) override;
    void field(std::string_view name, ClipRef& value) override;
    void field(std::string_view name, std::vector<ClipRef>& value) override;
    void field(std::string_view name, TemplateRef& value) override;
    void field(std::string_view name, std::vector<TemplateRef>& value) override;
    void handler(std::string_view, std::function<void()>) override {}

private:
    const nlohmann::json* valueOf(std::string_view name, Pass pass);
    template <class T>
    void apply(std::string_view name, T& out);
    GameObject* resolve(std::string_view name, const nlohmann::json& reference) const;
    [[noreturn]] void fail(std::string_view name, const std::string& message) const;

    const ComponentBlueprint& blueprint_;
    Pass pass_;
    Resolver resolver_;
    std::set<std::string, std::less<>> used_;
};

}  // namespace engine
