#pragma once
#include "engine/world/script.h"

namespace valdora {

// A person pacing: walks along its own right axis at a speed drawn afresh every step and
// turns about at a fixed interval. One that drops into the sea goes a second later.
class moveforward : public engine::Script {
public:
    const char* typeName() const override { return "moveforward"; }
    void describe(engine::Fields& f) override;

    void fixedUpdate() override;
    // The sea surface: the person goes a second later.
    void onTriggerEnter(engine::GameObject& other) override;

    float Speed = 0.0f;  // walking speed bounds, units per game second (either order)
    float Speed2 = 0.0f;
    bool people = false;    // walk; without it the object only turns about
    float timerss2 = 0.0f;  // game seconds to the next about-turn
    float turntime = 0.0f;  // game seconds between about-turns
};

}  // namespace valdora
