// Pictures of every ice level as a player sees it in the window (a private Xvfb when there is
// no display): at the start, during the sinking and in the rescue. Each is judged by what must
// be in it — the sea with its waves, the ship where the camera puts it, ice in view ahead of
// the bow, the green pad clear of the smoke, the telegraph — so a blank, black or broken
// frame, or a camera that lost the ship, fails. The game is played headless to each moment
// and the window then draws a few frames of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/camera.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "frontend/base/screen_box.h"
#include "frontend/shell/desktop_front_end.h"
#include "frontend/ui/telegraph_face.h"
#include "frontend_fixtures.h"
#include "menus/vocabulary.h"
#include "rescue/EnableDissable.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr int kWidth = 640, kHeight = 360;

struct Rgb {
    int r, g, b;
    int luma() const { return (r * 3 + g * 6 + b) / 10; }
};

bool isSea(Rgb c) { return c.b > c.r + 12 && c.luma() < 150; }
bool isHull(Rgb c) { return std::max({c.r, c.g, c.b}) < 50; }
bool isPaint(Rgb c) { return c.r > 185 && c.g > 180 && c.b > 165 && c.r + 8 >= c.b; }  // white, warm
bool isIce(Rgb c) { return c.luma() > 175 && c.b >= c.r; }
// After the strike the sinking is seen by night: the ice is pale blue under the moon, far
// brighter than the black sea.
bool isMoonlitIce(Rgb c) { return c.luma() > 90 && c.b > c.r + 10; }
bool isGreenPad(Rgb c) { return c.g > 170 && c.g > c.r + 60 && c.g > c.b + 20; }
bool isBrass(Rgb c) { return c.r > 170 && c.g > 130 && c.b < 120 && c.r > c.b + 80; }
bool isRescueRed(Rgb c) { return c.r > 110 && c.r > c.g * 2 && c.r > c.b * 2; }
bool isBoat(Rgb c) { return (c.r > 200 && c.g > 200 && c.b > 190) || (c.r > 200 && c.g > 80 && c.g < 160 && c.b < 90); }

class Picture {
public:
    explicit Picture(const frontend::Pixels& p) : p_(p) {}
    Rgb at(int x, int y) const {
        x = std::clamp(x, 0, p_.width - 1);
        y = std::clamp(y, 0, p_.height - 1);
        const std::size_t i = (std::size_t(y) * std::size_t(p_.width) + std::size_t(x)) * 4;
        return {p_.rgba[i], p_.rgba[i + 1], p_.rgba[i + 2]};
    }
    // Pixels of a kind within `radius` of a point of the reference screen.
    int count(Vec2 reference, float radius, bool (*kind)(Rgb)) const {
        const Vec2 c = reference * (float(p_.width) / 1280.0f);
        const int r = std::max(1, int(radius * float(p_.width) / 1280.0f));
        int n = 0;
        for (int y = int(c.y) - r; y <= int(c.y) + r; ++y)
            for (int x = int(c.x) - r; x <= int(c.x) + r; ++x)
                if (x >= 0 && y >= 0 && x < p_.width && y < p_.height && kind(at(x, y))) ++n;
        return n;
    }
    // Distinct colours of the sea in a band of the frame: moving water is never one flat colour.
    std::size_t seaShades(int top, int bottom) const {
        std::set<int> shades;
        int sea = 0, all = 0;
        for (int y = top; y < bottom; y += 2)
            for (int x = 0; x < p_.width; x += 3) {
                const Rgb c = at(x, y);
                ++all;
                if (!isSea(c)) continue;
                ++sea;
                shades.insert(c.r << 16 | c.g << 8 | c.b);
            }
        seaShare_ = all ? float(sea) / float(all) : 0.0f;
        return shades.size();
    }
    float seaShare() const { return seaShare_; }

private:
    const frontend::Pixels& p_;
    mutable float seaShare_ = 0.0f;
};

