/*
 * Answers scene controls with sound, light and fireworks, and settles the awards from stored
 * preferences when the scene starts. Two independent limits hold back repeats: FireWorks()
 * compares timer, advanced by update(), with coolDown, while PlayHorn() is blocked by onoff3 until
 * the Hoot() sequence sets it again. Escape and Menus() both lead to the menu scene, except that
 * Escape quits when inmenu is set.
 */
#include "rescue/ShipFeatures.h"

#include <cstddef>

#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/input.h"
#include "engine/world/prefs.h"
#include "menus/pref_keys.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr int kLifeJacketEarned = 10;   // the one value the main menu shows the icon for
constexpr float kRescueAwardAt = 7.0f;  // above shows the award, below hides it
constexpr double kHornRest = 8.0;       // game seconds between two blasts
const engine::Vec3 kBackward{0.0f, 0.0f, -1.0f};
}  // namespace

void ShipFeatures::describe(engine::Fields& f) {
    f.field("playsoundclip", playsoundclip);
    f.field("projectileL2", projectileL2);
    f.field("projectileSpeed", projectileSpeed);
    f.field("FireWorkPoint", FireWorkPoint);
    f.field("coolDown", coolDown);
    f.field("timer", timer);
    f.field("ShopMenuSelect", ShopMenuSelect);
    f.field("Spot", Spot);
    f.field("Rescuedmen", Rescuedmen);
    f.field("RescueAward", RescueAward);
    f.field("RescueAwardDONE", RescueAwardDONE);
    f.field("LifeJacketaward", LifeJacketaward);
    f.field("inmenu", inmenu);
    f.handler("PlayHorn", [this] { PlayHorn(); });
    f.handler("FireWorks", [this] { FireWorks(); });
    f.handler("Spotlight", [this] { Spotlight(); });
    f.handler("Menus", [this] { Menus(); });
    f.handler("deleteit", [this] { deleteit(); });
}

void ShipFeatures::start() {
    if (LifeJacketaward) prefs().setInt(prefkeys::LifeJacket, kLifeJacketEarned);
    onoff3 = true;
    if (ShopMenuSelect) {
        Rescuedmen = prefs().getFloat(prefkeys::LifeRescued);
        // Exactly 7, the usual win, leaves both as the scene has them.
        if (Rescuedmen > kRescueAwardAt) {
            setActive(RescueAward, true);
            setActive(RescueAwardDONE, true);
        }
        if (Rescuedmen < kRescueAwardAt) {
            setActive(RescueAward, false);
            setActive(RescueAwardDONE, false);
        }
    }
}

void ShipFeatures::update() {
    timer += deltaTime();
    if (input().escapeWentDown()) {
        if (!inmenu)
            loadScene(scenes::Menu);
        else
            quit();
    }
}

void ShipFeatures::FireWorks() {
    // The lookup replaces whatever FireWorkPoint held, even when the cooldown then refuses the
    // launch.
    FireWorkPoint = findByName(names::FireWorkPoint1);
    Target = FireWorkPoint;
    // Strictly greater: with coolDown 3, a request at timer 3.0 is refused.
    if (timer > coolDown) Fire2();
}

void ShipFeatures::Fire2() {
    engine::GameObject* from = Target.get();
    if (!from) {
        app().warn("ShipFeatures on " + object().path() + ": no active object named \"" + names::FireWorkPoint1 +
                   "\" to launch fireworks from");
        // timer is left alone here and on the next early return, so a failed try does not start a
        // new cooldown.
        return;
    }
    const engine::TemplateRef* firework = randomElement(projectileL2, "projectileL2", "no firework to launch");
    if (!firework) return;
    engine::GameObject* rocket = spawn(*firework, from->position(), from->rotation());
    // This object's own rotation, not the launch point's, directs the rocket: unrotated, with
    // projectileSpeed 20, it gives (0, 0, -20).
    if (rocket)
        if (auto* body = rocket->getComponent<engine::RigidBody>())
            body->setVelocity(object().rotation() * kBackward * projectileSpeed);
    timer = 0.0f;
}

void ShipFeatures::Spotlight() {
    // onoff starts false whatever state the scene gives Spot, so the first call asks for it to be
    // on.
    onoff = !onoff;
    setActive(Spot, onoff);
}

void ShipFeatures::PlayHorn() {
    if (!onoff3) return;
    engine::GameObject* spot = Spot.get();
    if (!spot) {
        app().warn("ShipFeatures on " + object().path() + ": Spot is not set, nowhere to sound the horn");
        return;
    }
    const engine::ClipRef* horn = randomElement(playsoundclip, "playsoundclip", "no horn to sound");
    if (!horn) return;
    playClip(*horn, spot->position(), 1.0f);
    // Reached only once a clip has been chosen and played, so a missing spot or clip costs no rest
    // period.
    startSequence(Hoot());
}

engine::Sequence ShipFeatures::Hoot() {
    onoff3 = false;
    co_await wait(kHornRest);
    onoff3 = true;
}

void ShipFeatures::Menus() { loadScene(scenes::Menu); }

// Clears the life jacket and rescue records too; Rescuedmen keeps the value read at start.
void ShipFeatures::deleteit() { prefs().deleteAll(); }

}  // namespace valdora
