// The sinking liner followed through the runner's pose trace: the hull's motions add up,
// and what the physics covers does not depend on the frame rate or the time scale.
#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_registry.h"
#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/world/animation.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "menus/vocabulary.h"
#include "sinking/Fanrotate.h"
#include "sinking/Fanrotate2.h"
#include "support/app_output.h"
#include "support/game_registry.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using nlohmann::json;

const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";
const std::string kCrash = VALDORA_SOURCE_DIR "/demos/crash.input";
constexpr const char* kHull = "Valdora/MoveAll/hull";
constexpr double kRunnerSeconds = 480.0;
constexpr float kSpanTolerance = 0.04f;  // units

struct Pose {
    double t = 0.0;
    engine::Vec3 pos{0.0f};
    engine::Vec3 rot{0.0f};  // Euler degrees
};

// demos/crash.input played to the end of the sinking with the hull watched. With a time
// scale above 1 the player presses the time-scale button whenever the timeline has set
// the scale back, so the whole sinking plays fast. `adjust` may change the loaded scene.
class WatchedCrash {
public:
    WatchedCrash(double fps, float timeScale, const std::function<void(engine::Scene&)>& adjust = {})
        : library_(kScenes, testing_support::gameRegistry()),
          app_(testing_support::writingTo(&trace_, &log_), testing_support::gameRegistry(), &library_) {
        declareLevelRules(library_);
        prepareGame(app_, "");
        app_.loadSceneNow(scenes::Iceberg);
        if (adjust) adjust(*app_.scene());
        RunOptions options;
        options.input = engine::loadInputScript(kCrash);
        options.fps = fps;
        options.watch = {kHull};
        HeadlessRunner runner(app_, std::move(options));
        while (runner.clock() < kRunnerSeconds && !hullGone()) {
            runner.playFrame();
            engine::GameObject* button = app_.scene()->findByPath("Valdora/Hud/TimeScaleBut");
            if (timeScale != 1.0f && button && button->activeInHierarchy() && app_.time().timeScale == 1.0f)
                app_.setTimeScale(timeScale);
        }
        std::istringstream in(trace_.str());
        for (std::string line; std::getline(in, line);) lines_.push_back(json::parse(line));
    }

    // The hull's pose in the frame of the first trace line that `marks`; for the frame that
    // destroys the hull, its pose in the frame before.
    std::optional<Pose> hullAt(const std::function<bool(const json&)>& marks) const {
        std::optional<Pose> last;
        for (std::size_t i = 0; i < lines_.size(); ++i) {
            const json& e = lines_[i];
            if (e["ev"] == "pose" && e["obj"] == kHull) last = poseOf(e);
            if (!marks(e)) continue;
            for (std::size_t j = i; j < lines_.size() && lines_[j]["f"] == e["f"]; ++j)
                if (lines_[j]["ev"] == "pose" && lines_[j]["obj"] == kHull) return poseOf(lines_[j]);
            return last;
        }
        return std::nullopt;
    }

private:
    static Pose poseOf(const json& e) {
        Pose p;
        p.t = e["t"].get<double>();
        for (int k = 0; k < 3; ++k) {
            p.pos[k] = e["pos"][k].get<float>();
            p.rot[k] = e["rot"][k].get<float>();
        }
        return p;
    }
    bool hullGone() const { return app_.scene() && !app_.scene()->findByPath(kHull) && app_.time().now > 60.0; }

    std::ostringstream trace_;
    std::ostringstream log_;
    engine::LevelLibrary library_;
    engine::Application app_;
    std::vector<json> lines_;
};

bool switches(const json& e, const char* obj, const char* comp, bool value) {
    return e["ev"] == "enabled" && e["obj"] == obj && e["comp"] == comp && e["value"] == value;
}

// Timeline steps found by what each leaves in the trace. Between these three the waits are
// whole game seconds, which every frame length below divides, so the steps land on the
// same game time after one another whatever the frame rate; what moves in between is what
// the physics steps covered.
const auto kPlungeStarts = [](const json& e) { return switches(e, kHull, "Animation", true); };             // 151
const auto kShipGoesDown = [](const json& e) { return e["ev"] == "log" && e["line"] == "SPARKS LIGHTS"; };  // 153
const auto kHullGone = [](const json& e) { return e["ev"] == "destroy" && e["obj"] == kHull; };             // 157
const auto kDeckStops = [](const json& e) {                                                                 // 156
    return switches(e, "Valdora/MoveAll/hull/deck", "Fanrotate2", false);
};

