#include "sinking/PlaySoundAwake2.h"

#include "engine/application.h"
#include "engine/fields.h"
#include "engine/game_object.h"

namespace valdora {

void PlaySoundAwake2::describe(engine::Fields& f) {
    f.field("Volume", Volume);
    f.field("Timers", Timers);
    f.field("playsoundclip", playsoundclip);
}

void PlaySoundAwake2::update() {
    Timers -= deltaTime();
    if (Timers >= 0.0f || !onoff) return;
    onoff = false;
    if (playsoundclip.empty()) {
        app().warn("PlaySoundAwake2 on " + object().path() + ": playsoundclip is empty, so no sound is played");
        return;
    }
    const int pick = randomIndex(static_cast<int>(playsoundclip.size()));
    playClip(playsoundclip[static_cast<std::size_t>(pick)], object().position(), Volume);
}

}  // namespace valdora
