/*
 * Ask shows the panel, while Yes and No both hide it.
 */
#include "menus/EraseRecordsConfirm.h"

#include "engine/world/fields.h"
#include "engine/world/prefs.h"

namespace valdora {

void EraseRecordsConfirm::describe(engine::Fields& f) {
    f.field("panel", panel);
    f.handler("Ask", [this] { Ask(); });
    f.handler("Yes", [this] { Yes(); });
    f.handler("No", [this] { No(); });
}

void EraseRecordsConfirm::Ask() { setActive(panel, true); }

void EraseRecordsConfirm::Yes() {
    // Clears the preference store as a whole, so the life-jacket award goes along with the
    // records.
    prefs().deleteAll();
    setActive(panel, false);
}

void EraseRecordsConfirm::No() { setActive(panel, false); }

}  // namespace valdora
