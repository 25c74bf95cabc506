// The front end in a real window (a private Xvfb when there is no display): the main
// camera's view of the scene, the sea and sky, fades, warning colours for missing looks, the
// interface over the scene, pointer events reaching the game, and sound without a device.
// Each test skips when no window can be opened at all.
#include <gtest/gtest.h>

#include <cstdio>

#include <SDL.h>

#include <array>
#include <memory>
#include <optional>
#include <set>

#include "display_pixels.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/world/camera.h"
#include "engine/world/particle_emitter.h"
#include "engine/world/renderer.h"
#include "frontend/base/screen_box.h"
#include "frontend/shell/desktop_front_end.h"
#include "frontend/shell/frame_stats.h"
#include "frontend_fixtures.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using frontend_testing::SceneApp;

struct Rgb {
    int r, g, b;
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

const nlohmann::json kLooks = nlohmann::json::parse(R"({
    "materials": {
        "Lit red": {"color": [255, 0, 0], "emission": [0.7, 0, 0]},
        "Paint": {"color": [40, 200, 40], "emission": [0, 0.6, 0]}
    },
    "meshes": {
        "Block": {"primitive": "box", "size": [2, 2, 2]},
        "Painted block": {"parts": [{"primitive": "box", "size": [2, 2, 2], "material": "Paint"}]},
        "Ball": {"primitive": "sphere", "radius": 1},
        "Boat": {"primitive": "hull", "rotation": [0, 90, 0], "steps": 4,
                 "sections": [[-2, 0.2, -0.3, 0.4, 1.4], [-1.5, 0.65, -0.45, 0.42, 2.4], [2, 0.05, -0.3, 0.46, 1.2]]},
        "Card": {"primitive": "plane", "size": [3, 3]},
        "Nested": {"parts": [{"primitive": "box", "size": [2, 2, 2]}, {"primitive": "box", "material": "Paint"}]},
        "Sea plane": {"primitive": "plane", "size": [400, 400]}
    },
    "clips": {"Horn": {"file": "no/such/file.wav"}}
})");

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        frontend_testing::ensureDisplay();
        engine::GameObject& eye = world.object("Eye");
        camera = &eye.addComponent<engine::Camera>();
        eye.setPosition({0.0f, 3.0f, -12.0f});
        world.wake(eye);

        try {
            open();
        } catch (const frontend::FrontEndError& e) {
            GTEST_SKIP() << "no window: " << e.what();
        }
    }

    // A window again, with the scene drawn at `renderScale` of its resolution, and waiting
    // for the display between frames when `paced`.
    void open(float renderScale = frontend::FrontEndOptions::kAutoRenderScale, bool paced = false, int width = 640,
              int height = 360) {
        window.reset();
        frontend::FrontEndOptions options;
        options.width = width;
        options.height = height;
        options.looks = frontend_testing::looksFrom(kLooks);
        options.renderer.fadeProperty = "_Transparency";
        options.renderer.seaMesh = "Sea plane";
        options.offscreenOk = true;
        options.renderScale = renderScale;
        options.paced = paced;
        window = std::make_unique<frontend::DesktopFrontEnd>(world.app(), options);
    }

    engine::MeshRenderer& block(const std::string& name, Vec3 at, const std::string& mesh,
                                const std::string& material) {
        engine::GameObject& o = world.object(name);
        o.setPosition(at);
        auto& r = o.addComponent<engine::MeshRenderer>();
        r.setMesh({mesh});
        r.setMaterial({material});
        world.wake(o);
        return r;
    }

    void play(uint64_t frames, frontend::FrameStats* stats = nullptr) {
        frontend::RunLimits limits;
        limits.frames = frames;
        limits.fixedDelta = 1.0 / 60.0;
        limits.captureLast = true;
        limits.stats = stats;
        window->run(limits);
    }
    // Looks straight down on the sea from `height` above `over`.
    void lookDown(Vec3 over, float height) {
        camera->object().setPosition(over + Vec3(0.0f, height, 0.0f));
        camera->object().setRotation(engine::eulerDegrees({90.0f, 0.0f, 0.0f}));
    }

    // The pixel of the last frame under a point of the reference screen.
    Rgb at(Vec2 reference) {
        const frontend::Pixels& p = window->lastFrame();
        const frontend::ScreenBox box =
            frontend::letterbox({float(p.width), float(p.height)}, world.app().config().screenSize, true);
        const Vec2 px = box.fromReference(reference, world.app().config().screenSize);
        const int x = std::clamp(int(px.x), 0, p.width - 1), y = std::clamp(int(px.y), 0, p.height - 1);
        const std::size_t i = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4;
        return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
    }
    Vec2 onScreen(Vec3 world_point) {
        auto p = camera->worldToScreen(world_point, world.app().config().screenSize);
        EXPECT_TRUE(p.has_value());
        return p.value_or(Vec2(0.0f));
    }
    // Pushes an SDL mouse event at a reference point, in window coordinates.
    void mouse(Uint32 type, Vec2 reference) {
        const frontend::ScreenBox box = frontend::letterbox({640.0f, 360.0f}, world.app().config().screenSize);
        const Vec2 w = box.fromReference(reference, world.app().config().screenSize);
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = int(w.x);
            e.motion.y = int(w.y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = int(w.x);
            e.button.y = int(w.y);
        }
        SDL_PushEvent(&e);
    }

    SceneApp world;
    engine::Camera* camera = nullptr;
    std::unique_ptr<frontend::DesktopFrontEnd> window;
};

