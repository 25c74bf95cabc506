/*
 * Flies, steers and bursts a rocket from update, with the two contact callbacks as a second way
 * into burst. Each frame slows it, moves it, adds to the distance flown and only then turns it, so
 * a new heading takes effect on the next frame's flight. The onoff flag is shared by all these
 * paths and lets just one burst happen.
 */
#include "combat/SAMrocket.h"

#include "engine/base/math.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/particle_emitter.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kRemovalDelay = 0.1f;  // the burst's own look outlives the rocket this long
}  // namespace

void SAMrocket::describe(engine::Fields& f) {
    f.field("emit", emit);
    f.field("emit2", emit2);
    f.field("emit3", emit3);
    f.field("explosion", explosion);
    f.field("myRange", myRange);
    f.field("mySpeed", mySpeed);
    f.handler("Detachparticals", [this] { Detachparticals(); });
}

void SAMrocket::update() {
    const float dt = deltaTime();
    engine::GameObject& rocket = object();
    mySpeed -= dt;
    LookAt = findByName(names::FireWorktarget);
    myTarget = LookAt;
    // Once the speed has fallen below 0 the rocket drifts backwards and the distance shrinks.
    rocket.translateOwn(engine::kForward * (dt * mySpeed));
    // If nothing else changes mySpeed, the distance peaks near half its square: a rocket starting
    // at 20 gets about 200 units, and a larger myRange is not reached.
    myDist += dt * mySpeed;
    if (myDist >= myRange && onoff) burst();
    if (engine::GameObject* target = myTarget.get())
        rocket.setRotation(engine::lookRotation(target->position() - rocket.position(), engine::kUp));
    else if (onoff)
        burst();
}

void SAMrocket::onCollisionEnter(engine::GameObject& other) { burstOnScud(other); }
void SAMrocket::onTriggerEnter(engine::GameObject& other) { burstOnScud(other); }

void SAMrocket::burstOnScud(const engine::GameObject& other) {
    if (onoff && other.tag() == tags::Scud) burst();
}

void SAMrocket::burst() {
    // The trails are cut loose before the removal is set, so they can fade out after the rocket
    // has gone.
    Detachparticals();
    if (const engine::TemplateRef* effect = randomElement(explosion, "explosion", "so there is nothing to pick"))
        spawn(*effect, object().position(), engine::Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // The rocket remains for another 0.1 game seconds, and without this a further frame or contact
    // would burst it again.
    onoff = false;
    destroy(&object(), kRemovalDelay);
}

void SAMrocket::Detachparticals() {
    for (const engine::ObjectRef* trail : {&emit, &emit2, &emit3}) {
        engine::GameObject* o = trail->get();
        if (!o) continue;
        if (auto* particles = o->getComponent<engine::ParticleEmitter>())
            particles->cutLoose();
        else
            app().warn("SAMrocket on " + object().path() + ": " + o->path() +
                       " has no ParticleEmitter, so that trail is not cut loose");
    }
}

}  // namespace valdora
