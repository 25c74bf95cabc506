/*
 * Zeroes the stored ice field count on start, then copies it into the text on every update, so
 * increments from other scripts show up.
 */
#include "menus/IceChallengePointsAdd.h"

#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "engine/world/ui.h"
#include "menus/number_format.h"
#include "menus/pref_keys.h"

namespace valdora {

void IceChallengePointsAdd::start() { prefs().setFloat(prefkeys::ICE, 0.0f); }

void IceChallengePointsAdd::update() {
    if (auto* text = object().getComponent<engine::Text>())
        text->setText(formatPlainNumber(prefs().getFloat(prefkeys::ICE)));
}

}  // namespace valdora
