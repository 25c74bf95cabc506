#pragma once
#include "engine/world/script.h"

namespace valdora {

// One ice field of the challenge course: the liner passing through it counts once.
class IceChallengePoints : public engine::Script {
public:
    const char* typeName() const override { return "IceChallengePoints"; }
    void describe(engine::Fields& f) override;

    // The liner, known by its name, counts the field once; the field then goes.
    void onTriggerEnter(engine::GameObject& other) override;

    float Countit = 0.0f;  // working copy of the stored count, refreshed on every entry

private:
    // The field goes only at the end of the frame; a second entry before then (another
    // physics step of the same frame) must not count the field again.
    bool counted = false;
};

}  // namespace valdora
