#pragma once
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// One funnel's break-away: sparks fly, the two stays go slack and fall, the smoke is cut loose
// to die out where it is, and the funnel removes itself some time after it has reached the
// sea. Left disabled by the level data; the sinking timeline enables it.
class SmokeStack : public engine::Script {
public:
    const char* typeName() const override { return "SmokeStack"; }
    void describe(engine::Fields& f) override;

    // Once, the first time the script is enabled: the break begins.
    void start() override;
    // The first sea-surface contact sets the funnel's removal 35 game seconds ahead.
    void onTriggerEnter(engine::GameObject& other) override;

    // Cuts the smoke loose: it leaves the funnel, stops making particles and removes its
    // object once the last one has died.
    void Detachparticals();

    engine::ObjectRef emit;     // carries the funnel's smoke emitter
    engine::ObjectRef rope;     // first stay; its body is held (kinematic, no gravity) until released
    engine::ObjectRef rope2;    // second stay, as rope
    engine::ObjectRef sparks;   // shown when the break begins
    engine::ObjectRef sparks2;  // shown when the stays are gone
    engine::ObjectRef Reebar;   // also shown when the break begins

private:
    engine::Sequence EnableFall();

    bool onoff = true;   // the sea contact has not been handled yet
    bool onoff2 = true;  // the break has not been started yet
};

}  // namespace valdora