bool isRed(Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool isGreen(Rgb c) { return c.g > 150 && c.r < 100 && c.b < 100; }
bool isWarning(Rgb c) { return c.r > 150 && c.b > 120 && c.g < 60; }

TEST_F(WindowTest, DrawsTheSceneThroughTheMainCameraOverSeaAndSky) {
    // Off to the right and up, so a mirrored or flipped view would miss it.
    const Vec3 where{4.0f, 5.0f, 0.0f};
    block("Target", where, "Block", "Lit red");
    play(3);
    const frontend::Pixels& p = window->lastFrame();
    ASSERT_EQ(p.width, 640);
    ASSERT_EQ(p.height, 360);

    const Vec2 target = onScreen(where);
    EXPECT_GT(target.x, 640.0f);
    EXPECT_LT(target.y, 360.0f);
    EXPECT_TRUE(isRed(at(target))) << at(target).r << "," << at(target).g << "," << at(target).b;
    // Mirrored across the screen's middle there is only sky.
    EXPECT_FALSE(isRed(at({1280.0f - target.x, target.y})));

    // Sky above the horizon (the camera looks level), darker sea below it.
    const Rgb sky = at({100, 250});
    const Rgb sea = at({100, 650});
    EXPECT_GT(sky.b, sky.r);
    EXPECT_GT(sea.b, sea.r);
    EXPECT_GT(sky.luma(), sea.luma() + 20);

    std::set<uint32_t> colours;
    for (std::size_t i = 0; i < p.rgba.size(); i += 4 * 97)
        colours.insert(uint32_t(p.rgba[i]) << 16 | uint32_t(p.rgba[i + 1]) << 8 | p.rgba[i + 2]);
    EXPECT_GT(colours.size(), 50u) << "the frame looks blank";
}

TEST_F(WindowTest, FadedInactiveAndDisabledObjectsAreNotDrawn) {
    struct Case {
        const char* what;
        void (*change)(engine::MeshRenderer&);
        bool drawn;
    };
    const Case cases[] = {
        {"untouched", [](engine::MeshRenderer&) {}, true},
        {"half faded", [](engine::MeshRenderer& r) { r.setMaterialFloat("_Transparency", 0.5f); }, true},
        {"fully faded", [](engine::MeshRenderer& r) { r.setMaterialFloat("_Transparency", 1.0f); }, false},
        {"renderer off", [](engine::MeshRenderer& r) { r.setEnabled(false); }, false},
        {"object inactive", [](engine::MeshRenderer& r) { r.object().setActive(false); }, false},
    };
    std::vector<engine::MeshRenderer*> renderers;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        renderers.push_back(&block(cases[i].what, {-8.0f + 4.0f * float(i), 3.0f, 0.0f}, "Block", "Lit red"));
        cases[i].change(*renderers.back());
    }
    play(2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Rgb c = at(onScreen(renderers[i]->object().position()));
        const bool reddish = c.r > c.g + 60 && c.r > c.b + 40;
        EXPECT_EQ(reddish, cases[i].drawn) << cases[i].what << ": " << c.r << "," << c.g << "," << c.b;
    }
    // Half faded lets the sky through.
    const Rgb solid = at(onScreen(renderers[0]->object().position()));
    const Rgb half = at(onScreen(renderers[1]->object().position()));
    EXPECT_GT(half.b, solid.b + 30);
}

