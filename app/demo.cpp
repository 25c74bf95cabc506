#include "app/demo.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/base/level_data_error.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "liner/SinkingTimeline.h"
#include "liner/UserControl.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {

using json = nlohmann::json;

// What keeps the demo from starting other than its level data and its story.
class DemoSetupError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The story starts where a player does.
constexpr const char* kFirstScene = scenes::Menu;
// Once the story script has nothing left to do, a little more time lets its last action
// take effect (the seventh rescue ends the mission in the next physics step).
constexpr double kGraceSeconds = 30.0;
constexpr int kProgressWidth = 30;
constexpr uint64_t kProgressEveryFrames = 30;
constexpr std::size_t kMaxWarningsShown = 10;
// Scripts whose traces tell the story, by their type names.
constexpr const char* kRescueMission = "RESCUEmission";
constexpr const char* kRescueRecord = "TOPSCORE2";

// The trace as it is written, handed over line by line after each frame.
class TraceTap {
public:
    explicit TraceTap(std::ostream* copy) : copy_(copy) {}
    std::ostream& sink() { return buffer_; }

    template <class Fn>
    void drain(Fn&& onLine) {
        std::string chunk = buffer_.str();
        if (chunk.empty()) return;
        buffer_.str("");
        buffer_.clear();
        if (copy_) *copy_ << chunk;
        pending_ += chunk;
        std::size_t from = 0;
        for (std::size_t nl; (nl = pending_.find('\n', from)) != std::string::npos; from = nl + 1)
            onLine(std::string_view(pending_).substr(from, nl - from));
        pending_.erase(0, from);
    }

private:
    std::ostream* copy_;
    std::ostringstream buffer_;
    std::string pending_;
};

// Reads the facts of the story out of the trace. Which objects and sounds stand for the
// strike and the record text is level data, so it is looked up in each scene as it starts;
// what happened to them comes from the trace alone.
class StoryFacts {
public:
    StoryFacts(engine::Application& app, DemoReport& report) : app_(app), report_(report) {
        double t = 0.0;
        for (const TimelineStep& step : SinkingTimeline::steps()) {
            stepTimes_.push_back(t);
            if (step.last()) break;
            t += step.wait;
        }
        report_.timelineSteps = static_cast<int>(stepTimes_.size());
    }

    void line(std::string_view text) {
        const json e = json::parse(text, nullptr, false);
        if (e.is_discarded() || !e.is_object()) return;
        try {
            read(e);
        } catch (const json::exception&) {
            // A line of another shape than expected is no fact of the story.
        }
    }

    // After the run: how far the sinking got. The timeline's steps leave no mark of their
    // own, so a step counts as played once its time after the strike had come while the
    // timeline could still run, that is until the rescue took over or the level was left.
    void finish() {
        if (!impactAt_) return;
        const double end = rescueAt_ ? *rescueAt_ : levelLeftAt_ ? *levelLeftAt_ : lastTime_;
        const double elapsed = end - *impactAt_;
        // Frames and waits are floats; a hair of slack keeps a step due on the dot.
        constexpr double kSlack = 1e-4;
        report_.timelineStepsPlayed = static_cast<int>(
            std::count_if(stepTimes_.begin(), stepTimes_.end(), [&](double s) { return s <= elapsed + kSlack; }));
    }

private:
    void read(const json& e) {
        const std::string ev = e.value("ev", "");
        const double t = e.value("t", 0.0);
        lastTime_ = t;
        if (ev == "scene") {
            sceneStarted(e.value("name", ""), t);
        } else if (ev == "pref") {
            pref(e);
        } else if (ev == "sound") {
            if (inLevel_ && !impactAt_ && !impactClip_.empty() && e.value("clip", "") == impactClip_) impact(t);
        } else if (ev == "active") {
            // A liner without an impact sound still drops its controls at the strike.
            if (inLevel_ && !impactAt_ && impactClip_.empty() && !controls_.empty() &&
                e.value("obj", "") == controls_ && !e.value("value", true))
                impact(t);
        } else if (ev == "enabled") {
            if (inLevel_ && e.value("comp", "") == kRescueMission && e.value("value", false) && !rescueAt_) {
                rescueAt_ = t;
                report_.rescueStarted = true;
            }
        } else if (ev == "text") {
            if (!scoreTextObject_.empty() && e.value("obj", "") == scoreTextObject_)
                report_.scoreText = e.value("text", "");
        }
    }

    void sceneStarted(const std::string& name, double t) {
        if (inLevel_ && !levelLeftAt_) levelLeftAt_ = t;
        report_.scenes.push_back(name);
        inLevel_ = name == scenes::Iceberg;
        scoreTextObject_.clear();
        engine::Scene* scene = app_.scene();
        if (!scene || scene->name() != name) return;
        if (inLevel_) {
            levelStart_ = t;
            impactAt_.reset();
            rescueAt_.reset();
            levelLeftAt_.reset();
            findLiner(*scene);
        }
        if (name == scenes::ScoreScreen2) scoreTextObject_ = objectWith(*scene, kRescueRecord);
    }

