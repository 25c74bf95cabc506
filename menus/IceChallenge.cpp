/*
 * Passes the challenge run's stored count to the shared record screen, under rules where the
 * higher count wins.
 */
#include "menus/IceChallenge.h"

#include "engine/world/prefs.h"
#include "menus/number_format.h"
#include "menus/pref_keys.h"

namespace valdora {

void IceChallenge::start() {
    const RecordRules rules{prefkeys::HighScore111, "MOST  ICE  FIELDS  PASSED  ", "\nICE  FIELDS  YOU  PASSED  ", true,
                            formatPlainNumber};
    show(prefs().getFloat(prefkeys::ICE), rules);
}

}  // namespace valdora
