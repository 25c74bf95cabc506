#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// The small things a player can do in a scene: horn, fireworks, spotlight, back to the
// menu, erase the records, Escape. On start it also hands out the awards.
class ShipFeatures : public engine::Script {
public:
    const char* typeName() const override { return "ShipFeatures"; }
    void describe(engine::Fields& f) override;

    // Once, when the scene starts: awards.
    void start() override;
    // Every frame: the firework timer and the Escape key.
    void update() override;

    void PlayHorn();
    void FireWorks();
    void Spotlight();
    void Menus();
    void deleteit();

    std::vector<engine::ClipRef> playsoundclip;     // horn blasts
    std::vector<engine::TemplateRef> projectileL2;  // fireworks, each with a rigid body
    float projectileSpeed = 0.0f;
    engine::ObjectRef FireWorkPoint;  // looked up as "FireWorkPoint1" on every launch request
    float coolDown = 0.0f;            // game seconds between two launches
    float timer = 0.0f;               // game seconds since the last launch
    bool ShopMenuSelect = false;      // show or hide the rescue award on start
    engine::ObjectRef Spot;           // the spotlight, and where the horn sounds
    float Rescuedmen = 0.0f;          // "LifeRescued" as read on start
    engine::ObjectRef RescueAward, RescueAwardDONE;
    bool LifeJacketaward = false;  // grant the life jacket on start
    bool inmenu = false;           // Escape quits instead of returning to the menu

private:
    void Fire2();
    engine::Sequence Hoot();

    engine::ObjectRef Target;  // the launch point, whose placement each launch reads
    bool onoff = false;        // the spotlight is on
    bool onoff3 = false;       // the horn may sound
};

}  // namespace valdora
