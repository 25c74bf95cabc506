/*
 * Schedules its object's removal once, from start(), using timerdel as the delay.
 */
#include "sinking/DeleteObjecttimer.h"

#include "engine/world/fields.h"

namespace valdora {

void DeleteObjecttimer::describe(engine::Fields& f) { f.field("timerdel", timerdel); }

void DeleteObjecttimer::start() { destroy(&object(), timerdel); }

}  // namespace valdora
