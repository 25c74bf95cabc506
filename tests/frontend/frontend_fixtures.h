#pragma once
// Small scenes for the front end's tests: a real Application with an empty scene, UI
// placement in code, and a script that records what reaches the game.
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "engine/world/application.h"
#include "engine/world/component_registry.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/script.h"
#include "engine/world/ui.h"
#include "frontend/base/look_data.h"
#include "support/app_output.h"

namespace frontend_testing {

// Counts button presses and end-of-edit calls, and keeps every frame's pointer press.
class Recorder : public engine::Script {
public:
    const char* typeName() const override { return "Recorder"; }
    void describe(engine::Fields& f) override {
        f.handler("Pressed", [this] { ++presses; });
        f.handler("Edited", [this] { ++edits; });
    }
    void update() override {
        if (input().pointerWentDown()) downs.push_back(input().pointerPosition());
        if (input().escapeWentDown()) ++escapes;
    }
    int presses = 0;
    int edits = 0;
    int escapes = 0;
    std::vector<engine::Vec2> downs;
};

// RectTransform's placement is level data; this writes it the way the loader does.
inline void place(engine::RectTransform& rect, engine::Vec2 position, engine::Vec2 size) {
    struct Writer : engine::FieldsIgnoringValues {
        engine::Vec2 position;
        void field(std::string_view name, engine::Vec2& value) override {
            if (name == "position") value = position;
        }
    } writer;
    writer.position = position;
    rect.describe(writer);
    rect.setSize(size);
}

// An Application with an empty scene and a log the test can read.
class SceneApp {
public:
    SceneApp() : app_(testing_support::writingTo(&trace_, &log_), registry_) { app_.emptyScene("Screen"); }

    engine::Application& app() { return app_; }
    engine::Scene& scene() { return *app_.scene(); }
    engine::GameObject& object(const std::string& name, engine::GameObject* parent = nullptr) {
        return scene().createObject(name, parent);
    }
    void wake(engine::GameObject& o) { scene().wake(o); }

    Recorder& recorder() {
        if (!recorder_) {
            engine::GameObject& o = object("Recorder");
            recorder_ = &o.addComponent<Recorder>();
            wake(o);
        }
        return *recorder_;
    }
    // A button at `position` that calls the recorder's "Pressed".
    engine::Button& button(const std::string& name, engine::Vec2 position, engine::Vec2 size) {
        Recorder& r = recorder();
        engine::GameObject& o = object(name);
        place(o.addComponent<engine::RectTransform>(), position, size);
        auto& b = o.addComponent<engine::Button>();
        b.label = name;
        b.onClick = engine::HandlerBinding{engine::ObjectRef(&r.object()), "Recorder", "Pressed"};
        wake(o);
        return b;
    }

    // Lines of the log that contain `needle`.
    int logLines(const std::string& needle) const {
        std::istringstream in(log_.str());
        int n = 0;
        for (std::string line; std::getline(in, line);) n += line.find(needle) != std::string::npos ? 1 : 0;
        return n;
    }
    std::string log() const { return log_.str(); }

private:
    std::ostringstream trace_;
    std::ostringstream log_;
    engine::ComponentRegistry registry_;
    engine::Application app_;
    Recorder* recorder_ = nullptr;
};

// Look data of a small catalogue, as scenes/assets.json would give it.
inline frontend::LookData looksFrom(const nlohmann::json& catalogue) {
    return [catalogue](engine::AssetKind kind, const std::string& name) -> const nlohmann::json* {
        const char* section = kind == engine::AssetKind::Material ? "materials"
                              : kind == engine::AssetKind::Mesh   ? "meshes"
                                                                  : "clips";
        auto s = catalogue.find(section);
        if (s == catalogue.end()) return nullptr;
        auto it = s->find(name);
        return it == s->end() ? nullptr : &*it;
    };
}

// The shipped look data, scenes/assets.json, read as the game reads it (comments allowed).
nlohmann::json shippedAssets();

// Makes sure windows have somewhere to go: the display in DISPLAY, or a private Xvfb for
// this test process (stopped when the process ends). Without either, SDL may still draw off
// screen; tests skip when no window opens at all.
void ensureDisplay();

}  // namespace frontend_testing
