/*
 * Schedules the shell's removal as soon as it starts, then answers each impact by spawning
 * Explosion at the shell's own position and rotation, or, with no Explosion set, by logging a
 * single warning for that shell.
 */
#include "combat/AAbullets.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"

namespace valdora {

namespace {
constexpr float kShellLife = 2.0f;
}  // namespace

void AAbullets::describe(engine::Fields& f) { f.field("Explosion", Explosion); }

void AAbullets::start() { destroy(&object(), kShellLife); }

void AAbullets::onCollisionEnter(engine::GameObject& /*other*/) {
    if (!Explosion) {
        if (!warned_) app().warn("AAbullets on " + object().path() + ": Explosion is not set, so impacts show nothing");
        warned_ = true;
        return;
    }
    spawn(Explosion, object().position(), object().rotation());
}

}  // namespace valdora
