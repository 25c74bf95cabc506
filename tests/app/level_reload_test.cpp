// The designer's loop headless: saves to a copy of the level data reach the playing scene
// through the folder watcher, a save that fails the checks leaves the scene as it was and
// tells the problem as `valdora check` does, and a reload keeps the view (and the liner's
// place when asked).
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "app/folder_watcher.h"
#include "app/game_setup.h"
#include "app/level_reloader.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

namespace fs = std::filesystem;
using Outcome = LevelReloader::Outcome;

constexpr const char* kDock = R"({ "objects": [
  { "name": "Pier", "components": [ { "type": "BoxCollider", "size": [4, 1, 20] } ] }
] }
)";
constexpr const char* kDockWithBuoy = R"({ "objects": [
  { "name": "Pier", "components": [ { "type": "BoxCollider", "size": [4, 1, 20] } ] },
  { "name": "Buoy", "position": [6, 0, 2] }
] }
)";
// A comma short after the pier.
constexpr const char* kDockBroken = R"({ "objects": [
  { "name": "Pier" }
  { "name": "Buoy" }
] }
)";

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

std::string read(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LevelReloadTest : public testing::TestWithParam<FolderWatcher::Mode> {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("valdora-reload-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
    }
    void TearDown() override { fs::remove_all(dir_); }

    struct Game {
        engine::LevelLibrary library;
        engine::Application app;
        FolderWatcher watcher;
        std::ostringstream log;
        LevelReloader reloader;
        Game(const fs::path& dir, FolderWatcher::Mode mode, bool keepPose)
            : library(dir.string(), testing_support::gameRegistry()),
              app(engine::AppConfig{}, testing_support::gameRegistry(), &library),
              watcher(dir, mode, std::chrono::milliseconds(0)),
              reloader(app, library, watcher, keepPose, &log) {
            declareLevelRules(library);
        }
        // Frames with a look between each, as the window takes them, until something happens.
        Outcome playUntilNews() {
            for (int i = 0; i < 200; ++i) {
                app.frame(1.0 / 60.0);
                if (const Outcome o = reloader.poll(); o != Outcome::Nothing) return o;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return Outcome::Nothing;
        }
    };

    // The poll tells a save by its size or time, so each save here differs in size from the
    // one before: two saves within one tick of the file clock would otherwise look alike.
    fs::path dir_;
};

TEST_P(LevelReloadTest, AMendedFileReloadsAndABrokenOneKeepsTheLastGoodScene) {
    write(dir_ / "Dock.json", kDock);
    write(dir_ / "Other.json", kDock);
    Game game(dir_, GetParam(), false);
    game.app.loadSceneNow("Dock");
    EXPECT_EQ(game.playUntilNews(), Outcome::Nothing);

    // Another scene's file is not this scene's business.
    write(dir_ / "Other.json", kDockWithBuoy);
    EXPECT_EQ(game.playUntilNews(), Outcome::Nothing);

    write(dir_ / "Dock.json", kDockWithBuoy);
    ASSERT_EQ(game.playUntilNews(), Outcome::Reloaded);
    EXPECT_NE(game.app.scene()->findByName("Buoy"), nullptr);
    EXPECT_EQ(game.reloader.problem(), "");

    const engine::Scene* good = game.app.scene();
    write(dir_ / "Dock.json", kDockBroken);
    ASSERT_EQ(game.playUntilNews(), Outcome::Refused);
    EXPECT_EQ(game.app.scene(), good) << "the last good scene plays on";
    EXPECT_NE(game.app.scene()->findByName("Buoy"), nullptr);
    // Worded exactly as `valdora check` words it.
    engine::LevelLibrary checker(dir_.string(), testing_support::gameRegistry());
    try {
        checker.check((dir_ / "Dock.json").string());
        ADD_FAILURE() << "the broken file passed the check";
    } catch (const engine::LevelDataError& e) {
        EXPECT_EQ(game.reloader.problem(), e.what());
        EXPECT_EQ(e.pos().line, 3) << e.what();
    }
    EXPECT_NE(game.log.str().find(game.reloader.problem()), std::string::npos);
    // The game goes on, and other scenes still load from what was last good.
    for (int i = 0; i < 30; ++i) game.app.frame(1.0 / 60.0);
    game.app.loadSceneNow("Other");
    game.app.loadSceneNow("Dock");

    // Mended the way most editors save: a new file written beside it and renamed over it.
    write(dir_ / "Dock.json.new", kDock);
    fs::rename(dir_ / "Dock.json.new", dir_ / "Dock.json");
    ASSERT_EQ(game.playUntilNews(), Outcome::Reloaded);
    EXPECT_EQ(game.reloader.problem(), "");
    EXPECT_EQ(game.app.scene()->findByName("Buoy"), nullptr);
}

TEST_P(LevelReloadTest, ASharedTemplateOrTheAssetsAreFilesTheSceneUses) {
    write(dir_ / "Dock.json", R"({ "objects": [ { "template": "Crane", "name": "Crane" } ] })");
    write(dir_ / "templates" / "cranes.json", R"({ "templates": [ { "name": "Crane" } ] })");
    Game game(dir_, GetParam(), false);
    game.app.loadSceneNow("Dock");

    write(dir_ / "templates" / "cranes.json",
          R"({ "templates": [ { "name": "Crane", "children": [ { "name": "Hook" } ] } ] })");
    ASSERT_EQ(game.playUntilNews(), Outcome::Reloaded);
    EXPECT_NE(game.app.scene()->findByPath("Crane/Hook"), nullptr);
    EXPECT_FALSE(game.reloader.assetsChanged());

    write(dir_ / "assets.json", R"({ "materials": { "Rust": {} } })");
    ASSERT_EQ(game.playUntilNews(), Outcome::Reloaded);
    EXPECT_TRUE(game.reloader.assetsChanged());

    write(dir_ / "assets.json", R"({ "materials": { "Rust": 3 } })");
    ASSERT_EQ(game.playUntilNews(), Outcome::Refused);
    EXPECT_NE(game.reloader.problem().find("assets.json:1:"), std::string::npos) << game.reloader.problem();
}

INSTANTIATE_TEST_SUITE_P(Watchers, LevelReloadTest,
                         testing::Values(FolderWatcher::Mode::Notify, FolderWatcher::Mode::Poll), [](const auto& info) {
                             return info.param == FolderWatcher::Mode::Notify ? "Notified" : "Polled";
                         });

// The first ice level, reloaded after the player moved on and changed the view: the view
// stays, and the liner stays where it got to only when asked.
class IceReloadTest : public testing::TestWithParam<bool> {};

TEST_P(IceReloadTest, TheViewStaysAndTheLinerWhenAsked) {
    const bool keepPose = GetParam();
    const fs::path dir = fs::temp_directory_path() / ("valdora-ice-reload-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::copy(VALDORA_SOURCE_DIR "/scenes", dir, fs::copy_options::recursive);
    {
        engine::LevelLibrary library(dir.string(), testing_support::gameRegistry());
        declareLevelRules(library);
        engine::Application app(engine::AppConfig{}, testing_support::gameRegistry(), &library);
        FolderWatcher watcher(dir, FolderWatcher::Mode::Notify);
        LevelReloader reloader(app, library, watcher, keepPose);
        app.loadSceneNow("ICEBERG");
        for (int i = 0; i < 5; ++i) app.frame(1.0 / 60.0);

        engine::GameObject* liner = app.scene()->findByPath("Valdora");
        ASSERT_NE(liner, nullptr);
        const engine::Vec3 start = liner->position();
        liner->setPosition(start + engine::Vec3(0.0f, 0.0f, 120.0f));
        for (int i = 0; i < 3; ++i) app.frame(1.0 / 60.0);
        const engine::Vec3 reached = liner->position();
        engine::HandlerBinding sideView{engine::ObjectRef(app.scene()->findByName("OCEAN")), "EnableDissable",
                                        "SideView"};
        ASSERT_TRUE(sideView.invoke());
        app.frame(1.0 / 60.0);
        const std::string seenThrough = engine::Camera::main(*app.scene())->object().path();
        ASSERT_NE(seenThrough.find("Cam2"), std::string::npos) << seenThrough;

        write(dir / "ICEBERG.json", read(dir / "ICEBERG.json") + "\n");
        Outcome o = Outcome::Nothing;
        for (int i = 0; i < 200 && o == Outcome::Nothing; ++i) {
            app.frame(1.0 / 60.0);
            o = reloader.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_EQ(o, Outcome::Reloaded);
        const engine::Vec3 after = app.scene()->findByPath("Valdora")->position();
        if (keepPose)
            EXPECT_NEAR(glm::length(after - reached), 0.0f, 0.5f);
        else
            EXPECT_NEAR(glm::length(after - start), 0.0f, 0.5f);
        app.frame(1.0 / 60.0);  // the new scene's scripts start and pick their first view
        reloader.poll();        // and the reload shows the one that was showing
        app.frame(1.0 / 60.0);
        EXPECT_EQ(engine::Camera::main(*app.scene())->object().path(), seenThrough);
    }
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Pose, IceReloadTest, testing::Bool(),
                         [](const auto& info) { return info.param ? "KeepingThePose" : "FromTheStart"; });

}  // namespace
}  // namespace valdora
