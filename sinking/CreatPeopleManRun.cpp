/*
 * Spawns people on trigger contacts, with one armed flag per kind of contact. onTriggerEnter()
 * clears the flag it uses, and after start() only Clear(), begun by a blast, sets them again.
 */
#include "sinking/CreatPeopleManRun.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr double kRearmDelay = 18.0;
}  // namespace

void CreatPeopleManRun::describe(engine::Fields& f) {
    f.field("building", building);
    f.field("truck", truck);
    f.field("People", People);
    f.field("SPAW", SPAW);
    f.field("RandomPeople", RandomPeople);
}

void CreatPeopleManRun::start() {
    off2 = true;
    off3 = true;
}

void CreatPeopleManRun::onTriggerEnter(engine::GameObject& other) {
    const bool blast = other.tag() == tags::Bomb || other.tag() == tags::Nuke;
    if (blast && off2) {
        spawnUprightOneOf(People, "People", object().position());
        off2 = false;
        startSequence(Clear());
    }
    // Not an else: an object that has both a blast tag and this name can set off both spawns.
    if (!off3 || other.name() != names::AAA) return;
    if (building) {
        spawnUprightOneOf(RandomPeople, "RandomPeople", object().position());
        off3 = false;
    } else if (truck) {
        // Cleared before SPAW is checked, so a missing spawn point still uses up the contact.
        off3 = false;
        if (engine::GameObject* at = SPAW.get())
            spawnUprightOneOf(RandomPeople, "RandomPeople", at->position());
        else
            app().warn("CreatPeopleManRun on " + object().path() + ": SPAW is gone, so nobody leaves the truck");
    }
}

engine::Sequence CreatPeopleManRun::Clear() {
    // A gun spawn 17 s after the blast is armed again 1 s later.
    co_await wait(kRearmDelay);
    off2 = true;
    off3 = true;
}

}  // namespace valdora
