// The score screen's tally: which of Countdown's results it counts to, where it ends and
// how fast it may rise.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_registry.h"
#include "engine/world/ui.h"
#include "rescue/Countdown.h"
#include "rescue/LevelScoreTotal.h"
#include "support/test_world.h"

namespace valdora {
namespace {

using testing_support::TestWorld;

struct Screen {
    Screen() : score(w.object("Score")), tally(score.addComponent<LevelScoreTotal>()) {
        score.addComponent<engine::Text>();
        CountdownStatics& s = Countdown::statics(w.app());
        s.fastesttime = 12.0f;
        s.fastesttime2 = 30.0f;
        s.MostLivesSaved = 95.3f;
    }
    std::vector<std::string> shownSoFar() const {
        std::vector<std::string> out;
        for (const std::string& line : w.traceLines("\"ev\":\"text\",\"obj\":\"Score\"")) {
            const auto at = line.find("\"text\":\"") + 8;
            out.push_back(line.substr(at, line.find('"', at) - at));
        }
        return out;
    }
    const std::string& shown() { return score.getComponent<engine::Text>()->text(); }

    TestWorld w{{}, registerGameComponents};
    engine::GameObject& score;
    LevelScoreTotal& tally;
};

TEST(LevelScoreTotal, CountsUpOneAtATimeToTheChosenResult) {
    struct Case {
        const char* what;
        bool s1, s11, s2;
        float levelScore;  // level data
        const char* last;  // the text it comes to rest on
    };
    const Case cases[] = {
        {"ice level 1's finish", true, false, false, 0.0f, "12"},
        {"ice level 2's finish", false, true, false, 0.0f, "30"},
        {"a rescue of 95.3 ends on the whole number above", false, false, true, 0.0f, "96"},
        {"several flags: the rescue, last in order, wins", true, true, true, 0.0f, "96"},
        {"no flag: the level-data value", false, false, false, 40.0f, "40"},
        {"a result of 0 shows 0", false, false, false, 0.0f, "0"},
        {"a result below 0 shows 0", false, false, false, -5.0f, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Screen s;
        s.tally.ScoreS1 = c.s1;
        s.tally.ScoreS11 = c.s11;
        s.tally.ScoreS2 = c.s2;
        s.tally.LevelScore = c.levelScore;
        s.tally.LevelScoreCountup = 7.0f;  // whatever the level data says, the tally starts at 0
        s.w.wake(s.score);
        s.w.frames(600);  // 10 s: long enough for 96 counts at 12 a second
        const std::vector<std::string> seen = s.shownSoFar();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.front(), "0");
        EXPECT_EQ(seen.back(), c.last);
        // Every whole number from 0 on, one after another, nothing skipped.
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i], std::to_string(i));
    }
}

TEST(LevelScoreTotal, RisesAtMostOncePerEightyMillisecondsAndOncePerFrame) {
    struct Case {
        double fps;
        int frames;
        float expected;
    };
    const Case cases[] = {
        {60.0, 4, 0.0f},    // 0.067 s: not yet
        {60.0, 5, 1.0f},    // 0.083 s
        {60.0, 60, 12.0f},  // 12 a second at 60 fps
        {10.0, 7, 7.0f},    // long frames: still one count per frame
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.fps));
        Screen s;
        s.tally.LevelScore = 50.0f;
        s.w.wake(s.score);
        s.w.frames(c.frames, c.fps);
        EXPECT_EQ(s.tally.LevelScoreCountup, c.expected);
        EXPECT_EQ(s.shown(), std::to_string(static_cast<int>(c.expected)));
    }
}

}  // namespace
}  // namespace valdora