TEST_F(WindowTest, PartsTakeTheirOwnMaterialsAndMissingLooksShowOnceWarned) {
    engine::MeshRenderer& painted = block("Painted", {-4.0f, 3.0f, 0.0f}, "Painted block", "Lit red");
    engine::MeshRenderer& noMesh = block("No mesh look", {0.0f, 3.0f, 0.0f}, "Nowhere", "Lit red");
    engine::MeshRenderer& noMaterial = block("No material look", {4.0f, 3.0f, 0.0f}, "Block", "Nothing");
    play(4);
    EXPECT_TRUE(isGreen(at(onScreen(painted.object().position()))));
    EXPECT_TRUE(isWarning(at(onScreen(noMesh.object().position()))));
    EXPECT_TRUE(isWarning(at(onScreen(noMaterial.object().position()))));
    EXPECT_EQ(world.logLines("mesh \"Nowhere\""), 1) << world.log();
    EXPECT_EQ(world.logLines("material \"Nothing\""), 1) << world.log();
}

TEST_F(WindowTest, EmittersDrawTheirParticlesNotThemselves) {
    struct Case {
        const char* what;
        float rate;
        float lifetime;
        float seenAbove;  // how far above the emitter the particles are looked for
        bool seen;
    };
    // A second of smoke has risen well above its funnel; nothing is drawn where no particle
    // lives, whatever the emitter's own renderer says.
    const Case cases[] = {
        {"smoke rising", 30.0f, 8.0f, 2.0f, true},
        {"no particles", 0.0f, 8.0f, 0.0f, false},
    };
    float x = -4.0f;
    std::vector<engine::GameObject*> emitters;
    for (const Case& c : cases) {
        engine::MeshRenderer& r = block(c.what, {x, 2.0f, 0.0f}, "Block", "Lit red");
        auto& e = r.object().addComponent<engine::ParticleEmitter>();
        e.rate = c.rate;
        e.lifetime = c.lifetime;
        emitters.push_back(&r.object());
        x += 8.0f;
    }
    play(60);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Vec3 origin = emitters[i]->position();
        EXPECT_EQ(isRed(at(onScreen(origin + Vec3(0.0f, cases[i].seenAbove, 0.0f)))), cases[i].seen) << cases[i].what;
        if (!cases[i].seen) {
            EXPECT_FALSE(isRed(at(onScreen(origin)))) << cases[i].what;
        }
    }
}

TEST_F(WindowTest, InterfaceIsDrawnOverTheScene) {
    block("Behind", {0.0f, 3.0f, 0.0f}, "Block", "Lit red");
    engine::GameObject& panel = world.object("Panel");
    frontend_testing::place(panel.addComponent<engine::RectTransform>(), {620, 340}, {40, 40});
    panel.addComponent<engine::Image>().setColor({20, 230, 20, 255});
    world.wake(panel);
    play(2);
    EXPECT_TRUE(isGreen(at({640, 360})));
    EXPECT_TRUE(isRed(at({640, 400}))) << "the block shows around the panel";
}

TEST_F(WindowTest, WindowPointerEventsReachTheGameAndButtonsKeepTheirs) {
    frontend_testing::Recorder& recorder = world.recorder();
    world.button("Go", {100, 100}, {200, 60});
    play(2);
    // On the scene: a press the game sees, where it happened.
    mouse(SDL_MOUSEMOTION, {900, 500});
    mouse(SDL_MOUSEBUTTONDOWN, {900, 500});
    mouse(SDL_MOUSEBUTTONUP, {900, 500});
    play(2);
    ASSERT_EQ(recorder.downs.size(), 1u);
    EXPECT_NEAR(recorder.downs[0].x, 900.0f, 2.0f);
    EXPECT_NEAR(recorder.downs[0].y, 500.0f, 2.0f);

    SDL_Event escape{};
    escape.type = SDL_KEYDOWN;
    escape.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&escape);
    play(1);
    EXPECT_EQ(recorder.escapes, 1);

    // Closing the window ends the run.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    frontend::RunLimits limits;
    limits.frames = 100;
    EXPECT_EQ(window->run(limits), 0u);
}

