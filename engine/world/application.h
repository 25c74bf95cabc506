#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/base/game_time.h"
#include "engine/base/handle_table.h"
#include "engine/base/random.h"
#include "engine/world/audio.h"
#include "engine/world/input.h"
#include "engine/world/prefs.h"
#include "engine/world/trace.h"

namespace engine {

class ComponentRegistry;
class PrefsStore;
class Scene;
struct SceneBlueprint;

// Where scenes come from by name; the level library implements it over scenes/.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    // Throws LevelDataError when the scene's data is unsound.
    virtual std::shared_ptr<const SceneBlueprint> sceneBlueprint(const std::string& name) = 0;
};

struct AppConfig {
    std::string prefsPath = ":memory:";
    float fixedStep = 0.02f;  // game seconds per physics step
    // Physics steps a frame may run at time scale 1; a higher scale grants proportionally
    // more, so every game second a frame grants is simulated.
    int maxStepsPerFrame = 8;
    uint64_t seed = 1;
    Vec2 screenSize{1280.0f, 720.0f};
    bool openUrls = false;          // hand web addresses to the desktop; off headless
    std::ostream* trace = nullptr;  // one JSON line per observable effect
    std::ostream* log = nullptr;    // engine warnings and the game's diagnostic lines
};

// Owns the current scene and the services, and plays frames. What outlives a scene lives
// here: prefs, time scale, the game's class-wide values (state<T>()), the screen setting.
class Application {
public:
    Application(AppConfig config, const ComponentRegistry& registry, SceneSource* scenes = nullptr);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Replaces the current scene at once (start-up, tests). Throws LevelDataError.
    void loadSceneNow(const std::string& name);
    // An empty scene for tests and tools that build objects in code.
    Scene& emptyScene(const std::string& name);
    // Takes effect at the end of the frame; the last request of a frame wins.
    void requestSceneLoad(std::string_view name);

    // One frame of `realDt` seconds of the runner's or the device's clock.
    void frame(double realDt);

    Scene* scene() const { return scene_.get(); }
    const ComponentRegistry& registry() const { return *registry_; }
    const AppConfig& config() const { return config_; }

    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    void setTimeScale(float value);
    Random& random() { return random_; }
    Input& input() { return input_; }
    Prefs& prefs() { return *prefs_; }
    Audio& audio() { return audio_; }
    Trace& trace() { return trace_; }
    HandleTable& handles() { return handles_; }

    void quit();
    bool quitRequested() const { return quit_; }
    // Only http and https addresses, handed over without a shell.
    void openUrl(std::string_view address);
    void keepScreenOn();
    bool screenKeptOn() const { return screenKeptOn_; }
    void log(std::string_view line);
    void warn(std::string_view message);

    // Class-wide values of the game that must outlive scenes but not the Application.
    template <class T>
    T& state() {
        auto it = states_.find(std::type_index(typeid(T)));
        if (it == states_.end()) it = states_.emplace(std::type_index(typeid(T)), std::make_shared<T>()).first;
        return *static_cast<T*>(it->second.get());
    }

    // Sees each frame's real frame time and latched input before the game does (phase 2),
    // so a recorder keeps exactly what the game got.
    std::function<void(double realDt, const Input& input)> inputLatched;
    // Front ends draw after each frame.
    std::function<void()> afterFrame;

private:
    int stepCap() const;
    void applyPendingLoad();
    void replaceScene(std::unique_ptr<Scene> next);
    void reapChildren();

    AppConfig config_;
    const ComponentRegistry* registry_;
    SceneSource* scenes_;
    HandleTable handles_;
    Trace trace_;
    GameTime time_;
    Random random_;
    Input input_;
    Audio audio_;
    std::unique_ptr<PrefsStore> prefsStore_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<Scene> scene_;
    std::string pendingLoad_;
    bool hasPendingLoad_ = false;
    double accumulator_ = 0.0;
    bool quit_ = false;
    bool screenKeptOn_ = false;
    std::vector<int> children_;  // openers started and not yet reaped (process ids)
    std::map<std::type_index, std::shared_ptr<void>> states_;
};

}  // namespace engine
