#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/base/game_time.h"
#include "engine/base/math.h"
#include "engine/base/random.h"
#include "engine/world/component.h"
#include "engine/world/fields.h"
#include "engine/world/sequence.h"

namespace engine {

class Application;
class Camera;
class GameObject;
class Input;
class Prefs;
struct RaycastHit;

// Base of every game script. Hook order, owned here and nowhere else:
//
//   awake          once, when the object first becomes active (load, spawn or a later
//                  activation), whether or not the script is enabled.
//   start          once, the first time the script is enabled on an active object, before
//                  its first fixedUpdate or update (at the start of the next physics or
//                  update pass).
//   fixedUpdate    every physics step while enabled on an active object.
//   onCollisionEnter, onTriggerEnter/Stay/Exit
//                  after each physics step, enabled or not, while the object is active.
//   update         every frame while enabled on an active object.
//
// Disabling stops fixedUpdate and update only; sequences go on. Deactivating the object or
// destroying it ends the script's sequences.
class Script : public Component {
public:
    virtual void awake() {}
    virtual void start() {}
    // An override must not call these: the plain ones note that the script has no hook of
    // its own, and the scene stops calling it.
    virtual void update() { noUpdate_ = true; }
    virtual void fixedUpdate() { noFixedUpdate_ = true; }
    virtual void onCollisionEnter(GameObject& /*other*/) {}
    virtual void onTriggerEnter(GameObject& /*other*/) {}
    virtual void onTriggerStay(GameObject& /*other*/) {}
    virtual void onTriggerExit(GameObject& /*other*/) {}

    bool started() const { return started_; }
    using Component::setEnabled;

protected:
    Script() = default;

    Application& app() const;

    // Time. Inside a physics step deltaTime() is the fixed step; in a frame, the frame's
    // game time.
    float deltaTime() const { return clock_->deltaTime(); }
    double gameTime() const { return clock_->now; }
    float timeScale() const { return clock_->timeScale; }
    void setTimeScale(float value);

    // Chance: an integer in [0, n-1]; a float in the closed [a, b].
    int randomIndex(int n) { return random_->index(n); }
    float randomRange(float a, float b) { return random_->range(a, b); }
    // An element of a list, drawn uniformly with one randomIndex() draw; an empty list
    // draws nothing and gives null. Given the list's field, an empty one is taken for a slip
    // in the level data and also warns "TYPE on PATH: FIELD is empty, CONSEQUENCE".
    template <class T>
    const T* randomElement(const std::vector<T>& list) {
        if (list.empty()) return nullptr;
        return &list[static_cast<std::size_t>(randomIndex(static_cast<int>(list.size())))];
    }
    template <class T>
    const T* randomElement(const std::vector<T>& list, std::string_view field, std::string_view consequence) {
        if (list.empty()) warnEmpty(field, consequence);
        return randomElement(list);
    }
    // The warning of an empty list, for a script that tells it in its own way (once, say).
    void warnEmpty(std::string_view field, std::string_view consequence);

    Input& input() const;
    Prefs& prefs() const;

    // Scene.
    GameObject* findByName(std::string_view name) const;
    std::vector<GameObject*> findAllByTag(std::string_view tag) const;
    GameObject* spawn(const TemplateRef& templ, const Vec3& position, const Quat& rotation);
    // At the end of this frame (delay 0) or `delay` game seconds from now.
    void destroy(GameObject* object, float delay = 0.0f);
    void destroy(const ObjectRef& object, float delay = 0.0f) { destroy(object.get(), delay); }
    static void setActive(const ObjectRef& object, bool value);
    // Enables or disables another component; null does nothing. The script's own flag is
    // still set with the public setEnabled(bool).
    static void setEnabled(Component* component, bool value);

    // Sequences.
    void startSequence(Sequence sequence);
    static Wait wait(double seconds) { return Wait{seconds}; }

    // Application.
    void playClip(const ClipRef& clip, const Vec3& position, float volume = 1.0f);
    void loadScene(std::string_view name);
    void quit();
    void openUrl(std::string_view address);
    void keepScreenOn();
    void log(std::string_view line);

    // The main camera (first active object with an enabled main Camera) or null.
    Camera* mainCamera() const;
    // Ray cast of unlimited length against a layer mask: the first collider on its layers,
    // trigger or solid, as a tap finds what it touched (a control or lifeboat may carry a
    // trigger). Layers the mask leaves out are passed through, triggers on them included.
    std::optional<RaycastHit> raycast(const Vec3& origin, const Vec3& direction, LayerMask mask) const;

private:
    friend class Scene;
    // The application's clock and generator, taken when the script joins a scene: scripts ask
    // for the time and for draws many times a step, and the way to them through the object,
    // scene and application never changes.
    const GameTime* clock_ = nullptr;
    Random* random_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
    bool noUpdate_ = false;
    bool noFixedUpdate_ = false;
};

}  // namespace engine