// The window's text input events reach a field as the UTF-8 SDL brings, whole: a letter
// beyond 16 bits arrives as itself, not as U+FFFD, and Return ends the edit.
TEST_F(WindowTest, TypedTextReachesAFieldAsUtf8WithCharactersBeyondSixteenBits) {
    engine::GameObject& o = world.object("Name");
    frontend_testing::place(o.addComponent<engine::RectTransform>(), {400, 200}, {480, 60});
    auto& field = o.addComponent<engine::TextField>();
    world.wake(o);
    play(2);
    // The interface reads the display's own pointer, so it is put there.
    SDL_WarpMouseInWindow(SDL_GL_GetCurrentWindow(), 320, 115);
    mouse(SDL_MOUSEMOTION, {640, 230});
    play(2);
    mouse(SDL_MOUSEBUTTONDOWN, {640, 230});
    play(1);
    mouse(SDL_MOUSEBUTTONUP, {640, 230});
    play(1);
    for (const char* typed : {"Zo\u00e9 ", "\U0001F600", "\u200F\u05E9"}) {
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        std::snprintf(text.text.text, sizeof text.text.text, "%s", typed);
        SDL_PushEvent(&text);
    }
    SDL_Event enter{};
    enter.type = SDL_KEYDOWN;
    enter.key.keysym.sym = SDLK_RETURN;
    SDL_PushEvent(&enter);
    play(3);
    EXPECT_EQ(field.text(), "Zo\u00e9 \U0001F600\u200F\u05E9");
}

TEST_F(WindowTest, SoundsWithoutADeviceWarnOnceAndDoNotPileUp) {
    for (int i = 0; i < 5; ++i) {
        world.app().audio().playAtPoint("Horn", {0.0f, 0.0f, 0.0f}, 1.0f);
        play(1);
    }
    EXPECT_TRUE(world.app().audio().drain().empty());
    EXPECT_EQ(world.logLines("sound device"), window->soundOn() ? 0 : 1) << world.log();
}

TEST_F(WindowTest, TheSeaHidesWhatIsBelowTheWaterlineAndTakesThePlaceOfTheLevelsPlane) {
    // A red block half under water, and the level's red stand-in for the sea just above the
    // real one: the sea is drawn once, as the sea, so the stand-in never shows.
    block("Half sunk", {0.0f, 0.0f, 0.0f}, "Block", "Lit red");
    block("Level sea", {0.0f, 0.05f, 0.0f}, "Sea plane", "Lit red");
    play(3);
    EXPECT_TRUE(isRed(at(onScreen({0.0f, 0.9f, -1.0f})))) << "above the waterline";
    const Rgb below = at(onScreen({0.0f, -0.9f, -1.0f}));
    EXPECT_FALSE(isRed(below)) << below.r << "," << below.g << "," << below.b;
    EXPECT_GT(below.b, below.r) << "sea, not the block";
    const Rgb wide = at(onScreen({-8.0f, 0.0f, 10.0f}));
    EXPECT_FALSE(isRed(wide)) << wide.r << "," << wide.g << "," << wide.b;
}

TEST_F(WindowTest, TheSeaMovesAndIsNotOneFlatColour) {
    // As a deck camera sees it, toward the horizon.
    camera->object().setPosition({0.0f, 12.0f, 0.0f});
    camera->object().setRotation(engine::eulerDegrees({20.0f, 0.0f, 0.0f}));
    auto seaRow = [this] {
        std::vector<int> row;
        for (float x = 40.0f; x < 1280.0f; x += 40.0f) row.push_back(at({x, 560.0f}).luma());
        return row;
    };
    play(2);
    const std::vector<int> before = seaRow();
    play(90);
    const std::vector<int> after = seaRow();
    int changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i) changed += std::abs(before[i] - after[i]) > 2 ? 1 : 0;
    EXPECT_GT(changed, int(before.size()) / 3) << "the waves stand still";
    const auto [low, high] = std::minmax_element(after.begin(), after.end());
    EXPECT_GT(*high - *low, 6) << "a flat sea";
}

