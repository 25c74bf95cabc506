#include "menus/IceChallenge.h"

#include "engine/game_object.h"
#include "engine/prefs.h"
#include "engine/ui.h"
#include "menus/RecordJudge.h"
#include "menus/number_format.h"
#include "menus/pref_keys.h"

namespace valdora {

void IceChallenge::start() {
    const RecordRules rules{prefkeys::HighScore111, "MOST  ICE  FIELDS  PASSED  ", "\nICE  FIELDS  YOU  PASSED  ", true,
                            formatPlainNumber};
    RecordVerdict v = judgeRecord(prefs(), prefs().getFloat(prefkeys::ICE), rules, space);
    score = v.score;
    highScore = v.highScore;
    if (auto* text = object().getComponent<engine::Text>()) text->setText(v.text);
}

}  // namespace valdora
