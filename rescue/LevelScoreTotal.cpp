/*
 * Picks one result in start() and lets update() raise the displayed number towards it, with Timer
 * pacing the steps.
 */
#include "rescue/LevelScoreTotal.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/ui.h"
#include "menus/number_format.h"
#include "rescue/Countdown.h"

namespace valdora {

namespace {
constexpr float kCountInterval = 0.08f;  // game seconds; 12 counts a second at 60 fps
}  // namespace

void LevelScoreTotal::describe(engine::Fields& f) {
    f.field("ScoreS1", ScoreS1);
    f.field("ScoreS11", ScoreS11);
    f.field("ScoreS2", ScoreS2);
    f.field("LevelScore", LevelScore);
    f.field("LevelScoreCountup", LevelScoreCountup);
}

void LevelScoreTotal::start() {
    LevelScoreCountup = 0.0f;
    const CountdownStatics& s = Countdown::statics(app());
    // The tests are not exclusive: with several flags set the last one wins, and with none
    // LevelScore keeps the value it had.
    if (ScoreS1) LevelScore = s.fastesttime;
    if (ScoreS11) LevelScore = s.fastesttime2;
    if (ScoreS2) LevelScore = s.MostLivesSaved;
}

void LevelScoreTotal::update() {
    Timer += deltaTime();
    // A fractional target is passed to the next whole number: 7.5 stops at 8.
    if (Timer > kCountInterval && LevelScoreCountup < LevelScore) {
        LevelScoreCountup += 1.0f;
        Timer = 0.0f;
    }
    if (auto* text = object().getComponent<engine::Text>()) text->setText(formatPlainNumber(LevelScoreCountup));
}

}  // namespace valdora