// Bright specks of a picture: how many there are and the largest one, in pixels.
struct Glints {
    int count = 0;
    int largest = 0;
};
Glints brightSpecks(const frontend::Pixels& p, int threshold) {
    std::vector<char> seen(std::size_t(p.width) * std::size_t(p.height), 0);
    auto bright = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4;
        return (p.rgba[i] * 3 + p.rgba[i + 1] * 6 + p.rgba[i + 2]) / 10 > threshold;
    };
    Glints g;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            if (seen[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] || !bright(x, y)) continue;
            int size = 0;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[std::size_t(y) * std::size_t(p.width) + std::size_t(x)] = 1;
            while (!todo.empty()) {
                const auto [cx, cy] = todo.back();
                todo.pop_back();
                ++size;
                for (const auto& [nx, ny] : {std::pair{cx + 1, cy}, {cx - 1, cy}, {cx, cy + 1}, {cx, cy - 1}}) {
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height) continue;
                    char& s = seen[std::size_t(ny) * std::size_t(p.width) + std::size_t(nx)];
                    if (s || !bright(nx, ny)) continue;
                    s = 1;
                    todo.push_back({nx, ny});
                }
            }
            ++g.count;
            g.largest = std::max(g.largest, size);
        }
    return g;
}

TEST_F(WindowTest, TheSunGlittersInFineSpecksAlongItsPathOnly) {
    // Looking at the sun's mirror image on the sea from a deck's height, then away from it.
    camera->object().setPosition({0.0f, 20.0f, 0.0f});
    camera->object().setRotation(engine::eulerDegrees({33.4f, -25.0f, 0.0f}));
    play(3);
    const Glints along = brightSpecks(window->lastFrame(), 215);
    EXPECT_GT(along.count, 40) << "no glitter on the sun's path";
    EXPECT_LE(along.largest, 12) << "glitter in blotches, not specks";
    camera->object().setRotation(engine::eulerDegrees({33.4f, 155.0f, 0.0f}));
    play(3);
    EXPECT_LT(brightSpecks(window->lastFrame(), 215).count, 3) << "glitter away from the sun";
}

TEST_F(WindowTest, EachEmitterDrawsAllItsParticlesInOneCall) {
    frontend::FrameStats without(0, 10);
    play(10, &without);
    for (float x : {-3.0f, 3.0f}) {
        engine::MeshRenderer& r = block("Funnel", {x, 2.0f, 0.0f}, "Block", "Lit red");
        auto& e = r.object().addComponent<engine::ParticleEmitter>();
        e.rate = 60.0f;
        e.lifetime = 8.0f;
    }
    play(60);
    frontend::FrameStats with(0, 10);
    play(10, &with);
    EXPECT_DOUBLE_EQ(with.recent().drawCallsBesideTheSeaPerFrame(),
                     without.recent().drawCallsBesideTheSeaPerFrame() + 2.0);
    // An octagon (six triangles) a particle; about 70 live in each emitter by now.
    const double added = with.recent().trianglesPerFrame() - without.recent().trianglesPerFrame();
    EXPECT_GT(added, 2 * 6 * 60.0);
    EXPECT_LT(added, 2 * 6 * 80.0);
}

// The steered ship as the front end knows it: a controller by its level-data field names.
class ShipController : public engine::Script {
public:
    const char* typeName() const override { return "UserControl"; }
    void describe(engine::Fields& f) override {
        f.field("Valdora", liner);
        f.field("MaxSpeed", maxSpeed);
        f.field("Cruise", cruise);
    }
    bool liner = true;
    float maxSpeed = 10.0f;
    float cruise = 1.0f;  // sailing, not struck: the sea is seen at dusk
};

