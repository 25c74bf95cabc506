/*
 * Carries the player's view, and optionally the liner's pose, from one scene to the scene that
 * replaces it. `of` walks the old scene and copies out paths, names and numbers rather than
 * pointers, so the result stays usable after that scene is gone. The two restore methods look the
 * objects up again by path in the new scene and pass over those they cannot find.
 */
#include "app/scene_memory.h"

#include <array>
#include <string_view>

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "liner/UserControl.h"

namespace valdora {

namespace {

// The game's view switchers: the camera field of each pair, and the handler that shows it.
struct Switcher {
    const char* script;
    std::vector<std::pair<const char*, const char*>> pairs;
};
const std::array<Switcher, 2> kSwitchers{{
    {"EnableDissable",
     {{"Cam1", "TopView"}, {"Cam2", "SideView"}, {"Cam3", "CamRotate"}, {"Cam4", "CamClose"}, {"Cam5", "CamFlyBy"}}},
    {"RESCUEmission", {{"Cam1", "TopView"}, {"Cam2", "SideView"}, {"Cam3", "CamRotate"}}},
}};

// Reads a component's camera references through its describe method and keeps the handler of the
// first listed camera found active, in the order the component describes its fields.
class CameraFields : public engine::FieldsIgnoringValues {
public:
    explicit CameraFields(const Switcher& s) : switcher_(s) {}
    using FieldsIgnoringValues::field;
    void field(std::string_view name, engine::ObjectRef& value) override {
        if (shown) return;
        // activeSelf looks at the camera's own switch, not at its parents.
        for (const auto& [camera, handler] : switcher_.pairs)
            if (name == camera && value.get() && value.get()->activeSelf()) shown = handler;
    }
    const char* shown = nullptr;

private:
    const Switcher& switcher_;
};

}  // namespace

SceneMemory SceneMemory::of(const engine::Scene& scene, bool keepPose) {
    SceneMemory m;
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy() || object->destroyed()) continue;
        for (const auto& component : object->components()) {
            if (!component->enabled()) continue;
            for (const Switcher& s : kSwitchers) {
                // Compared as text; two plain C strings would be compared by address.
                if (std::string_view(component->typeName()) != s.script) continue;
                CameraFields fields(s);
                component->describe(fields);
                // With no listed camera active nothing is stored, and the new scene keeps the view
                // it picks itself.
                if (fields.shown) m.views_.push_back({object->path(), s.script, fields.shown});
            }
            const auto* control = dynamic_cast<const UserControl*>(component.get());
            // Only the first matching control counts; later ones do not overwrite the pose.
            if (keepPose && control && control->Valdora && !m.liner_)
                m.liner_ = Pose{object->path(), object->position(), object->rotation()};
        }
    }
    return m;
}

void SceneMemory::restorePose(engine::Scene& scene) const {
    if (!liner_) return;
    if (engine::GameObject* liner = scene.findByPath(liner_->object)) {
        liner->setPosition(liner_->position);
        liner->setRotation(liner_->rotation);
    }
}

void SceneMemory::restoreView(engine::Scene& scene) const {
    for (const ShownView& v : views_) {
        // Only a switcher still at work in the new scene: the rescue's views stay hidden until
        // its mission starts again.
        engine::GameObject* object = scene.findByPath(v.object);
        const engine::Component* switcher = object ? object->componentByType(v.script) : nullptr;
        if (!switcher || !switcher->enabled() || !object->activeInHierarchy()) continue;
        // Going through the handler lets the script do its own switching, as a button press would,
        // instead of setting cameras behind its back.
        engine::HandlerBinding press;
        press.target = engine::ObjectRef(object);
        press.script = v.script;
        press.handler = v.handler;
        press.invoke();
    }
}

}  // namespace valdora
