/*
 * Counts a timer down by the frame time and plays one random clip at the object's position in the
 * first update that finds the timer below zero.
 */
#include "sinking/PlaySoundAwake2.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

void PlaySoundAwake2::describe(engine::Fields& f) {
    f.field("Volume", Volume);
    f.field("Timers", Timers);
    f.field("playsoundclip", playsoundclip);
}

void PlaySoundAwake2::update() {
    Timers -= deltaTime();
    // Exactly zero still waits, so a timer set to 0 fires in the first update with a delta time
    // above zero.
    if (Timers >= 0.0f || !onoff) return;
    // Cleared before the draw, so a list that yields no clip is not tried again on every update.
    onoff = false;
    if (const engine::ClipRef* clip = randomElement(playsoundclip, "playsoundclip", "so no sound is played"))
        playClip(*clip, object().position(), Volume);
}

}  // namespace valdora