TEST_F(WindowTest, AShipUnderWayLeavesAWakeAndFoamsAtTheBowAndOneAtRestDoesNot) {
    engine::GameObject& ship = world.object("Liner");
    auto& body = ship.addComponent<engine::RigidBody>();
    body.setUseGravity(false);
    body.setDrag(0.0f);
    ship.addComponent<engine::BoxCollider>().setBox({0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 20.0f});
    ship.addComponent<ShipController>();
    world.wake(ship);

    // Seen from above after one more frame: the sea just astern of the stern and just ahead
    // of the bow.
    auto foamAround = [this, &ship] {
        lookDown(ship.position(), 60.0f);
        play(1);
        const Vec3 now = ship.position();
        return std::pair{at(onScreen(now + Vec3(0.0f, 0.0f, -13.0f))).luma(),
                         at(onScreen(now + Vec3(0.0f, 0.0f, 11.0f))).luma()};
    };
    play(30);
    const auto [sternAtRest, bowAtRest] = foamAround();
    body.setVelocity({0.0f, 0.0f, 10.0f});
    play(120);
    ASSERT_GT(ship.position().z, 15.0f) << "the ship did not sail";
    const auto [sternUnderWay, bowUnderWay] = foamAround();
    EXPECT_LT(sternAtRest, 120);
    EXPECT_LT(bowAtRest, 120);
    EXPECT_GT(sternUnderWay, sternAtRest + 60) << "no wake";
    EXPECT_GT(bowUnderWay, bowAtRest + 40) << "no bow foam";
}

}  // namespace

TEST_F(WindowTest, AReducedSceneFillsTheWindowAndTheInterfaceStaysSharp) {
    const Vec3 where{4.0f, 5.0f, 0.0f};
    block("Target", where, "Block", "Lit red");
    engine::GameObject& panel = world.object("Panel");
    frontend_testing::place(panel.addComponent<engine::RectTransform>(), {200, 500}, {41, 41});
    panel.addComponent<engine::Image>().setColor({20, 230, 20, 255});
    world.wake(panel);
    play(2);
    EXPECT_FLOAT_EQ(window->renderScale(), 1.0f) << "a small window on any renderer is drawn in full";
    const frontend::Pixels full = window->lastFrame();

    open(0.5f);
    play(2);
    EXPECT_FLOAT_EQ(window->renderScale(), 0.5f);
    const frontend::Pixels& half = window->lastFrame();
    ASSERT_EQ(half.width, full.width);
    ASSERT_EQ(half.height, full.height);
    EXPECT_TRUE(isRed(at(onScreen(where)))) << "the scene is stretched over the whole window";
    const Rgb sky = at({100, 250});
    const Rgb sea = at({100, 650});
    EXPECT_GT(sky.luma(), sea.luma() + 20);
    // The panel's every pixel, its edges too, as at full resolution: the interface is drawn
    // after the scene, straight into the window.
    const frontend::ScreenBox box = frontend::letterbox({640.0f, 360.0f}, world.app().config().screenSize, true);
    const Vec2 corner = box.fromReference({180, 480}, world.app().config().screenSize);
    int differing = 0;
    for (int y = int(corner.y) - 2; y < int(corner.y) + 24; ++y)
        for (int x = int(corner.x) - 2; x < int(corner.x) + 24; ++x) {
            const std::size_t i = (std::size_t(y) * std::size_t(full.width) + std::size_t(x)) * 4;
            const bool inPanel = isGreen({full.rgba[i], full.rgba[i + 1], full.rgba[i + 2]});
            if (inPanel != isGreen({half.rgba[i], half.rgba[i + 1], half.rgba[i + 2]})) ++differing;
        }
    EXPECT_EQ(differing, 0);
}