    void findLiner(const engine::Scene& scene) {
        impactClip_.clear();
        controls_.clear();
        for (const auto& o : scene.objects()) {
            const auto* control = o->getComponent<UserControl>();
            if (!control || !control->Valdora || control->RescueBoat) continue;
            impactClip_ = control->playsoundclip1.name;
            if (const engine::GameObject* c = control->Controls.get()) controls_ = c->path();
            return;
        }
    }

    static std::string objectWith(const engine::Scene& scene, const char* script) {
        for (const auto& o : scene.objects())
            if (o->componentByType(script)) return o->path();
        return {};
    }

    void impact(double t) {
        impactAt_ = t;
        report_.impactTime = t - levelStart_;
    }

    void pref(const json& e) {
        const std::string key = e.value("key", "");
        const auto& value = e.contains("value") ? e["value"] : json();
        if (key == prefkeys::PlayerName && value.is_string()) report_.playerName = value.get<std::string>();
        if (key == prefkeys::LifeRescued && value.is_number()) report_.lifeboatsRescued = value.get<float>();
        if (key == prefkeys::MostLivesSaved && value.is_number()) report_.rescueClockLeft = value.get<float>();
    }

    engine::Application& app_;
    DemoReport& report_;
    std::vector<double> stepTimes_;  // after the strike, as the timeline schedules them
    bool inLevel_ = false;
    double levelStart_ = 0.0;
    double lastTime_ = 0.0;
    std::string impactClip_;
    std::string controls_;
    std::string scoreTextObject_;
    std::optional<double> impactAt_;
    std::optional<double> rescueAt_;
    std::optional<double> levelLeftAt_;
};

// One line on a terminal, redrawn in place.
class ProgressBar {
public:
    ProgressBar(std::ostream* out, double total) : out_(out), total_(std::max(total, 1.0)) {}

    // A story that reached its end is complete, however early its last actions came.
    void draw(double clock, const std::string& scene, bool complete = false) {
        if (!out_) return;
        const double fraction = complete ? 1.0 : std::clamp(clock / total_, 0.0, 1.0);
        const int filled = static_cast<int>(fraction * kProgressWidth);
        *out_ << "\r[" << std::string(filled, '#') << std::string(kProgressWidth - filled, '.') << "] " << std::setw(3)
              << static_cast<int>(fraction * 100.0) << "%  " << std::left << std::setw(14) << scene << std::right
              << std::fixed << std::setprecision(1) << std::setw(7) << clock << " s" << std::defaultfloat << std::flush;
        drawn_ = true;
    }
    void done() {
        if (out_ && drawn_) *out_ << "\n" << std::flush;
    }

private:
    std::ostream* out_;
    double total_;
    bool drawn_ = false;
};

// The engine's warnings, each once, in the order they first came.
void collectWarnings(const std::string& log, DemoReport& report) {
    std::set<std::string> seen(report.warnings.begin(), report.warnings.end());
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("valdora: ", 0) != 0) continue;  // the game's own diagnostic lines
        if (seen.insert(line).second) report.warnings.push_back(line);
    }
}

bool isScene(const engine::Application& app, const char* name) { return app.scene() && app.scene()->name() == name; }

std::string formatSeconds(double s) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << s;
    return out.str();
}

