// The sinking liner followed through the runner's pose trace: the hull's motions add up,
// and what the physics covers does not depend on the frame rate or the time scale.
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <utility>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/input_script.h"
#include "engine/level_library.h"
#include "engine/scene.h"
#include "menus/vocabulary.h"
#include "support/game_registry.h"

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
          app_(config(), testing_support::gameRegistry(), &library_) {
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
    engine::AppConfig config() {
        engine::AppConfig c;
        c.trace = &trace_;
        c.log = &log_;
        return c;
    }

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
const auto kPlungeStarts = [](const json& e) { return switches(e, kHull, "Animation", true); };          // 151
const auto kShipGoesDown = [](const json& e) { return e["ev"] == "log" && e["line"] == "SPARKS LIGHTS"; };  // 153
const auto kDeckStops = [](const json& e) {                                                              // 156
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

}  // namespace
}  // namespace valdora