TEST_F(WindowTest, SolidMeshesShareOneDrawAndWhatCannotShowCostsNothing) {
    frontend::FrameStats empty(0, 5);
    play(5, &empty);
    struct Case {
        const char* what;
        Vec3 first;           // the first of ten blocks, each 2.5 further along x
        double fewest, most;  // triangles added a frame
    };
    // Blocks of two materials in view add their triangles and no draw call; blocks the camera
    // cannot see, or that lie deep under the sea, add nothing. Seen level from ahead, a block
    // shows its front and at most one side; the faces turned away are not handed over.
    const Case cases[] = {
        {"in view", {-11.0f, 3.0f, 10.0f}, 10 * 2.0, 10 * 4.0},
        {"behind the eye", {-11.0f, 3.0f, -30.0f}, 0.0, 0.0},
        {"far off to the side", {300.0f, 3.0f, 0.0f}, 0.0, 0.0},
        {"sunk", {-11.0f, -6.0f, 10.0f}, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<engine::GameObject*> blocks;
        for (int i = 0; i < 10; ++i)
            blocks.push_back(&block(std::string(c.what) + std::to_string(i),
                                    c.first + Vec3(2.5f * float(i), 0.0f, 0.0f), "Block", i % 2 ? "Lit red" : "Paint")
                                  .object());
        frontend::FrameStats with(0, 5);
        play(5, &with);
        EXPECT_DOUBLE_EQ(with.recent().drawCallsBesideTheSeaPerFrame(),
                         empty.recent().drawCallsBesideTheSeaPerFrame() + (c.most > 0 ? 1 : 0));
        const double added = with.recent().trianglesPerFrame() - empty.recent().trianglesPerFrame();
        EXPECT_GE(added, c.fewest);
        EXPECT_LE(added, c.most);
        for (engine::GameObject* b : blocks) b->setActive(false);
    }
}

TEST_F(WindowTest, ClosedShapesShowTheirNearSideMirroredOrNotAndOpenOnesShowBothSides) {
    frontend::FrameStats empty(0, 5);
    play(5, &empty);
    struct Case {
        const char* what;
        const char* mesh;
        Vec3 scale;
        Vec3 turn;     // Euler degrees
        double draws;  // calls added a frame: one for closed shapes, one for open ones
    };
    // A block holds a green one: culling the wrong side would show the green one's far side
    // through the red one's missing near side.
    const Case cases[] = {
        {"a block", "Nested", {1, 1, 1}, {0, 0, 0}, 1},
        {"a block mirrored", "Nested", {-1, 1, 1}, {0, 0, 0}, 1},
        {"a block turned over by two mirrors", "Nested", {-1, -1, 1}, {0, 30, 0}, 1},
        {"a block mirrored three ways", "Nested", {-1, -1, -1}, {20, 0, 0}, 1},
        {"a card facing the eye", "Card", {1, 1, 1}, {-90, 0, 0}, 1},
        {"a card facing away", "Card", {1, 1, 1}, {90, 0, 0}, 1},
        {"a card mirrored, facing away", "Card", {-1, 1, 1}, {90, 0, 0}, 1},
    };
    const Vec3 where{0.0f, 3.0f, 0.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::MeshRenderer& shown = block(c.what, where, c.mesh, "Lit red");
        shown.object().setLocalScale(c.scale);
        shown.object().setRotation(engine::eulerDegrees(c.turn));
        frontend::FrameStats with(0, 5);
        play(5, &with);
        const Rgb centre = at(onScreen(where));
        EXPECT_TRUE(isRed(centre)) << centre.r << "," << centre.g << "," << centre.b;
        EXPECT_DOUBLE_EQ(with.recent().drawCallsBesideTheSeaPerFrame(),
                         empty.recent().drawCallsBesideTheSeaPerFrame() + c.draws);
        shown.object().setActive(false);
    }
    // Both kinds in one frame: a draw for each.
    block("Block beside", {-3.0f, 3.0f, 0.0f}, "Block", "Lit red");
    block("Card beside", {3.0f, 3.0f, 0.0f}, "Card", "Paint").object().setRotation(engine::eulerDegrees({90, 0, 0}));
    frontend::FrameStats both(0, 5);
    play(5, &both);
    EXPECT_DOUBLE_EQ(both.recent().drawCallsBesideTheSeaPerFrame(), empty.recent().drawCallsBesideTheSeaPerFrame() + 2);
    EXPECT_TRUE(isRed(at(onScreen({-3.0f, 3.0f, 0.0f}))));
    EXPECT_TRUE(isGreen(at(onScreen({3.0f, 3.0f, 0.0f}))));
}

TEST_F(WindowTest, RoundShapesAndHullsSeenFromAfarAreDrawnWithFewerFacets) {
    frontend::FrameStats empty(0, 5);
    play(5, &empty);
    // Triangles handed over for the shape alone, and whether it shows red where it stands.
    auto drawnAt = [&](const char* mesh, float z) {
        const Vec3 where{0.0f, 3.0f, z};
        engine::GameObject& shape = block(std::string(mesh) + std::to_string(z), where, mesh, "Lit red").object();
        frontend::FrameStats with(0, 5);
        play(5, &with);
        const bool red = isRed(at(onScreen(where)));
        shape.setActive(false);
        return std::pair(with.recent().trianglesPerFrame() - empty.recent().trianglesPerFrame(), red);
    };
    // Each shape at three distances: seen about 90, 15 and 3 pixels across, from its full
    // build to its coarsest.
    struct Case {
        const char* mesh;
        std::array<float, 3> z;
    };
    for (const Case& c : {Case{"Ball", {0.0f, 50.0f, 400.0f}}, Case{"Boat", {0.0f, 100.0f, 400.0f}}}) {
        SCOPED_TRACE(c.mesh);
        double nearer = 1e9;
        for (float z : c.z) {
            SCOPED_TRACE(z);
            const auto [triangles, red] = drawnAt(c.mesh, z);
            EXPECT_GT(triangles, 0.0) << "still drawn";
            EXPECT_LT(triangles, nearer) << "fewer facets farther off";
            if (z < c.z.back()) {
                EXPECT_TRUE(red);
            }
            nearer = triangles;
        }
    }
}

// Only a letterboxed window's bars are cleared; the scene paints every pixel of its box, at
// full resolution or stretched, frame after frame.
TEST_F(WindowTest, ALetterboxedWindowKeepsBlackBarsAndTheSceneFillsItsBox) {
    block("Target", {0.0f, 3.0f, 0.0f}, "Block", "Lit red");
    for (const float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        open(scale, false, 640, 480);  // 640x360 of picture, 60 rows of bar above and below
        play(3);
        const frontend::Pixels& p = window->lastFrame();
        ASSERT_EQ(p.height, 480);
        auto pixel = [&p](int x, int y) {
            const std::size_t i = (std::size_t(y) * std::size_t(p.width) + std::size_t(x)) * 4;
            return Rgb{p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
        };
        int lit = 0;
        for (int x = 0; x < p.width; x += 8)
            for (int y : {0, 30, 59, 420, 450, 479}) lit += pixel(x, y).luma() > 2;
        EXPECT_EQ(lit, 0) << "bars are black";
        int dark = 0;
        for (int x = 0; x < p.width; x += 8)
            for (int y : {60, 200, 300, 419}) dark += pixel(x, y).luma() < 10;
        EXPECT_EQ(dark, 0) << "sky and sea fill the box to its edges";
        EXPECT_TRUE(isRed(at(onScreen({0.0f, 3.0f, 0.0f}))));
    }
}

TEST_F(WindowTest, WhenARunEndsTheDisplayShowsItsLastFrame) {
    // A frame goes on show when the next one starts drawing, so the end of a run must show
    // its last one itself, even a run of a single frame.
    engine::MeshRenderer& shownBlock = block("Shown", {0.0f, 3.0f, 0.0f}, "Block", "Lit red");
    play(1);
    const Vec2 where = onScreen({0.0f, 3.0f, 0.0f});
    const Vec2 screen = world.app().config().screenSize;
    const std::optional<std::array<int, 3>> first = frontend_testing::shownOnDisplay(where, screen);
    if (!first) GTEST_SKIP() << "the display cannot be read back";
    EXPECT_TRUE(isRed({(*first)[0], (*first)[1], (*first)[2]}))
        << (*first)[0] << "," << (*first)[1] << "," << (*first)[2];
    shownBlock.setMaterial({"Paint"});
    play(2);
    const std::array<int, 3> second = frontend_testing::shownOnDisplay(where, screen).value_or(std::array<int, 3>{});
    EXPECT_TRUE(isGreen({second[0], second[1], second[2]})) << second[0] << "," << second[1] << "," << second[2];
}
