// The level designer's loop in a real window: the overlay of what the physics sees, drawn
// over a small dock without changing the game, and a save that fails the checks shown in a
// panel over the last good scene until it is mended.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "app/folder_watcher.h"
#include "app/game_setup.h"
#include "app/level_reloader.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/physics/collider.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "frontend/shell/desktop_front_end.h"
#include "frontend/ui/designer_overlay.h"
#include "frontend_fixtures.h"
#include "support/app_output.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

constexpr const char* kAssets = R"({
  "materials": { "Planks": { "color": [120, 90, 60] } },
  "meshes": { "Block": { "primitive": "box", "size": [1, 1, 1] } }
})";

// Seen from behind and above: a solid pier (left), a trigger gate (right), a tap pad on the
// controller's layer 5 (ahead), and a stone dropped from high up.
constexpr const char* kDock = R"({ "objects": [
  { "name": "Eye", "position": [0, 5, -14], "rotation": [14, 0, 0], "components": [ { "type": "Camera" } ] },
  { "name": "Ship", "scripts": [ { "class": "UserControl", "fields": { "Maskedlayers": [5] } } ] },
  { "name": "Pier", "position": [-4, 0, 2], "components": [ { "type": "BoxCollider", "size": [3, 1, 3] } ] },
  { "name": "Gate", "position": [4, 1, 2], "components": [ { "type": "BoxCollider", "isTrigger": true, "size": [3, 3, 1] } ] },
  { "name": "Pad", "tag": "FORWARD", "layer": 5, "position": [0, 0, 8], "components": [ { "type": "BoxCollider", "size": [3, 0.4, 3] } ] },
  { "name": "Stone", "position": [0, 9, 3], "components": [
    { "type": "RigidBody", "mass": 1 }, { "type": "SphereCollider", "radius": 0.5 } ] }
] }
)";

struct Rgb {
    int r, g, b;
};

