#pragma once
#include "engine/world/script.h"

namespace valdora {

// A score screen's result counting up from 0 on the text of its own object, one unit at a
// time, to the value the level left in Countdown's class-wide values.
class LevelScoreTotal : public engine::Script {
public:
    const char* typeName() const override { return "LevelScoreTotal"; }
    void describe(engine::Fields& f) override;

    // Once, when the score screen starts: which result to count to.
    void start() override;
    // Every frame: at most one count per 0.08 game seconds, and the text.
    void update() override;

    bool ScoreS1 = false;            // latest finish of ice level 1
    bool ScoreS11 = false;           // latest finish of ice level 2
    bool ScoreS2 = false;            // latest won rescue
    float LevelScore = 0.0f;         // the value counted up to
    float LevelScoreCountup = 0.0f;  // the value shown

private:
    float Timer = 0.0f;  // game seconds since the last count
};

}  // namespace valdora
