/*
 * Compares a result with the stored record, saves it if it wins, and builds the screen's text from
 * the outcome.
 */
#include "menus/RecordJudge.h"

#include "engine/world/prefs.h"
#include "menus/pref_keys.h"

namespace valdora {

namespace {
void creditRecord(engine::Prefs& prefs, const RecordRules& rules, float score) {
    prefs.setFloat(rules.recordKey, score);
    prefs.setString(prefkeys::Winner1, prefs.getString(prefkeys::Winner));
}
}  // namespace

RecordVerdict judgeRecord(engine::Prefs& prefs, float result, const RecordRules& rules, std::string_view space) {
    RecordVerdict v;
    v.score = result;
    std::string& t = v.text;
    if (prefs.hasKey(rules.recordKey)) {
        v.highScore = prefs.getFloat(rules.recordKey);
        // Strict both ways, so a tie keeps the old holder: 42 against a record of 42 is neither
        // higher nor lower.
        const bool better = rules.higherIsBetter ? v.score > v.highScore : v.score < v.highScore;
        if (better) {
            // Credit comes before the text is built, because the holder's name is read back from
            // Winner1 below.
            creditRecord(prefs, rules, v.score);
            v.highScore = v.score;
        }
        t.append(rules.bestLabel).append(prefs.getString(prefkeys::Winner1)).append(space);
        t.append(rules.format(v.highScore));
        t.append(rules.yourLabel).append(prefs.getString(prefkeys::PlayerName)).append(space);
        t.append(rules.format(v.score));
    } else {
        // With no record stored there is nothing to beat, so any result is credited.
        creditRecord(prefs, rules, v.score);
        v.highScore = v.score;
        t.append(rules.bestLabel).append(prefs.getString(prefkeys::Winner1)).append(space);
        t.append(rules.format(v.score)).append("\n");
    }
    return v;
}

}  // namespace valdora