Rgb pixel(const frontend::Pixels& p, int x, int y) {
    const std::size_t i = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4;
    return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

// Pixels of the frame that pass a colour test, above `below` (a share of the height from the
// top).
int count(const frontend::Pixels& p, const std::function<bool(Rgb)>& test, float below = 1.0f) {
    int n = 0;
    for (int y = 0; y < int(float(p.height) * below); ++y)
        for (int x = 0; x < p.width; ++x) n += test(pixel(p, x, y));
    return n;
}

bool solidLine(Rgb c) { return c.r > 200 && c.g > 110 && c.g < 180 && c.b < 90; }
bool triggerLine(Rgb c) { return c.r < 120 && c.g > 180 && c.b > 200; }
bool tapLine(Rgb c) { return c.r > 220 && c.g > 210 && c.b < 110; }
bool velocityArrow(Rgb c) { return c.g > 200 && c.r > 80 && c.r < 160 && c.b < 160; }
bool problemBand(Rgb c) { return c.r > 50 && c.r < 110 && c.g < 30 && c.b < 30; }

void write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

class DesignerLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        frontend_testing::ensureDisplay();
        dir_ = fs::temp_directory_path() / ("valdora-designer-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "templates");
        write(dir_ / "assets.json", kAssets);
        write(dir_ / "Dock.json", kDock);
        game_ = std::make_unique<valdora::GameSetup>(dir_.string());
        app_ = std::make_unique<engine::Application>(testing_support::writingTo(&trace_, &log_), game_->registry(),
                                                     &game_->library());
        app_->loadSceneNow("Dock");
    }
    void TearDown() override {
        window_.reset();
        app_.reset();
        fs::remove_all(dir_);
    }

    void open(bool overlay) {
        frontend::FrontEndOptions options;
        options.width = 640;
        options.height = 360;
        engine::LevelLibrary& library = game_->library();
        options.looks = [&library](engine::AssetKind kind, const std::string& name) {
            return library.asset(kind, name);
        };
        options.offscreenOk = true;
        options.designerOverlay = overlay;
        try {
            window_ = std::make_unique<frontend::DesktopFrontEnd>(*app_, options);
        } catch (const frontend::FrontEndError& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
    }
    const frontend::Pixels& play(uint64_t frames, std::function<void()> between = {}) {
        frontend::RunLimits limits;
        limits.frames = frames;
        limits.fixedDelta = 1.0 / 60.0;
        limits.captureLast = true;
        limits.betweenFrames = std::move(between);
        window_->run(limits);
        return window_->lastFrame();
    }

    fs::path dir_;
    std::ostringstream trace_, log_;
    std::unique_ptr<valdora::GameSetup> game_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<frontend::DesktopFrontEnd> window_;
};

// That it changes nothing the game does is held by the play command's test of a whole sinking
// played with it.
TEST_F(DesignerLoopTest, TheOverlayDrawsEachKindOfColliderAndTheVelocities) {
    open(false);
    if (!window_) return;
    const frontend::Pixels plain = play(40);

    // The same forty frames again from the start, seen with the overlay.
    window_.reset();
    app_->loadSceneNow("Dock");
    open(true);
    // The pointer off in the sky's corner, so that nothing is drawn as under it; each frame,
    // as the display may tell of its own pointer when the window opens.
    const frontend::Pixels shown = play(40, [] {
        SDL_Event move{};
        move.type = SDL_MOUSEMOTION;
        move.motion.x = 4;
        move.motion.y = 4;
        SDL_PushEvent(&move);
    });

    struct Kind {
        const char* what;
        bool (*test)(Rgb);
    };
    for (const Kind& k : {Kind{"solid", solidLine}, Kind{"trigger", triggerLine}, Kind{"tap layer", tapLine},
                          Kind{"velocity", velocityArrow}}) {
        SCOPED_TRACE(k.what);
        // Above the panel at the foot, whose legend shows every colour.
        EXPECT_GT(count(shown, k.test, 0.7f), count(plain, k.test, 0.7f) + 40);
    }
}

TEST_F(DesignerLoopTest, ABrokenSaveKeepsTheSceneAndShowsItsProblemUntilMended) {
    open(false);
    if (!window_) return;
    valdora::FolderWatcher watcher(dir_);
    valdora::LevelReloader::Display display{[this](const std::string& p) { window_->showProblem(p); },
                                            [this] { window_->forgetLooks(); }};
    valdora::LevelReloader reloader(*app_, game_->library(), watcher, false, nullptr, display);
    auto poll = [&reloader] { reloader.poll(); };
    const frontend::Pixels before = play(5, poll);
    const engine::Scene* good = app_->scene();
    const int bandBefore = count(before, problemBand);

    std::string broken = kDock;
    broken.replace(broken.find("\"size\": [3, 1, 3]"), 17, "\"size\": [3, 1]");
    write(dir_ / "Dock.json", broken);
    const frontend::Pixels refused = play(5, poll);
    ASSERT_NE(reloader.problem(), "");
    EXPECT_EQ(app_->scene(), good) << "the last good scene plays on";
    engine::LevelLibrary checker(dir_.string(), game_->registry());
    try {
        checker.check((dir_ / "Dock.json").string());
        ADD_FAILURE() << "the broken file passed the check";
    } catch (const engine::LevelDataError& e) {
        EXPECT_EQ(reloader.problem(), e.what()) << "worded as valdora check words it";
    }
    // A dark red band across the top of the picture holds it.
    EXPECT_GT(count(refused, problemBand), bandBefore + 640 * 20);

    std::string mended = kDock;
    mended.replace(mended.find("\"name\": \"Pier\", \"position\": [-4, 0, 2]"), 38,
                   "\"name\": \"Pier\", \"position\": [-5, 0, 2]");
    write(dir_ / "Dock.json", mended);
    const frontend::Pixels after = play(5, poll);
    EXPECT_EQ(reloader.problem(), "");
    EXPECT_NEAR(app_->scene()->findByName("Pier")->position().x, -5.0f, 1e-4f);
    EXPECT_LT(count(after, problemBand), bandBefore + 640 * 2) << "the panel goes once the file is mended";
}

// What the pointer's ray meets, for the list under the pointer: the distance to where it
// enters each kind of collider, turned and scaled as the physics places it.
TEST(DesignerOverlayRays, MeetColliderShapesWhereThePhysicsPlacesThem) {
    frontend_testing::SceneApp world;
    engine::GameObject& holder = world.object("Holder");
    holder.setLocalScale({2.0f, 2.0f, 2.0f});
    engine::GameObject& o = world.object("Shape", &holder);
    o.setPosition({0.0f, 0.0f, 10.0f});
    o.setRotation(engine::eulerDegrees({0.0f, 90.0f, 0.0f}));
    auto& box = o.addComponent<engine::BoxCollider>();
    box.setBox({0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 4.0f});  // 8 long in its own z, turned onto x
    auto& sphere = o.addComponent<engine::SphereCollider>();
    sphere.setSphere({0.0f, 0.0f, 0.0f}, 1.0f);  // radius 2 once scaled
    auto& capsule = o.addComponent<engine::CapsuleCollider>();
    capsule.setCapsule({0.0f, 0.0f, 0.0f}, 0.5f, 3.0f, 1);  // upright, 1 across, 6 tall scaled
    world.wake(holder);

    struct Ray {
        const char* what;
        const engine::Collider* collider;
        Vec3 origin, direction;
        float distance;  // < 0: misses
    };
    const Ray rays[] = {
        {"box along the world x it was turned onto", &box, {-20, 0, 10}, {1, 0, 0}, 16.0f},
        {"box across its short side", &box, {0, 0, 0}, {0, 0, 1}, 9.0f},
        {"box beside it", &box, {0, 0, 0}, {0, 1.5f, 10}, -1.0f},
        {"sphere head on", &sphere, {0, 0, 0}, {0, 0, 1}, 8.0f},
        {"sphere missed", &sphere, {3, 0, 0}, {0, 0, 1}, -1.0f},
        {"capsule from above", &capsule, {0, 20, 10}, {0, -1, 0}, 17.0f},
        {"from inside", &sphere, {0, 0, 10}, {1, 0, 0}, 0.0f},
    };
    for (const Ray& r : rays) {
        SCOPED_TRACE(r.what);
        const std::optional<float> t =
            frontend::DesignerOverlay::rayHit(*r.collider, r.origin, glm::normalize(r.direction));
        if (r.distance < 0.0f) {
            EXPECT_FALSE(t.has_value()) << *t;
        } else {
            ASSERT_TRUE(t.has_value());
            EXPECT_NEAR(*t, r.distance, 1e-3f);
        }
    }
}

}  // namespace
