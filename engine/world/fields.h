#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/base/color.h"
#include "engine/base/math.h"
#include "engine/world/ref.h"

namespace engine {

class RigidBody;

// A component's one list of its scene-set fields and (for scripts) public button handlers.
// The level-data loader, `valdora check`, button binding and the tests all read a
// component through this visitor; there is no other reflection.
class Fields {
public:
    virtual ~Fields() = default;

    virtual void field(std::string_view name, float& value) = 0;
    virtual void field(std::string_view name, int& value) = 0;
    virtual void field(std::string_view name, bool& value) = 0;
    virtual void field(std::string_view name, std::string& value) = 0;
    virtual void field(std::string_view name, Vec2& value) = 0;
    virtual void field(std::string_view name, Vec3& value) = 0;
    virtual void field(std::string_view name, Color& value) = 0;
    virtual void field(std::string_view name, std::vector<float>& value) = 0;
    virtual void field(std::string_view name, std::vector<Vec3>& value) = 0;
    virtual void field(std::string_view name, ObjectRef& value) = 0;
    virtual void field(std::string_view name, ComponentRef<RigidBody>& value) = 0;
    virtual void field(std::string_view name, LayerMask& value) = 0;
    virtual void field(std::string_view name, MaterialRef& value) = 0;
    virtual void field(std::string_view name, MeshRef& value) = 0;
    virtual void field(std::string_view name, ClipRef& value) = 0;
    virtual void field(std::string_view name, std::vector<ClipRef>& value) = 0;
    virtual void field(std::string_view name, TemplateRef& value) = 0;
    virtual void field(std::string_view name, std::vector<TemplateRef>& value) = 0;

    // A public handler without arguments or result, for on-screen buttons.
    virtual void handler(std::string_view name, std::function<void()> action) = 0;

    // The number field `name`, described before, must be from `low` to `high`: level data
    // outside is refused where it is written, and the component can rely on it.
    virtual void range(std::string_view name, double low, double high) {
        (void)name;
        (void)low;
        (void)high;
    }
};

// Visits nothing but handlers; handy base for visitors that only look for one kind.
class FieldsIgnoringValues : public Fields {
public:
    void field(std::string_view, float&) override {}
    void field(std::string_view, int&) override {}
    void field(std::string_view, bool&) override {}
    void field(std::string_view, std::string&) override {}
    void field(std::string_view, Vec2&) override {}
    void field(std::string_view, Vec3&) override {}
    void field(std::string_view, Color&) override {}
    void field(std::string_view, std::vector<float>&) override {}
    void field(std::string_view, std::vector<Vec3>&) override {}
    void field(std::string_view, ObjectRef&) override {}
    void field(std::string_view, ComponentRef<RigidBody>&) override {}
    void field(std::string_view, LayerMask&) override {}
    void field(std::string_view, MaterialRef&) override {}
    void field(std::string_view, MeshRef&) override {}
    void field(std::string_view, ClipRef&) override {}
    void field(std::string_view, std::vector<ClipRef>&) override {}
    void field(std::string_view, TemplateRef&) override {}
    void field(std::string_view, std::vector<TemplateRef>&) override {}
    void handler(std::string_view, std::function<void()>) override {}
};

}  // namespace engine
