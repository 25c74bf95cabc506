#include "engine/world/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "engine/base/utf8.h"
#include "engine/base/web_address.h"
#include "engine/physics/physics_world.h"
#include "engine/store/prefs_store.h"
#include "engine/world/component_registry.h"
#include "engine/world/instantiate.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"

extern char** environ;

namespace engine {

namespace {
constexpr double kMaxFrameDelta = 0.1;
constexpr double kStepEpsilon = 1e-9;
// Whatever the time scale, a frame never runs more steps than this; with the frame's own
// clamp it keeps a stalled machine from falling ever further behind.
constexpr int kStepsPerFrameCeiling = 1000;
}  // namespace

Application::Application(AppConfig config, const ComponentRegistry& registry, SceneSource* scenes)
    : config_(std::move(config)), registry_(&registry), scenes_(scenes), audio_(trace_) {
    trace_.setSink(config_.trace);
    time_.fixedDelta = config_.fixedStep;
    random_.reseed(config_.seed);
    auto warnFn = [this](const std::string& m) { warn(m); };
    try {
        prefsStore_ = PrefsStore::open(config_.prefsPath, warnFn);
    } catch (const std::exception& e) {
        // The player can still play; only this run's records are lost, and they are told so.
        warn(std::string(e.what()) + "; records of this run will not be kept");
        prefsStore_ = PrefsStore::open(":memory:", warnFn);
    }
    prefs_ = std::make_unique<Prefs>(*prefsStore_, trace_);
}

Application::~Application() {
    // Scripts may still hold sequences and references; they go before the services.
    scene_.reset();
    if (prefsStore_) prefsStore_->commit();
}

void Application::replaceScene(std::unique_ptr<Scene> next) {
    scene_.reset();
    scene_ = std::move(next);
    accumulator_ = 0.0;
}

Scene& Application::emptyScene(const std::string& name) {
    replaceScene(std::make_unique<Scene>(*this, name));
    trace_.event("scene").str("name", name);
    return *scene_;
}

void Application::loadSceneNow(const std::string& name) {
    if (!scenes_) throw std::logic_error("no scene source to load \"" + name + "\" from");
    auto layout = scenes_->sceneBlueprint(name);  // may throw: the old scene then stays
    replaceScene(std::make_unique<Scene>(*this, name, layout));
    trace_.event("scene").str("name", name);
    instantiateScene(*scene_, *layout);
}

void Application::requestSceneLoad(std::string_view name) {
    trace_.event("load").str("name", name);
    pendingLoad_ = std::string(name);
    hasPendingLoad_ = true;
}

void Application::applyPendingLoad() {
    if (!hasPendingLoad_) return;
    hasPendingLoad_ = false;
    const std::string name = std::move(pendingLoad_);
    pendingLoad_.clear();
    try {
        loadSceneNow(name);
    } catch (const std::exception& e) {
        // A scene that cannot be built must not take the game down with it.
        warn("cannot load scene \"" + name + "\": " + e.what());
    }
}

void Application::setTimeScale(float value) {
    if (value == time_.timeScale) return;
    time_.timeScale = value;
    trace_.event("timescale").num("value", value);
}

void Application::frame(double realDt) {
    // 1. Game time.
    const double dt = std::min(std::max(realDt, 0.0), kMaxFrameDelta) * time_.timeScale;
    ++time_.frame;
    time_.now += dt;
    time_.frameDelta = static_cast<float>(dt);
    trace_.setClock(time_.frame, time_.now);

    Scene* scene = scene_.get();
    // 2. Input.
    input_.latch();
    if (inputLatched) inputLatched(realDt, input_);
    for (const UiEvent& e : input_.uiEvents()) deliverUiEvent(e);

    if (scene) {
        // 3. Physics steps.
        accumulator_ += dt;
        const int maxSteps = stepCap();
        int steps = 0;
        while (accumulator_ + kStepEpsilon >= time_.fixedDelta && steps < maxSteps) {
            accumulator_ -= time_.fixedDelta;
            ++steps;
            time_.inFixedStep = true;
            scene->runStarts();
            scene->runFixedUpdates();
            scene->physics().step(time_.fixedDelta);
            time_.inFixedStep = false;
        }
        if (steps == maxSteps) accumulator_ = std::min(accumulator_, double(time_.fixedDelta));
        // 4. Update.
        scene->runStarts();
        scene->runUpdates();
        scene->tickComponents(time_.frameDelta);
        // 5. Sequences.
        scene->sequences().resumeDue(time_.frame, time_.now);
        // 6. Destroys.
        scene->flushDestroys(time_.now);
    }
    // 7. Scene load and prefs.
    applyPendingLoad();
    prefsStore_->commit();
    if (!children_.empty()) reapChildren();
    // 8. Drawing.
    if (afterFrame) afterFrame();
}

int Application::stepCap() const {
    // The frame clamp grants up to kMaxFrameDelta * timeScale game seconds; the cap grows
    // with the scale so that a slow frame at double speed drops none of them.
    const double scale = time_.timeScale > 1.0f ? double(time_.timeScale) : 1.0;  // NaN too
    const double cap = std::ceil(double(config_.maxStepsPerFrame) * scale);
    return static_cast<int>(std::min(cap, double(kStepsPerFrameCeiling)));
}

void Application::quit() {
    if (!quit_) trace_.event("quit");
    quit_ = true;
}

void Application::openUrl(std::string_view address) {
    if (!isWebAddress(address)) {
        warn("refusing to open \"" + validUtf8(address) + "\": only well-formed http and https addresses open");
        return;
    }
    trace_.event("url").str("address", address);
    if (!config_.openUrls) return;
    // An argument vector, never a shell, so nothing in the address is interpreted.
    std::string addr(address);
    char prog[] = "xdg-open";
    char* argv[] = {prog, addr.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        warn("could not start xdg-open to show " + addr);
        return;
    }
    // The opener usually hands over to a browser and ends at once; it is reaped between
    // frames so no finished child lingers until the game exits.
    children_.push_back(pid);
    reapChildren();
}

void Application::reapChildren() {
    std::erase_if(children_, [](pid_t pid) {
        int status = 0;
        return waitpid(pid, &status, WNOHANG) != 0;
    });
}

void Application::keepScreenOn() {
    if (!screenKeptOn_) trace_.event("sleep");
    screenKeptOn_ = true;
}

void Application::log(std::string_view line) {
    trace_.event("log").str("line", line);
    if (config_.log) *config_.log << line << '\n';
}

void Application::warn(std::string_view message) {
    std::ostream& out = config_.log ? *config_.log : std::cerr;
    out << "valdora: " << message << '\n';
}

}  // namespace engine
