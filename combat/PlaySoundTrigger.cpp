/*
 * Checks each collision against a tag or name and plays one random clip at its own position for
 * every test passed.
 */
#include "combat/PlaySoundTrigger.h"

#include "engine/physics/collider.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

void PlaySoundTrigger::describe(engine::Fields& f) {
    f.field("playsoundclip", playsoundclip);
    f.field("Nuke", Nuke);
}

// The three tests are independent: one contact may pass more than one.
void PlaySoundTrigger::onCollisionEnter(engine::GameObject& other) {
    // Only this test reads onoffsound, but all three clear it, so a nuke that has already sounded
    // on the ground stays silent on an iceberg and keeps its collider.
    if (onoffsound && other.tag() == tags::IceBurg) {
        play();
        setEnabled(object().getComponent<engine::Collider>(), false);
        onoffsound = false;
    }
    if (Nuke && other.tag() == tags::Ground) {
        play();
        onoffsound = false;
    }
    if (other.name() == names::AAA) {
        play();
        onoffsound = false;
    }
}

void PlaySoundTrigger::play() {
    if (const engine::ClipRef* clip = randomElement(playsoundclip, "playsoundclip", "so there is nothing to pick"))
        playClip(*clip, object().position(), 1.0f);
}

}  // namespace valdora
