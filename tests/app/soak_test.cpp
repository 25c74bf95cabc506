// The soak: random input scripts (taps, holds, clicks, keys and edits on the scene's own
// objects, tags, buttons and fields, and on random points, at random frame rates) over every
// shipped scene. Each script is played twice with the same seed and must give byte-identical
// traces whose every line is JSON. VALDORA_SOAK_RUNS scripts per scene (default 4) of up to
// VALDORA_SOAK_SECONDS (default 12) each; `make soak` asks for many more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_setup.h"
#include "app/headless_runner.h"
#include "app/input_script.h"
#include "engine/level/level_library.h"
#include "engine/world/application.h"
#include "engine/world/game_object.h"
#include "engine/world/scene.h"
#include "engine/world/ui.h"
#include "support/game_registry.h"

namespace valdora {
namespace {

namespace fs = std::filesystem;

// Starts each shipped scene once to collect the names in it, turns those names and a seed into the
// text of an input script, and runs that text twice to compare what is traced. The scene's name
// fixes the series of seeds, and a seed fixes the length, the frame rate and every line of its
// script, so a failing run can be made again. Every application is built afresh but shares one
// level library, which is loaded on first use and kept. A failure stops the remaining scripts of
// that scene and leaves the failing one on disk.
const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";

// Unset, non-numeric, zero and negative values all give the fallback, because atoi turns text
// without a leading number into 0.
int envOr(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

engine::LevelLibrary& library() {
    // The lambda runs on the first call only, so the rules are declared before anyone gets the
    // library. It is never deleted, which keeps the address held by each application valid until
    // the process ends.
    static engine::LevelLibrary* made = [] {
        auto* l = new engine::LevelLibrary(kScenes, testing_support::gameRegistry());
        declareLevelRules(*l);
        return l;
    }();
    return *made;
}

// What a script can aim at in one scene, read from the scene as it starts.
struct Vocabulary {
    std::vector<std::string> objects, tags, buttons, fields;
};

// Goes through the same preparation as play(), so the names are those a play finds at its start.
// Objects that appear later are not among them.
Vocabulary vocabularyOf(const std::string& scene) {
    engine::Application app(engine::AppConfig{}, testing_support::gameRegistry(), &library());
    prepareGame(app, "");
    app.loadSceneNow(scene);
    // Sets drop duplicate names and sort the rest. Script picks by index, so a fixed order is what
    // lets a seed pick the same names again.
    std::set<std::string> objects, tags, buttons, fields;
    for (const auto& o : app.scene()->objects()) {
        objects.insert(o->name());
        tags.insert(o->tag());
        if (o->getComponent<engine::Button>()) buttons.insert(o->name());
        if (o->getComponent<engine::TextField>()) fields.insert(o->name());
    }
    return {{objects.begin(), objects.end()},
            {tags.begin(), tags.end()},
            {buttons.begin(), buttons.end()},
            {fields.begin(), fields.end()}};
}

class Script {
public:
    // The words are held by reference and must outlive the script. Lines are written in the order
    // drawn, not in order of time, and there may be fewer than the count drawn, as line() can give
    // up on one.
    Script(const Vocabulary& words, std::uint64_t seed, double seconds) : words_(words), chance_(seed) {
        const int actions = pick(5, 40);
        for (int i = 0; i < actions; ++i) line(real(0.0, seconds));
    }
    const std::string& text() const { return text_; }

private:
    // Both ends are included. Each draw advances the one generator, so adding, removing or
    // reordering a draw changes the rest of the script for every seed.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(chance_); }
    double real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(chance_); }
    // An empty list returns before anything is drawn; otherwise about one call in ten gives the
    // fallback name.
    std::string any(const std::vector<std::string>& from, const char* otherwise) {
        // Now and then a name the scene does not have.
        if (from.empty() || pick(0, 9) == 0) return otherwise;
        return from[static_cast<std::size_t>(pick(0, static_cast<int>(from.size()) - 1))];
    }
    // Names with spaces cannot be written as a target; those draws fall back to a point.
    std::string target() {
        std::string name;
        // One draw in three leaves the name empty on purpose, which leads to a point on the screen
        // below.
        switch (pick(0, 2)) {
        case 0:
            name = any(words_.objects, "Nobody");
            break;
        case 1:
            name = "tag:" + any(words_.tags, "NoTag");
            break;
        default:
            break;
        }
        if (name.empty() || name.find_first_of(" \t#") != std::string::npos) {
            std::ostringstream p;
            p << "screen:" << pick(0, 1400) << "," << pick(0, 800);
            return p.str();
        }
        return name;
    }
    std::string typed() {
        // The pieces include a space, a '#' and characters of two, three and four bytes in UTF-8.
        // The draw below runs from 0 to 7 and must follow the length of this list.
        static const char* const pieces[] = {"Ann", "Bo", " ", "#1", "Zo\xC3\xAB", "\xE6\xB5\xB7", "\xF0\x9F\x9A\xA2",
                                             "x"};
        std::string out;
        for (int i = pick(0, 6); i > 0; --i) out += pieces[pick(0, 7)];
        return out;
    }
    void line(double at) {
        std::ostringstream l;
        l.precision(6);
        // Fixed notation keeps small numbers out of exponent form: 0.00001 is written 0.000010. It
        // holds for the hold durations further on too.
        l << std::fixed << at << ' ';
        // Both names are drawn for every line, even for a tap that uses neither.
        const std::string field = any(words_.fields, "NoField");
        const std::string button = any(words_.buttons, "NoButton");
        // Out of ten draws, four give a tap, three a hold, and one each a click, an Escape and an
        // edit.
        switch (pick(0, 9)) {
        case 0:
            l << "tap " << target();
            break;
        case 1:
            l << "hold " << target() << ' ' << real(0.05, 8.0);
            break;
        case 2:
            // A name that cannot be written drops the whole line here, since a click has no point
            // to fall back on.
            if (button.find_first_of(" \t#") != std::string::npos) return;
            l << "click " << button;
            break;
        case 3:
            // A second Escape would reach the menu and quit it, ending most runs early.
            if (escaped_) return;
            escaped_ = true;
            l << "key escape";
            break;
        case 4:
            if (field.find_first_of(" \t#") != std::string::npos) return;
            l << "edit " << field << ' ' << typed();
            break;
        case 5:
        case 6:
            l << "hold " << target() << ' ' << real(0.05, 2.0);
            break;
        default:
            l << "tap " << target();
            break;
        }
        text_ += l.str() + '\n';
    }

    const Vocabulary& words_;
    std::mt19937_64 chance_;
    std::string text_;
    bool escaped_ = false;
};

std::string play(const std::string& scene, const std::string& script, double fps, double seconds, std::uint64_t seed) {
    // Declared before the application, which holds a pointer to it, so that it is destroyed after
    // it.
    std::ostringstream trace;
    engine::AppConfig config;
    config.seed = seed;
    config.trace = &trace;
    engine::Application app(config, testing_support::gameRegistry(), &library());
    prepareGame(app, "");
    app.loadSceneNow(scene);
    RunOptions options;
    options.scene = scene;
    options.input = engine::parseInputScript(script, "soak.input");
    options.fps = fps;
    options.seconds = seconds;
    options.seed = seed;
    // The options are moved into the runner and must not be read after this line.
    const RunSummary summary = HeadlessRunner(app, std::move(options)).run();
    if (std::getenv("VALDORA_SOAK_VERBOSE"))
        std::printf("%s: %llu frames, %zu trace bytes, last scene %s%s\n", scene.c_str(),
                    static_cast<unsigned long long>(summary.frames), trace.str().size(), summary.finalScene.c_str(),
                    summary.quit ? ", quit" : "");
    return trace.str();
}

class Soak : public testing::TestWithParam<std::string> {};

TEST_P(Soak, RandomScriptsRepeatByteForByte) {
    const std::string scene = GetParam();
    const Vocabulary words = vocabularyOf(scene);
    const int runs = envOr("VALDORA_SOAK_RUNS", 4);
    const int maxSeconds = envOr("VALDORA_SOAK_SECONDS", 12);
    // Seeding from the letters of the scene's name gives the same seeds on every run. A larger
    // VALDORA_SOAK_RUNS only adds scripts after the ones already played.
    std::seed_seq base(scene.begin(), scene.end());
    std::mt19937_64 seeds(base);
    for (int run = 0; run < runs; ++run) {
        const std::uint64_t seed = seeds();
        std::mt19937_64 chance(seed);
        const double seconds = std::uniform_real_distribution<double>(1.0, maxSeconds)(chance);
        const double fps = std::uniform_real_distribution<double>(10.0, 144.0)(chance);
        const Script script(words, seed, seconds);
        const std::string first = play(scene, script.text(), fps, seconds, seed);
        const std::string second = play(scene, script.text(), fps, seconds, seed);

        const fs::path kept =
            fs::path(testing::TempDir()) / ("valdora-soak-" + scene + "-" + std::to_string(seed) + ".input");
        // The rate and length are printed rounded to six decimals; the seed is exact, and both are
        // derived from it.
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(fps) + " fps, " + std::to_string(seconds) +
                     " s; the script is kept in " + kept.string() + " on failure");
        bool ok = first == second;
        EXPECT_TRUE(ok) << "two plays of one script differ";
        // Parsing the first trace is enough, because a second one that differs has already failed.
        std::istringstream lines(first);
        for (std::string line; std::getline(lines, line);) {
            if (nlohmann::json::accept(line)) continue;
            ADD_FAILURE() << "trace line is not JSON: " << line;
            ok = false;
            break;
        }
        if (!ok) {
            std::ofstream(kept) << script.text();
            break;
        }
    }
}

std::vector<std::string> shippedScenes() { return library().sceneNames(); }

// The scene's name becomes part of the test's name, so it must be unique and hold only what
// GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(EveryScene, Soak, testing::ValuesIn(shippedScenes()),
                         [](const testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace valdora
