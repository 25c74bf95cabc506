#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"
#include "sinking/SpawningScript.h"

namespace valdora {

// A building or vehicle that lets a person run out when a blast ("Bomb", "Nuke") or the
// anti-aircraft gun named "AAA" reaches its trigger volume. A blast spawn re-arms both kinds
// 18 game seconds later; a gun spawn stays spent until then.
class CreatPeopleManRun : public SpawningScript {
public:
    const char* typeName() const override { return "CreatPeopleManRun"; }
    void describe(engine::Fields& f) override;

    void start() override;
    // A blast lets one of People run out, the "AAA" gun one of RandomPeople, each if armed.
    void onTriggerEnter(engine::GameObject& other) override;

    bool building = false;                          // a gun contact spawns at this object's own position
    bool truck = false;                             // a gun contact spawns at SPAW (building wins when both are set)
    std::vector<engine::TemplateRef> People;        // picked from on a blast contact
    engine::ObjectRef SPAW;                         // a vehicle's spawn point
    std::vector<engine::TemplateRef> RandomPeople;  // picked from on a gun contact

private:
    engine::Sequence Clear();

    // Both stay false until start, so a spawner never enabled never spawns.
    bool off2 = false;  // the blast spawn is armed
    bool off3 = false;  // the gun spawn is armed
};

}  // namespace valdora
