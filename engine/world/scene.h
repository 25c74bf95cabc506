#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/world/game_object.h"
#include "engine/world/sequence_runner.h"

namespace engine {

class Application;
class PhysicsWorld;
class Script;
class Ticking;
class Camera;
struct SceneBlueprint;

// One loaded scene: its objects in creation order, its scripts, sequences, physics world
// and the queue of pending destroys. Lists never change while they are iterated: spawned
// objects join at the end and are first visited in the next pass; destroyed ones leave at
// the end of the frame.
class Scene {
public:
    Scene(Application& app, std::string name, std::shared_ptr<const SceneBlueprint> layout = nullptr);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Application& app() const { return *app_; }
    const std::string& name() const { return name_; }
    const SceneBlueprint* layout() const { return blueprint_.get(); }

    // Creates an active object at the root or under `parent`. Awake runs when the caller
    // calls activate() (level loading builds whole trees first).
    GameObject& createObject(std::string name, GameObject* parent = nullptr, bool active = true);
    // Runs awake on every object of the tree that is active and has not woken yet.
    void wake(GameObject& root);

    // Copy of a template; the copy's awake runs inside this call. Null if unknown.
    GameObject* spawn(std::string_view templateName, const Vec3& position, const Quat& rotation);

    // Destroy at the end of the frame in which now + delay has been reached. The earliest
    // request wins; asking again for an object already gone does nothing.
    void destroy(GameObject* object, double delay = 0.0);
    // Removes the objects whose time has come, with their children, scripts and sequences.
    void flushDestroys(double now);

    GameObject* findByName(std::string_view name) const;
    std::vector<GameObject*> findAllByTag(std::string_view tag) const;
    // "MoveAll/hull/hull2" from the root.
    GameObject* findByPath(std::string_view path) const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::vector<GameObject*> roots() const;

    SequenceRunner& sequences() { return sequences_; }
    PhysicsWorld& physics() { return *physics_; }

    // Camera::main's memo of the camera it found, kept until a camera comes, goes or changes.
    bool mainCameraKnown() const { return mainCameraKnown_; }
    Camera* knownMainCamera() const { return mainCamera_; }
    void rememberMainCamera(Camera* camera) const {
        mainCamera_ = camera;
        mainCameraKnown_ = true;
    }
    void forgetMainCamera() { mainCameraKnown_ = false; }

    // The frame's script passes; see Script for the order of hooks.
    void runStarts();
    void runFixedUpdates();
    void runUpdates();
    void tickComponents(float dt);

    // Grows whenever the hierarchy or a scale changes (re-parenting, an object leaving its
    // parent as it is destroyed, a new local scale): what depends only on the shape of the
    // tree, such as which body owns a collider, stays valid while this number stays.
    uint64_t structureVersion() const { return structureVersion_; }
    void noteStructureChanged() { ++structureVersion_; }

    // Called by GameObject and Component as their state changes.
    void onComponentAttached(Component& component);
    void onActiveChanged(GameObject& object, bool active);
    void onComponentLiveChanged(Component& component, bool live);

private:
    void destroyNow(GameObject& object);
    void eraseDestroyed();

    Application* app_;
    std::string name_;
    std::shared_ptr<const SceneBlueprint> blueprint_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Script*> scripts_;
    // Scripts whose start has not run yet, in the order of scripts_, so that the start pass
    // (twice a step) does not walk every script of the scene.
    std::vector<Script*> unstarted_;
    // Set when a script may have become ready to start (added, woken, or something came
    // live); the start pass has nothing to look at otherwise.
    bool startsPending_ = false;
    // Both faces of each ticking component, so the frame pass needs no cast to ask whether
    // it is live.
    struct TickingEntry {
        Component* component;
        Ticking* ticking;
    };
    std::vector<TickingEntry> ticking_;
    // What a pass calls (for scripts: started, live, with a hook of their own; for ticking
    // components: live), as indices into its list in list order, so a pass walks only those.
    // Any change to who may be called moves the epoch; a pass built for another epoch is
    // built again before it runs.
    struct KeptPass {
        std::vector<std::size_t> order;
        uint64_t builtFor = 0;
    };
    KeptPass fixedPass_;
    KeptPass updatePass_;
    KeptPass tickPass_;
    uint64_t hookEpoch_ = 1;
    uint64_t tickEpoch_ = 1;
    template <bool Script::*None, void (Script::*Hook)()>
    void runHook(KeptPass& pass);
    mutable Camera* mainCamera_ = nullptr;
    mutable bool mainCameraKnown_ = false;
    struct PendingDestroy {
        ObjectRef object;
        double due;
    };
    std::vector<PendingDestroy> pendingDestroys_;
    bool anyDestroyed_ = false;
    uint64_t structureVersion_ = 0;
    SequenceRunner sequences_;
    std::unique_ptr<PhysicsWorld> physics_;
};

}  // namespace engine
