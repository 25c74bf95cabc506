/*
 * Fires on a timer while a target is held. The trigger callbacks set and clear mytarget, update
 * reads it together with the timer, and fire spawns the flash, casing and shell before starting
 * the wait again. The target only permits the shot; its position is not used.
 */
#include "combat/TurretfireAAA.h"

#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr float kFlashLife = 5.0f;
}  // namespace

void TurretfireAAA::describe(engine::Fields& f) {
    f.field("projectile", projectile);
    f.field("projectileSpeed", projectileSpeed);
    f.field("emptyshell", emptyshell);
    f.field("emptyshellspeed", emptyshellspeed);
    f.field("shellcasepos", shellcasepos);
    f.field("particlePrefab", particlePrefab);
    f.field("coolDown", coolDown);
    f.field("timer", timer);
}

void TurretfireAAA::update() {
    // Time adds up without a target too, so a gun that has been idle fires on the first update
    // after an enemy appears. With coolDown 0.5 and frames of 0.2, the shot comes at 0.6.
    timer += deltaTime();
    if (mytarget && coolDown < timer) fire();
}

void TurretfireAAA::fire() {
    const engine::GameObject& gun = object();
    if (particlePrefab) destroy(spawn(particlePrefab, gun.position(), gun.rotation()), kFlashLife);
    // The casing takes its placement from shellcasepos but its direction from the gun's own right.
    if (const engine::GameObject* casePos = shellcasepos.get())
        launch(emptyshell, *casePos, gun.right() * emptyshellspeed);
    launch(projectile, gun, gun.forward() * projectileSpeed);
    timer = 0.0f;
}

// Spawns at `from`'s placement and sets the copy's velocity; an unset template is a gun
// without that part (no casings, say), not an error.
engine::GameObject* TurretfireAAA::launch(const engine::TemplateRef& templ, const engine::GameObject& from,
                                          const engine::Vec3& velocity) {
    if (!templ) return nullptr;
    engine::GameObject* copy = spawn(templ, from.position(), from.rotation());
    if (auto* body = copy ? copy->getComponent<engine::RigidBody>() : nullptr) body->setVelocity(velocity);
    return copy;
}

void TurretfireAAA::aimAt(engine::GameObject& other) {
    if (other.tag() == tags::Enemy) mytarget = &other;
}

void TurretfireAAA::onTriggerEnter(engine::GameObject& other) { aimAt(other); }
// Staying counts as well as entering, so when one of two enemies leaves and clears the target, the
// next stay report of the other sets it again.
void TurretfireAAA::onTriggerStay(engine::GameObject& other) { aimAt(other); }

void TurretfireAAA::onTriggerExit(engine::GameObject& other) {
    if (other.tag() == tags::Enemy) mytarget = {};
}

}  // namespace valdora
