/*
 * Connects game scripts to the engine by forwarding their requests to the scene, or through it to
 * the application. A script must therefore belong to an object in a scene before it uses these
 * helpers.
 */
#include "engine/world/script.h"

#include <limits>
#include <string>

#include "engine/physics/physics_world.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"

namespace engine {

Application& Script::app() const { return scene().app(); }

void Script::setTimeScale(float value) { app().setTimeScale(value); }

// The message names the concrete type and the object's path, for example "Spawner on MoveAll/hull:
// templates is empty, nothing spawned".
void Script::warnEmpty(std::string_view field, std::string_view consequence) {
    app().warn(std::string(typeName()) + " on " + object().path() + ": " + std::string(field) + " is empty, " +
               std::string(consequence));
}

Input& Script::input() const { return app().input(); }
Prefs& Script::prefs() const { return app().prefs(); }

GameObject* Script::findByName(std::string_view name) const { return scene().findByName(name); }
std::vector<GameObject*> Script::findAllByTag(std::string_view tag) const { return scene().findAllByTag(tag); }

// Gives null when the scene does not know the template, so callers must check the result.
GameObject* Script::spawn(const TemplateRef& templ, const Vec3& position, const Quat& rotation) {
    return scene().spawn(templ.name, position, rotation);
}

void Script::destroy(GameObject* object, float delay) { scene().destroy(object, delay); }

void Script::setActive(const ObjectRef& object, bool value) {
    if (GameObject* o = object.get()) o->setActive(value);
}

void Script::setEnabled(Component* component, bool value) {
    if (component) component->setEnabled(value);
}

void Script::startSequence(Sequence sequence) {
    // A sequence can only run on an active object; one started elsewhere ends at once.
    if (!object().activeInHierarchy()) return;
    const GameTime& t = app().time();
    // The first step runs inside this call, up to the first wait. Its frame stamp keeps
    // resumeDue() from resuming it in the same frame: started in frame 10 with a wait of 0, it
    // continues in frame 11 at the earliest.
    scene().sequences().start(*this, std::move(sequence), t.frame, t.now);
}

void Script::playClip(const ClipRef& clip, const Vec3& position, float volume) {
    app().audio().playAtPoint(clip.name, position, volume);
}

void Script::loadScene(std::string_view name) { app().requestSceneLoad(name); }
void Script::quit() { app().quit(); }
void Script::openUrl(std::string_view address) { app().openUrl(address); }
void Script::keepScreenOn() { app().keepScreenOn(); }
void Script::log(std::string_view line) { app().log(line); }

Camera* Script::mainCamera() const { return Camera::main(scene()); }

std::optional<RaycastHit> Script::raycast(const Vec3& origin, const Vec3& direction, LayerMask mask) const {
    return scene().physics().raycast(origin, direction, mask, std::numeric_limits<float>::infinity(), true);
}

}  // namespace engine