std::string formatNumber(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

std::string defaultStoryPath() { return std::string(VALDORA_SOURCE_DIR) + "/demos/story.input"; }

DemoReport playDemo(const DemoOptions& options) {
    std::vector<engine::InputAction> story = engine::loadInputScript(options.storyPath);

    std::ofstream traceFile;
    if (options.tracePath == "-")
        throw DemoSetupError("the demo's standard output carries its summary; write the trace to a file");
    if (!options.tracePath.empty()) {
        traceFile.open(options.tracePath, std::ios::binary | std::ios::trunc);
        if (!traceFile) throw DemoSetupError("cannot write the trace to " + options.tracePath);
    }
    TraceTap tap(traceFile.is_open() ? &traceFile : nullptr);
    std::ostringstream log;

    GameSetup game(options.scenesDir);
    engine::AppConfig config;
    config.prefsPath = ":memory:";  // the player's records stay as they are
    config.seed = options.seed;
    config.trace = &tap.sink();
    config.log = &log;
    engine::Application app(config, game.registry(), &game.library());
    prepareGame(app, "");  // shipped settings only, so every machine plays the same story

    DemoReport report;
    StoryFacts facts(app, report);
    app.loadSceneNow(kFirstScene);
    tap.drain([&](std::string_view l) { facts.line(l); });

    const double lastAction = story.empty() ? 0.0 : story.back().time;
    const double limit = std::min(options.seconds, lastAction + kGraceSeconds);
    std::ostream& err = options.err ? *options.err : std::cerr;
    const bool showProgress = options.progress.value_or(&err == &std::cerr && isatty(STDERR_FILENO));
    ProgressBar bar(showProgress ? &err : nullptr, lastAction + 1.0);

    RunOptions run;
    run.scene = kFirstScene;
    run.input = std::move(story);
    run.fps = options.fps;
    run.seed = options.seed;
    HeadlessRunner runner(app, std::move(run));
    uint64_t frames = 0;
    while (runner.clock() < limit && !app.quitRequested()) {
        // The first frame played on an end screen starts it (the record is judged then).
        const bool ending = isScene(app, scenes::ScoreScreen2) || isScene(app, scenes::RescueFail);
        runner.playFrame();
        ++frames;
        tap.drain([&](std::string_view l) { facts.line(l); });
        if (frames % kProgressEveryFrames == 0) bar.draw(runner.clock(), app.scene() ? app.scene()->name() : "");
        if (ending) break;
    }
    bar.draw(runner.clock(), app.scene() ? app.scene()->name() : "", isScene(app, scenes::ScoreScreen2));
    bar.done();
    facts.finish();
    collectWarnings(log.str(), report);

    if (traceFile.is_open()) {
        errno = 0;
        traceFile.close();
        if (traceFile.fail())
            report.traceFailure = "cannot write the trace to " + options.tracePath + ": " +
                                  (errno ? std::strerror(errno) : "the write failed");
    }
    report.finalScene = app.scene() ? app.scene()->name() : "";
    report.reachedScoreScreen = report.finalScene == scenes::ScoreScreen2;
    report.frames = frames;
    report.runnerSeconds = runner.clock();
    report.gameSeconds = app.time().now;
    return report;
}

std::string demoSummary(const DemoReport& r) {
    std::ostringstream out;
    std::string path;
    for (const std::string& s : r.scenes) path += (path.empty() ? "" : " -> ") + s;
    out << "scenes:             " << path << "\n";
    out << "player name:        " << (r.playerName.empty() ? "(none entered)" : r.playerName) << "\n";
    if (r.impactTime)
        out << "iceberg struck:     " << formatSeconds(*r.impactTime) << " game seconds into the level\n";
    else
        out << "iceberg struck:     never\n";
    out << "sinking timeline:   " << r.timelineStepsPlayed << " of " << r.timelineSteps << " steps played\n";
    out << "lifeboats rescued:  " << formatNumber(r.lifeboatsRescued) << "\n";
    if (r.rescueClockLeft) out << "rescue clock left:  " << formatNumber(*r.rescueClockLeft) << "\n";
    if (r.scoreText.empty()) {
        out << "score screen:       (not reached)\n";
    } else {
        out << "score screen:\n";
        std::istringstream lines(r.scoreText);
        for (std::string l; std::getline(lines, l);) out << "    " << l << "\n";
    }
    out << "played:             " << r.frames << " frames, " << formatSeconds(r.runnerSeconds)
        << " s of the runner's clock, " << formatSeconds(r.gameSeconds) << " game seconds\n";
    return out.str();
}

int runDemo(const DemoOptions& options) {
    std::ostream& out = options.out ? *options.out : std::cout;
    std::ostream& err = options.err ? *options.err : std::cerr;
    DemoReport report;
    try {
        report = playDemo(options);
    } catch (const engine::LevelDataError& e) {
        err << e.what() << "\n";
        return kDemoBadLevelData;
    } catch (const engine::InputScriptError& e) {
        err << e.what() << "\n";
        return kDemoBadStory;
    } catch (const DemoSetupError& e) {
        err << "valdora demo: " << e.what() << "\n";
        return kDemoCannotWrite;
    }
    out << demoSummary(report);
    const std::size_t shown = std::min(report.warnings.size(), kMaxWarningsShown);
    for (std::size_t i = 0; i < shown; ++i) err << report.warnings[i] << "\n";
    if (report.warnings.size() > shown)
        err << "valdora: ... and " << report.warnings.size() - shown << " more warnings\n";
    if (!report.traceFailure.empty()) {
        err << "valdora demo: " << report.traceFailure << "\n";
        return kDemoTraceFailed;
    }
    if (!report.reachedScoreScreen) {
        err << "valdora demo: the story did not reach \"" << scenes::ScoreScreen2 << "\"; it ended in \""
            << report.finalScene << "\" after " << formatSeconds(report.runnerSeconds) << " s of the runner's clock\n";
        return kDemoStoryIncomplete;
    }
    return kDemoDone;
}

}  // namespace valdora
