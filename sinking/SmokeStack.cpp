/*
 * Runs a funnel's break as a timed sequence begun by start: effects first, the stays released
 * after 0.5 seconds, then 2 seconds later the smoke detached and the stays destroyed. The funnel's
 * own removal is separate, set by sea contact and guarded by its own flag, so it does not wait for
 * the sequence to finish.
 */
#include "sinking/SmokeStack.h"

#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/particle_emitter.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
// A funnel lies in the sea this long before it goes.
constexpr float kRemovalDelay = 35.0f;

// Hands a stay over to the physics simulation. An absent object or body is passed over, so the
// rest of the break still runs when a stay is not there.
void release(const engine::ObjectRef& stay) {
    engine::GameObject* o = stay.get();
    engine::RigidBody* body = o ? o->getComponent<engine::RigidBody>() : nullptr;
    if (!body) return;
    body->setUseGravity(true);
    body->setKinematic(false);
}
}  // namespace

void SmokeStack::describe(engine::Fields& f) {
    f.field("emit", emit);
    f.field("rope", rope);
    f.field("rope2", rope2);
    f.field("sparks", sparks);
    f.field("sparks2", sparks2);
    f.field("Reebar", Reebar);
    f.handler("Detachparticals", [this] { Detachparticals(); });
}

void SmokeStack::start() {
    if (!onoff2) return;
    startSequence(EnableFall());
    onoff2 = false;
}

engine::Sequence SmokeStack::EnableFall() {
    setActive(sparks, true);
    setActive(Reebar, true);
    co_await wait(0.5);

    release(rope);
    release(rope2);
    // The released stays get these 2 seconds to fall in view before they are destroyed.
    co_await wait(2.0);

    Detachparticals();
    destroy(rope);
    destroy(rope2);
    setActive(sparks2, true);
}

void SmokeStack::Detachparticals() {
    engine::GameObject* o = emit.get();
    // An empty reference is passed over in silence; the warning below is kept for an object that
    // is there but carries no emitter. The handler can also bring control here outside the
    // sequence.
    if (!o) return;
    engine::ParticleEmitter* smoke = o->getComponent<engine::ParticleEmitter>();
    if (!smoke) {
        app().warn("SmokeStack on " + object().path() + ": emit names " + o->path() +
                   ", which has no ParticleEmitter, so no smoke is cut loose");
        return;
    }
    smoke->cutLoose();
}

void SmokeStack::onTriggerEnter(engine::GameObject& other) {
    if (other.tag() != tags::SeaSurface || !onoff) return;
    onoff = false;
    destroy(&object(), kRemovalDelay);
}

}  // namespace valdora