class LevelPicture : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        frontend_testing::ensureDisplay();
        // Sound is measured by the front end's own tests; no sound device is tried here, which
        // keeps the audio libraries' start-up chatter and plugins out of these runs.
        setenv("ALSOFT_DRIVERS", "none", 0);
        library_ =
            std::make_unique<engine::LevelLibrary>(VALDORA_SOURCE_DIR "/scenes", testing_support::gameRegistry());
        declareLevelRules(*library_);
        engine::AppConfig config;
        config.log = &log_;
        app_ = std::make_unique<engine::Application>(config, testing_support::gameRegistry(), library_.get());
        prepareGame(*app_, "");
        app_->loadSceneNow(GetParam());
    }

    engine::Scene& scene() { return *app_->scene(); }
    engine::GameObject* object(const std::string& path) { return scene().findByPath(path); }

    // Headless, as fast as the machine goes, until `done` or the runner's clock reaches `seconds`.
    bool play(const std::string& input, double seconds, const std::function<bool()>& done = {}) {
        RunOptions options;
        options.input = engine::parseInputScript(input, "test input");
        options.fps = 60.0;
        // Kept until the next: the Application goes on calling its UI hook.
        runner_ = std::make_unique<HeadlessRunner>(*app_, std::move(options));
        while (runner_->clock() < seconds) {
            runner_->playFrame();
            if (done && done()) return true;
        }
        return !done;
    }

    // A few frames in a real window; false when no window can be opened here.
    bool draw(int frames = 3) {
        frontend::FrontEndOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.looks = [this](engine::AssetKind kind, const std::string& name) { return library_->asset(kind, name); };
        options.renderer.fadeProperty = material::Transparency;
        options.renderer.seaTag = tags::SeaSurface;
        options.offscreenOk = true;
        try {
            window_ = std::make_unique<frontend::DesktopFrontEnd>(*app_, options);
        } catch (const frontend::FrontEndError&) {
            return false;
        }
        frontend::RunLimits limits;
        limits.frames = uint64_t(frames);
        limits.fixedDelta = 1.0 / 60.0;
        limits.captureLast = true;
        window_->run(limits);
        return true;
    }
    // With VALDORA_PICTURES set to a folder, every judged picture is kept there to look at.
    Picture picture(const std::string& moment) const {
        if (const char* dir = std::getenv("VALDORA_PICTURES"); dir && *dir)
            frontend::savePng(std::string(dir) + "/" + GetParam() + "-" + moment + ".png", window_->lastFrame());
        return Picture(window_->lastFrame());
    }

    // Where a world point shows on the reference screen, if it is in front of the camera.
    std::optional<Vec2> onScreen(Vec3 world) {
        const engine::Camera* camera = engine::Camera::main(scene());
        if (!camera) return std::nullopt;
        auto p = camera->worldToScreen(world, app_->config().screenSize);
        if (!p || p->x < 0 || p->y < 0 || p->x > 1280 || p->y > 720) return std::nullopt;
        return p;
    }

    void expectSea(const Picture& pic) {
        const std::size_t shades = pic.seaShades(kHeight / 2, kHeight);
        EXPECT_GT(pic.seaShare(), 0.45f) << "the lower half is not sea";
        EXPECT_GT(shades, 12u) << "the sea is flat (" << shades << " shades)";
    }

    // The liner (or what is left of it) round its root, hull and superstructure both.
    void expectShipAt(const Picture& pic, Vec3 where, float radius) {
        auto p = onScreen(where);
        ASSERT_TRUE(p.has_value()) << "the ship is out of view";
        EXPECT_GT(pic.count(*p, radius, isHull), 30) << "no black hull at " << p->x << "," << p->y;
        EXPECT_GT(pic.count(*p, radius, isPaint), 30) << "no white superstructure at " << p->x << "," << p->y;
    }

    // Some iceberg ahead of the bow is on screen and looks like ice where it shows.
    void expectIceAhead(const Picture& pic, bool (*ice)(Rgb) = isIce) {
        engine::GameObject* liner = object(names::Valdora);
        ASSERT_NE(liner, nullptr);
        const Vec3 bow = liner->position() + liner->forward() * 22.0f;
        int seen = 0, ahead = 0;
        for (engine::GameObject* berg : scene().findAllByTag(tags::IceBurg)) {
            const Vec3 top = berg->position() + Vec3(0.0f, 6.0f, 0.0f);
            if (glm::dot(top - bow, liner->forward()) <= 0.0f) continue;
            auto p = onScreen(top);
            if (!p) continue;
            ++ahead;
            if (pic.count(*p, 10.0f, ice) > 3) ++seen;
        }
        EXPECT_GT(ahead, 0) << "no iceberg ahead is in view";
        EXPECT_GT(seen, 0) << "bergs ahead are in view but nothing there looks like ice";
    }

    void expectTelegraph(const Picture& pic) {
        const Vec2 rim = frontend::kTelegraphPosition + Vec2(frontend::kTelegraphSize.x * 0.5f, 1.0f);
        EXPECT_GT(pic.count(rim, 3.0f, isBrass), 0) << "no telegraph";
    }

    std::ostringstream log_;
    std::unique_ptr<engine::LevelLibrary> library_;
    std::unique_ptr<engine::Application> app_;
    std::unique_ptr<HeadlessRunner> runner_;
    std::unique_ptr<frontend::DesktopFrontEnd> window_;
};

