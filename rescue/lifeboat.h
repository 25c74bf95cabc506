#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"
#include "engine/world/turn_memo.h"

namespace engine {
class RigidBody;
}

namespace valdora {

// Every lifeboat of the sinking and the rescue, in one of three roles set by level data:
// hanging on the davits (LBoriginal), falling to the sea (lifeboatdeploy), or under way on
// the water (OnWater), where it is a rescue target.
class lifeboat : public engine::Script {
public:
    const char* typeName() const override { return "lifeboat"; }
    void describe(engine::Fields& f) override;

    // Once, when the boat starts: a boat on the water gets its height and trim locked 10 s
    // later.
    void start() override;
    // Every physics step: an on-water boat's turn decays, it is pushed and it turns.
    void fixedUpdate() override;
    // The boat touching the sea, a lowered boat, or a rescue target.
    void onTriggerEnter(engine::GameObject& other) override;

    std::vector<engine::TemplateRef> lifeboataway;  // on-water boats a lowered one becomes
    engine::ComponentRef<engine::RigidBody> Boat;   // the body the push acts on
    float Speed2 = 0.0f;                            // push along the boat's own x axis
    float TurnS = 0.0f;                             // degrees per game second about the boat's own down axis
    bool lifeboatdeploy = false;
    bool OnWater = false;
    bool LBoriginal = false;
    bool Neg = false;  // a contact kicks the turn to +2, decaying to 0
    bool Pos = false;  // a contact kicks the turn to -2, rising to 0

private:
    engine::Sequence LightFilck();

    engine::TurnMemo turn_;  // mostly no turn at all, between kicks
    bool onoff = true;       // the lowered boat has not been replaced yet
};

}  // namespace valdora
