#include "sinking/PlaySoundAwake.h"

#include <string>

#include "engine/application.h"
#include "engine/fields.h"
#include "engine/game_object.h"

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
    if (clips.empty()) {
        app().warn("PlaySoundAwake on " + object().path() + ": " + field + " is empty, so no sound is played");
        return;
    }
    const int pick = randomIndex(static_cast<int>(clips.size()));
    playClip(clips[static_cast<std::size_t>(pick)], object().position(), Volume);
}

}  // namespace valdora
