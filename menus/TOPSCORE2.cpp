#include "menus/TOPSCORE2.h"

#include "engine/world/prefs.h"
#include "menus/number_format.h"
#include "menus/pref_keys.h"

namespace valdora {

void TOPSCORE2::start() {
    // The screen shows, and the record keeps, the clock left at the rescue plus one.
    const float result = prefs().getFloat(prefkeys::MostLivesSaved) + 1.0f;
    const RecordRules rules{prefkeys::HighScore1passenger, "Most Passengers Saved: ", "\nPassengers You Saved: ", true,
                            formatTwoDigits};
    show(result, rules);
}

}  // namespace valdora
