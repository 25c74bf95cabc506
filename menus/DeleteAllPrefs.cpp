/*
 * Clears the preference store again on each update(), without checking for content.
 */
#include "menus/DeleteAllPrefs.h"

#include "engine/prefs.h"

namespace valdora {

void DeleteAllPrefs::update() { prefs().deleteAll(); }

}  // namespace valdora