TEST_P(LevelPicture, AtTheStartTheShipTheIceAheadAndAClearGreenPad) {
    // Long enough for the funnels' smoke to reach its full height and spread.
    play("", 9.0);
    if (!draw()) GTEST_SKIP() << "no window";
    const Picture pic = picture("start");
    expectSea(pic);
    expectShipAt(pic, object(names::Valdora)->position() + Vec3(0.0f, 5.0f, 0.0f), 40.0f);
    expectIceAhead(pic);
    expectTelegraph(pic);
    engine::GameObject* pad = object("Valdora/Controls/Forward");
    ASSERT_NE(pad, nullptr);
    auto p = onScreen(pad->position());
    ASSERT_TRUE(p.has_value());
    EXPECT_GT(pic.count(*p, 6.0f, isGreenPad), 4) << "the green pad is hidden";
}

// The challenge has no sinking: its first strike ends the run.
class SinkingPicture : public LevelPicture {};

TEST_P(SinkingPicture, DuringTheSinkingAndInTheRescue) {
    // Full ahead into the ice; the sinking shows its skip button, then runs a minute on.
    engine::GameObject* skip = object("Valdora/Hud/SKIP");
    ASSERT_NE(skip, nullptr);
    ASSERT_TRUE(play("0.5 hold tag:FORWARD 120\n", 130.0, [&] { return skip->activeInHierarchy(); }))
        << "the liner never struck the ice";
    play("", 60.0);
    if (!draw()) GTEST_SKIP() << "no window";
    {
        const Picture pic = picture("sinking");
        expectSea(pic);
        expectShipAt(pic, object(names::Valdora)->position() + Vec3(0.0f, 5.0f, 0.0f), 50.0f);
        expectIceAhead(pic, isMoonlitIce);
        EXPECT_TRUE(skip->activeInHierarchy());
    }
    window_.reset();

    // Skipped on to the rescue: the rescue ship among the lifeboats, and its clock.
    object("OCEAN")->getComponent<EnableDissable>()->SKIP();
    play("", 2.0);
    ASSERT_TRUE(draw());
    const Picture pic = picture("rescue");
    expectSea(pic);
    engine::GameObject* ship = object("RescueShip");
    auto p = onScreen(ship->position() + Vec3(0.0f, 1.5f, 0.0f));
    ASSERT_TRUE(p.has_value()) << "the rescue ship is out of view";
    EXPECT_GT(pic.count(*p, 30.0f, isRescueRed) + pic.count(*p, 30.0f, isHull), 20) << "no rescue ship";
    int boats = 0;
    for (engine::GameObject* boat : scene().findAllByTag(tags::AntHome))
        if (auto b = onScreen(boat->position()); b && pic.count(*b, 6.0f, isBoat) > 0) ++boats;
    EXPECT_GE(boats, 7) << "fewer than seven lifeboats can be seen";
    expectTelegraph(pic);
}

INSTANTIATE_TEST_SUITE_P(IceLevels, LevelPicture,
                         ::testing::Values(scenes::Iceberg, scenes::Iceberg2, scenes::IceChallenge),
                         [](const auto& info) { return std::string(info.param); });
INSTANTIATE_TEST_SUITE_P(IceLevels, SinkingPicture, ::testing::Values(scenes::Iceberg, scenes::Iceberg2),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace valdora
