#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// A homing rocket (the ships' fireworks among them): flies ahead along its own forward axis,
// slowing by 1 unit per game second, turns toward the object named "FireWorktarget" and
// bursts once it has flown `myRange`, when there is no target, or on meeting a "Scud".
class SAMrocket : public engine::Script {
public:
    const char* typeName() const override { return "SAMrocket"; }
    void describe(engine::Fields& f) override;

    // Every frame: fly, look for the target, burst when due, turn toward the target.
    void update() override;
    // A "Scud" met by collision or in a trigger volume bursts the rocket.
    void onCollisionEnter(engine::GameObject& other) override;
    void onTriggerEnter(engine::GameObject& other) override;

    // Leaves the three trails where they are, emitting no more, to fade out on their own.
    void Detachparticals();

    engine::ObjectRef emit, emit2, emit3;        // the trails, children with a ParticleEmitter
    std::vector<engine::TemplateRef> explosion;  // bursts, one spawned at random
    float myRange = 0.0f;                        // distance flown before it bursts, units
    float mySpeed = 0.0f;                        // units per game second along its forward axis
    engine::ObjectRef LookAt;                    // the target, found anew every frame

private:
    void burstOnScud(const engine::GameObject& other);
    void burst();

    engine::ObjectRef myTarget;  // whose placement the rocket turns toward
    bool onoff = true;           // not burst yet
    float myDist = 0.0f;         // distance flown so far
};

}  // namespace valdora
