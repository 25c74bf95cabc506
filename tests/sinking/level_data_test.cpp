// The sinking scripts and their effect components as the level data sets them up, and the
// timeline reaches them: by type name and through the handler it calls.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/animation.h"
#include "engine/world/component_registry.h"
#include "engine/world/game_object.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/ui.h"
#include "sinking/EnableTimer.h"
#include "sinking/SmokeStack.h"
#include "sinking_support.h"

namespace valdora {
namespace {

const char* kStern = R"({
  "objects": [
    { "name": "MoveAll", "children": [
      { "name": "hull",
        "components": [ { "type": "Animation", "enabled": false, "times": [0, 2],
                          "positions": [[0, 0, 0], [0, -4, 0]], "rotations": [[0, 0, 0], [0, 0, 10]] } ],
        "scripts": [ { "class": "SinkSpeed2", "enabled": false, "fields": { "MoveALL": true } } ] },
      { "name": "SmokeStack0",
        "children": [ { "name": "Smoke", "components": [
          { "type": "ParticleEmitter", "rate": 5, "lifetime": 2, "emitting": true, "maxParticles": 50 } ] } ],
        "scripts": [ { "class": "SmokeStack", "enabled": false,
                       "fields": { "emit": "MoveAll/SmokeStack0/Smoke", "sparks": "Sparks" } } ] }
    ] },
    { "name": "Sparks", "active": false },
    { "name": "LightSparkblueport",
      "scripts": [ { "class": "EnableTimer", "fields": { "enablesomething1": "Sparks", "timerEN1": 0.25 } } ] },
    { "name": "Raft", "scripts": [ { "class": "PlaySoundAwake", "fields": { "playsoundclip": ["Splash1"] } } ] }
  ]
})";

namespace fs = std::filesystem;

// A level folder of its own holding only the asset catalogue; removed with the fixture.
struct LevelFolder {
    LevelFolder() : dir(fs::temp_directory_path() / ("valdora-sinking-" + std::to_string(::getpid()))) {
        fs::create_directories(dir);
        std::ofstream(dir / "assets.json") << R"({ "clips": { "Splash1": {} } })";
    }
    ~LevelFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path dir;
};

// Serves one scene given as text, checked against the folder's assets.
class TextScenes : public engine::SceneSource {
public:
    TextScenes(const LevelFolder& folder, const engine::ComponentRegistry& registry, std::string text)
        : library_(folder.dir.string(), registry), text_(std::move(text)) {
        library_.requireNonEmpty("PlaySoundAwake", "playsoundclip");
    }
    std::shared_ptr<const engine::SceneBlueprint> sceneBlueprint(const std::string& name) override {
        return library_.sceneFromText(name, name + ".json", text_);
    }

private:
    engine::LevelLibrary library_;
    std::string text_;
};

engine::ComponentRegistry gameRegistry() {
    engine::ComponentRegistry r;
    registerGameComponents(r);
    return r;
}

TEST(SinkingLevelDataTest, TheTimelineDrivesWhatTheLevelDataSetUp) {
    const engine::ComponentRegistry registry = gameRegistry();
    const LevelFolder folder;
    TextScenes scenes(folder, registry, kStern);
    std::ostringstream trace;
    engine::Application app(engine::AppConfig{.trace = &trace}, registry, &scenes);
    app.loadSceneNow("Stern");
    engine::Scene& scene = *app.scene();
    engine::GameObject* hull = scene.findByPath("MoveAll/hull");
    engine::GameObject* funnel = scene.findByPath("MoveAll/SmokeStack0");
    engine::GameObject* smoke = scene.findByPath("MoveAll/SmokeStack0/Smoke");
    engine::GameObject* sparks = scene.findByPath("Sparks");
    ASSERT_TRUE(hull && funnel && smoke && sparks);
    ASSERT_NE(smoke->getComponent<engine::ParticleEmitter>(), nullptr);
    EXPECT_EQ(smoke->getComponent<engine::ParticleEmitter>()->maxParticles, 50);
    app.frame(1.0 / 60.0);
    EXPECT_NE(trace.str().find("\"ev\":\"sound\",\"clip\":\"Splash1\""), std::string::npos);

    // As the timeline's steps do: enable by type name, start the timer through its handler.
    hull->componentByType("Animation")->setEnabled(true);
    hull->componentByType("SinkSpeed2")->setEnabled(true);
    funnel->componentByType("SmokeStack")->setEnabled(true);
    engine::GameObject* port = scene.findByPath("LightSparkblueport");
    ASSERT_TRUE((engine::HandlerBinding{engine::ObjectRef(port), "EnableTimer", "Manuallights"}.invoke()));
    for (int i = 0; i < 60 * 3; ++i) app.frame(1.0 / 60.0);

    EXPECT_NEAR(hull->localPosition().y, -4.0f, 1e-4f);  // the animation holds its last key
    EXPECT_EQ(smoke->parent(), nullptr);                 // the break cut the smoke loose
    EXPECT_TRUE(sparks->activeSelf());

    // A raft whose sound list is empty is refused before the scene starts.
    TextScenes silent(folder, registry, R"({ "objects": [ { "name": "Raft",
        "scripts": [ { "class": "PlaySoundAwake", "fields": { "playsoundclip": [] } } ] } ] })");
    EXPECT_THROW(silent.sceneBlueprint("Silent"), engine::LevelDataError);
}

}  // namespace
}  // namespace valdora
