#include "menus/TOPSCORE2.h"

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "menus/RecordJudge.h"
#include "menus/number_format.h"
#include "menus/pref_keys.h"

namespace valdora {

void TOPSCORE2::start() {
    // The screen shows, and the record keeps, the clock left at the rescue plus one.
    const float result = prefs().getFloat(prefkeys::MostLivesSaved) + 1.0f;
    const RecordRules rules{prefkeys::HighScore1passenger, "Most Passengers Saved: ", "\nPassengers You Saved: ", true,
                            formatTwoDigits};
    RecordVerdict v = judgeRecord(prefs(), result, rules, space);
    score = v.score;
    highScore = v.highScore;
    if (auto* text = object().getComponent<engine::Text>()) text->setText(v.text);
}

}  // namespace valdora
