#include "menus/IceChallengePoints.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/prefs.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {

void IceChallengePoints::describe(engine::Fields& f) { f.field("Countit", Countit); }

void IceChallengePoints::onTriggerEnter(engine::GameObject& other) {
    Countit = prefs().getFloat(prefkeys::ICE);
    // The liner is known by its name; its tag is not what marks it here.
    if (counted || other.name() != names::Valdora) return;
    counted = true;
    Countit += 1.0f;
    prefs().setFloat(prefkeys::ICE, Countit);
    destroy(&object());
}

}  // namespace valdora