struct Span {
    engine::Vec3 moved{0.0f}, turned{0.0f};
    double seconds = 0.0;
};
Span between(const WatchedCrash& run, const std::function<bool(const json&)>& from,
             const std::function<bool(const json&)>& to) {
    const std::optional<Pose> a = run.hullAt(from), b = run.hullAt(to);
    if (!a || !b) throw std::runtime_error("the hull was not seen at both timeline steps");
    return Span{b->pos - a->pos, b->rot - a->rot, b->t - a->t};
}

TEST(HullMotion, TheSinkingCoversTheSameGroundAtAnyFrameRateAndTimeScale) {
    struct Case {
        double fps;
        float timeScale;
    };
    // 10 fps at double speed asks for 10 physics steps a frame; 12 fps for a few more than 8.
    const Case cases[] = {{10, 1}, {60, 2}, {12, 2}, {10, 2}};
    const WatchedCrash reference(60, 1);
    const Span plunge = between(reference, kPlungeStarts, kShipGoesDown);
    const Span slide = between(reference, kShipGoesDown, kDeckStops);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fps << " fps at time scale " << c.timeScale);
        const WatchedCrash run(c.fps, c.timeScale);
        for (const auto& [span, ref] : {std::pair{between(run, kPlungeStarts, kShipGoesDown), plunge},
                                        std::pair{between(run, kShipGoesDown, kDeckStops), slide}}) {
            EXPECT_NEAR(span.seconds, ref.seconds, 1e-3);
            // Short waits earlier in the timeline last longer in long frames, and the hull's
            // SinkSpeed gains a little with every step it runs, so a slow run reaches the
            // plunge sinking up to ~0.02 units per 20 s faster. Dropped steps would lose a
            // fifth of each span, some 0.2 to 0.7 units.
            for (int k = 0; k < 3; ++k) {
                EXPECT_NEAR(span.moved[k], ref.moved[k], kSpanTolerance) << "axis " << k;
                EXPECT_NEAR(span.turned[k], ref.turned[k], 0.1f) << "axis " << k;
            }
        }
    }
}

// The roll Fanrotate2's final plunge gives an object nothing else moves, over `steps`.
float plungeRollOnItsOwn(int steps) {
    testing_support::TestWorld world({}, registerGameComponents);
    engine::GameObject& o = world.object("Alone");
    o.addComponent<Fanrotate2>().SinkEnd = true;
    world.wake(o);
    world.frames(steps, 50.0);  // one physics step a frame
    return engine::toEulerDegrees(o.rotation()).z;
}

TEST(HullMotion, ThePlungeTurnsByTheAnimationAndBothScriptsAtOnce) {
    float animationPitch = 0.0f, settlingRate = 0.0f;
    const auto measure = [&](engine::Scene& scene) {
        engine::GameObject* hull = scene.findByPath(kHull);
        const auto* clip = hull->getComponent<engine::Animation>();
        animationPitch = clip->rotations.back().x - clip->rotations.front().x;
        settlingRate = hull->getComponent<Fanrotate>()->turnspeed;
    };
    const WatchedCrash plunge(60, 1, measure);
    const WatchedCrash noRoll(60, 1, [&](engine::Scene& scene) {
        measure(scene);
        scene.findByPath(kHull)->getComponent<Fanrotate2>()->SinkEnd = false;
    });
    const Span rolled = between(plunge, kPlungeStarts, kHullGone);
    const Span pitched = between(noRoll, kPlungeStarts, kHullGone);
    ASSERT_NEAR(rolled.seconds, pitched.seconds, 1e-6);
    ASSERT_GT(rolled.seconds, 50.0);

    // Without the roll: the animation's bow-down pitch on top of the settling turn, no list.
    EXPECT_NEAR(pitched.turned.x, animationPitch + settlingRate * float(pitched.seconds), 0.3f);
    EXPECT_NEAR(pitched.turned.z, 0.0f, 0.3f);
    // With it: the hull ends turned from where it would otherwise be by the whole roll the
    // script gives on its own, about its fore-and-aft axis.
    const float roll = plungeRollOnItsOwn(static_cast<int>(std::lround(rolled.seconds / 0.02)));
    EXPECT_LT(roll, -60.0f);
    const std::optional<Pose> a = plunge.hullAt(kHullGone), b = noRoll.hullAt(kHullGone);
    const engine::Quat apart = glm::conjugate(engine::eulerDegrees(b->rot)) * engine::eulerDegrees(a->rot);
    const float angle = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(apart.w))));
    EXPECT_NEAR(angle, -roll, 1.0f);
    EXPECT_GT(std::abs(glm::normalize(glm::vec3(apart.x, apart.y, apart.z)).z), 0.95f);
}

}  // namespace
}  // namespace valdora
