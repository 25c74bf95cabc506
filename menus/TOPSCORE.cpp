#include "menus/TOPSCORE.h"

#include "engine/world/fields.h"
#include "engine/world/prefs.h"
#include "menus/number_format.h"
#include "menus/pref_keys.h"

namespace valdora {

void TOPSCORE::describe(engine::Fields& f) {
    f.field("ICE1", ICE1);
    f.field("ICE2", ICE2);
}

void TOPSCORE::start() {
    // With both flags set the second level's text is the one left on screen.
    if (ICE1) judge(prefkeys::FastesttimeV2, prefkeys::HighScore1);
    if (ICE2) judge(prefkeys::FastesttimeV22, prefkeys::HighScore11);
}

void TOPSCORE::judge(const char* resultKey, const char* recordKey) {
    // A finish time is better when it is faster.
    const RecordRules rules{recordKey, "Fastest Time: ", "\nYour Time: ", false, formatTwoDigits};
    show(prefs().getFloat(resultKey), rules);
}

}  // namespace valdora
