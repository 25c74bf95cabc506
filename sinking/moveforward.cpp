/*
 * Paces an object to and fro: a countdown turns it half a circle about its up axis, and the walk
 * follows its own right axis, so each turn reverses the direction without a separate flag. Contact
 * with the sea ends it after a delay.
 */
#include "sinking/moveforward.h"

#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kSeaRemovalDelay = 1.0f;
}  // namespace

void moveforward::describe(engine::Fields& f) {
    f.field("Speed", Speed);
    f.field("Speed2", Speed2);
    f.field("people", people);
    f.field("timerss2", timerss2);
    f.field("turntime", turntime);
}

void moveforward::fixedUpdate() {
    const float dt = deltaTime();
    timerss2 -= dt;
    if (timerss2 < 0.0f) {
        object().rotateOwn(engine::kUp, 180.0f);
        // Reset rather than added to, so the overshoot below zero is dropped and an interval can
        // run slightly longer than `turntime`. With `turntime` at 0 the object turns about in each
        // step that has a positive dt.
        timerss2 = turntime;
    }
    if (people) object().translateOwn(engine::kRight * (randomRange(Speed, Speed2) * dt));
}

void moveforward::onTriggerEnter(engine::GameObject& other) {
    // Asked again on every sea contact; the earliest removal stands.
    if (other.tag() == tags::SeaSurface) destroy(&object(), kSeaRemovalDelay);
}

}  // namespace valdora
