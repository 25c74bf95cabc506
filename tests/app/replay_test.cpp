// Replays: a recorded game plays back headless byte for byte, with the store and the
// settings it started from, uneven frame times and the interface's clicks and edits; and a
// replay that is damaged, of another build or level data, or that no longer fits the game
// is refused with exit 4 and says why.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_run.h"
#include "support/game_registry.h"

#include "app/build_identity.h"
#include "app/game_setup.h"
#include "app/replay_file.h"
#include "app/replay_frames.h"
#include "app/replay_recorder.h"
#include "app/scripted_input.h"
#include "engine/level/level_library.h"
#include "engine/store/prefs_store.h"
#include "engine/world/application.h"
#include "menus/AppSettings.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {
namespace {

namespace fs = std::filesystem;
const std::string kScenes = VALDORA_SOURCE_DIR "/scenes";

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One game on the shipped level data with its own store and trace.
class Game {
public:
    explicit Game(const std::string& prefs = ":memory:") : library_(kScenes, testing_support::gameRegistry()) {
        declareLevelRules(library_);
        engine::AppConfig c;
        c.prefsPath = prefs;
        c.seed = 7;
        c.trace = &trace_;
        c.log = &log_;
        app_ = std::make_unique<engine::Application>(c, testing_support::gameRegistry(), &library_);
    }
    engine::Application& app() { return *app_; }
    std::string trace() const { return trace_.str(); }

private:
    engine::LevelLibrary library_;
    std::ostringstream trace_, log_;
    std::unique_ptr<engine::Application> app_;
};

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("valdora-replay-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Records a game from the menu: a store that shows the award and holds a record, the
    // settings of another machine, a name typed, a level started, the liner steered, at
    // frame times as uneven as a real window's (one past the engine's cap).
    std::string record(const fs::path& file) {
        Game game;
        engine::Application& app = game.app();
        app.prefs().store().setInt(prefkeys::LifeJacket, 10);
        app.prefs().store().setFloat(prefkeys::HighScore1, 81.25f);
        app.prefs().store().setString(prefkeys::PlayerName, "Old captain");
        app.prefs().store().commit();
        app.state<AppSettings>() = {"https://shop.example/x", "https://privacy.example/y"};
        ReplayRecorder recorder(app, file.string(), ReplayRecorder::headerFor(app, scenes::Menu, kScenes));
        app.loadSceneNow(scenes::Menu);
        ScriptedInput input(app, engine::parseInputScript("0.3 edit PlayerName Zoë #1\n"
                                                          "0.4 click StorePageButton\n"
                                                          "0.6 click ICE1Button\n"
                                                          "1.0 hold tag:FORWARD 2.5\n"
                                                          "4.0 tap RIGHT\n"
                                                          "4.5 keyhold left 0.5\n"
                                                          "5.1 stick 0.9,-0.2 0.5\n",
                                                          "test input"));
        double clock = 0.0;
        for (int i = 0; clock < 6.0; ++i) {
            const double dt = i == 50 ? 0.25 : 1.0 / 60.0 + 0.004 * ((i * 7) % 5) / 3.0;
            input.beforeFrame(clock);
            app.frame(dt);
            clock += dt;
        }
        EXPECT_TRUE(recorder.finish());
        return game.trace();
    }

    static std::string replayHeadless(const Replay& replay, const std::string& file) {
        Game game;
        ReplayFrames::prepare(game.app(), replay.header);
        game.app().loadSceneNow(replay.header.scene);
        ReplayFrames frames(game.app(), replay, file);
        playAll(game.app(), frames);
        return game.trace();
    }

    fs::path dir_;
};

TEST_F(ReplayTest, ARecordedGameReplaysByteForByte) {
    const fs::path file = dir_ / "game.replay";
    const std::string recorded = record(file);
    const Replay replay = loadReplay(file.string(), buildIdentity(), levelDataFingerprint(kScenes));
    EXPECT_EQ(replayHeadless(replay, file.string()), recorded);

    // What the game did hangs on everything recorded, so the comparison means something.
    for (const char* seen : {R"("obj":"MenuFrame/lifeJacketicon","value":true)", R"("value":"Zoë #1")",
                             R"("address":"https://shop.example/x")", R"("name":"ICEBERG")"})
        EXPECT_NE(recorded.find(seen), std::string::npos) << seen;
    // The store was read, not written: the replay's own store is a throwaway copy.
    EXPECT_EQ(replay.header.prefs.size(), 3u);
    // Keys and the stick are recorded as what they held, and replayed through that pad.
    const std::string text = read(file);
    for (const char* seen : {R"("by":"left")", R"("pad":"LEFT")", R"("by":"stick")", R"("pad":"RIGHT")"})
        EXPECT_NE(text.find(seen), std::string::npos) << seen;
}

// `valdora run --replay FILE`: the exit code and what it says.
using Outcome = testing_support::ChildRun;
Outcome runReplay(const std::string& file, const std::string& extra = "") {
    return testing_support::runChild(std::string(VALDORA_BINARY) + " --scenes " + kScenes + " run --replay '" + file +
                                     "' " + extra);
}

// The file with `change` applied to its lines and sealed again, as a tool would write it; the
// seal keeps the digest the recorded game ended with.
std::string resealed(const std::string& text, const std::function<void(std::vector<std::string>&)>& change) {
    std::vector<std::string> l = lines(text);
    const std::string seal = l.back();
    l.pop_back();
    change(l);
    uint64_t check = kReplayCheckStart;
    std::string out;
    for (const std::string& line : l) {
        check = replayCheck(check, line + "\n");
        out += line + "\n";
    }
    const std::size_t sum = seal.find("\"sum\":\"");
    EXPECT_NE(sum, std::string::npos) << seal;
    return out + replaySealLine(l.size() - 1, check, std::stoull(seal.substr(sum + 7, 16), nullptr, 16));
}

// Every line holding `from` with it replaced by `to`.
void replaceAll(std::vector<std::string>& v, const std::string& from, const std::string& to) {
    for (std::string& line : v)
        for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at + to.size()))
            line.replace(at, from.size(), to);
}

void replaceIn(std::string& s, const std::string& from, const std::string& to) {
    const std::size_t at = s.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    s.replace(at, from.size(), to);
}

TEST_F(ReplayTest, ReplaysThatWouldNotPlayTheSameGameAreRefused) {
    const fs::path good = dir_ / "good.replay";
    record(good);
    const std::string text = read(good);
    const std::vector<std::string> l = lines(text);
    const std::string build = buildIdentity();

    struct Case {
        const char* what;
        std::string content;
        const char* message;
    };
    std::string clickLine;
    for (const std::string& line : l)
        if (line.find("ICE1Button") != std::string::npos) clickLine = line;
    ASSERT_FALSE(clickLine.empty());

    std::string flipped = text;
    replaceIn(flipped, "\"held\":1", "\"held\":0");
    const Case cases[] = {
        {"its seal lost", text.substr(0, text.size() - l.back().size() - 1), "without its seal"},
        {"cut in a line", text.substr(0, text.size() / 2), "cut short"},
        {"a frame changed", flipped, "do not match its seal"},
        {"another build", resealed(text, [&](auto& v) { replaceIn(v[0], build, "0123abcd gcc-1.0"); }),
         "another version of valdora (0123abcd gcc-1.0)"},
        {"other level data", resealed(text, [](auto& v) { replaceIn(v[0], "\"levels\":\"", "\"levels\":\"0"); }),
         "other level data"},
        {"another format", resealed(text, [](auto& v) { replaceIn(v[0], "\"format\":3", "\"format\":4"); }),
         "another format"},
        {"a format without digests", resealed(text, [](auto& v) { replaceIn(v[0], "\"format\":3", "\"format\":1"); }),
         "another format"},
        {"not a replay", "{\"end\":0}\n", "not a valdora replay"},
        {"a mark that is no string", "{\"replay\":3}\n{\"end\":0}\n", "not a valdora replay"},
        {"not JSON", "0.5 tap FORWARD\n", "not a JSON object"},
        {"a frame without its time", resealed(text, [](auto& v) { replaceIn(v[3], "\"dt\":", "\"dx\":"); }),
         ":4: \"dt\" must be a number"},
        {"a click on something else",
         resealed(text,
                  [&](auto& v) {
                      for (auto& line : v)
                          if (line == clickLine) replaceIn(line, "\"id\":[", "\"id\":[1");
                  }),
         "went another way"},
        {"empty", "", "empty"},
        // Re-sealed changes that play another game are caught by the digest of the game's trace.
        {"another seed", resealed(text, [](auto& v) { replaceIn(v[0], "\"seed\":7", "\"seed\":8"); }),
         "went another way than the recorded one: by the end of frame"},
        {"another stored name", resealed(text, [](auto& v) { replaceIn(v[0], "\"Old captain\"", "\"New captain\""); }),
         "went another way than the recorded one: by the end of frame"},
        {"longer frame times", resealed(text, [](auto& v) { replaceAll(v, "{\"dt\":0.01", "{\"dt\":0.03"); }),
         "went another way than the recorded one: by the end of frame"},
        {"a moved pointer", resealed(text, [](auto& v) { replaceAll(v, "\"x\":", "\"x\":1"); }),
         "went another way than the recorded one: by the end of frame"},
        {"a digest dropped", resealed(text, [](auto& v) { replaceIn(v[61], ",\"sum\":\"", ",\"was\":\""); }),
         ":62: the replay is damaged: this frame lacks the digest"},
        // Values no recording holds are refused as they are read, never rounded or wrapped.
        {"a seed past 64 bits", resealed(text, [](auto& v) { replaceIn(v[0], "\"seed\":7", "\"seed\":1e30"); }),
         ":1: \"seed\" must be a whole number from 0 to 18446744073709551615, not 1e+30"},
        {"an int past 32 bits", resealed(text, [](auto& v) { replaceIn(v[0], "\"int\",10]", "\"int\",4294967306]"); }),
         "is not an int (32 bits), float or string as it says: 4294967306"},
        {"a float past a float's range",
         resealed(text, [](auto& v) { replaceIn(v[0], "\"float\",81.25]", "\"float\",1e300]"); }),
         "is not an int (32 bits), float or string as it says: 1e+300"},
        {"a negative frame time", resealed(text, [](auto& v) { replaceIn(v[3], "{\"dt\":", "{\"dt\":-"); }),
         ":4: \"dt\" must be from 0.0 to 3600.0"},
        {"a frame time of a day", resealed(text, [](auto& v) { replaceIn(v[3], "{\"dt\":", "{\"dt\":8640"); }),
         ":4: \"dt\" must be from 0.0 to 3600.0"},
        {"held wrapping to 1", resealed(text, [](auto& v) { replaceIn(v[3], "\"held\":0", "\"held\":4294967297"); }),
         ":4: \"held\" must be a whole number from 0 to 1, not 4294967297"},
        {"a pointer far off", resealed(text, [](auto& v) { replaceIn(v[3], "\"y\":", "\"y\":1e300,\"z\":"); }),
         ":4: \"y\" must be from -1000000.0 to 1000000.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir_ / "bad.replay";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        const Outcome r = runReplay(file.string(), "--trace " + (dir_ / "bad.trace").string());
        EXPECT_EQ(r.code, 4) << r.output;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(file.string()), std::string::npos) << "names the file: " << r.output;
    }
    EXPECT_EQ(runReplay(dir_.string()).code, 4) << "a directory";
    EXPECT_EQ(runReplay((dir_ / "missing").string()).code, 4);
    // The recorded game is the whole game: nothing on the command line may change it.
    EXPECT_EQ(runReplay(good.string(), "--seed 3").code, 2);
    EXPECT_EQ(runReplay(good.string(), "--scene ICEBERG").code, 2);
    const Outcome ok = runReplay(good.string(), "--trace " + (dir_ / "good.trace").string());
    EXPECT_EQ(ok.code, 0) << ok.output;
}

TEST_F(ReplayTest, AReplayFromBeforeKeysStillPlays) {
    const fs::path file = dir_ / "game.replay";
    const std::string recorded = record(file);
    // The same game as format 2 wrote it: no pad, the pointer where the key put it.
    const std::string old = resealed(read(file), [](std::vector<std::string>& v) {
        replaceIn(v[0], "\"format\":3", "\"format\":2");
        for (std::string& line : v)
            for (const char* field : {"\"by\":", "\"pad\":"}) {
                const std::size_t at = line.find(field);
                if (at == std::string::npos) continue;
                line.erase(at, line.find(',', at) + 1 - at);
            }
    });
    ASSERT_EQ(old.find("\"pad\""), std::string::npos);
    const fs::path oldFile = dir_ / "old.replay";
    std::ofstream(oldFile, std::ios::binary) << old;
    const Replay replay = loadReplay(oldFile.string(), buildIdentity(), levelDataFingerprint(kScenes));
    EXPECT_EQ(replayHeadless(replay, oldFile.string()), recorded);
}

}  // namespace
}  // namespace valdora
