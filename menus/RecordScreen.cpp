/*
 * Judges the result and keeps its numbers; the record is stored even when the object has no Text
 * to show it.
 */
#include "menus/RecordScreen.h"

#include "engine/world/game_object.h"
#include "engine/world/ui.h"

namespace valdora {

void RecordScreen::show(float result, const RecordRules& rules) {
    const RecordVerdict v = judgeRecord(prefs(), result, rules, space);
    score = v.score;
    highScore = v.highScore;
    if (auto* text = object().getComponent<engine::Text>()) text->setText(v.text);
}

}  // namespace valdora
