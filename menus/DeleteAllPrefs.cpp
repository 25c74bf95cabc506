/*
 * Empties, on each update, the preference store where EnterName keeps names.
 */
#include "menus/DeleteAllPrefs.h"

#include "engine/world/prefs.h"

namespace valdora {

void DeleteAllPrefs::update() { prefs().deleteAll(); }

}  // namespace valdora
