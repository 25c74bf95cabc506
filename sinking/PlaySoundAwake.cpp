/*
 * Draws a clip from each list in use and plays it at the object's position when the script starts.
 * The draws are separate, so a first list that yields nothing does not stop the second sound.
 */
#include "sinking/PlaySoundAwake.h"

#include <string>

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

void PlaySoundAwake::describe(engine::Fields& f) {
    f.field("Volume", Volume);
    f.field("playsoundclip", playsoundclip);
    f.field("playsoundclip2", playsoundclip2);
    f.field("SecondSound", SecondSound);
}

void PlaySoundAwake::start() {
    playOneOf(playsoundclip, "playsoundclip");
    if (SecondSound) playOneOf(playsoundclip2, "playsoundclip2");
}

void PlaySoundAwake::playOneOf(const std::vector<engine::ClipRef>& clips, const char* field) {
    // A null draw skips this list's sound only.
    if (const engine::ClipRef* clip = randomElement(clips, field, "so no sound is played"))
        playClip(*clip, object().position(), Volume);
}

}  // namespace valdora
