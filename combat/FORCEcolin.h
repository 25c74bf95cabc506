#pragma once
#include "engine/world/script.h"

namespace valdora {

// A blast: every physics step it pushes each rigid body within `radius` away from itself;
// the first step that finds anything near sets its own end half a game second later.
class FORCEcolin : public engine::Script {
public:
    const char* typeName() const override { return "FORCEcolin"; }
    void describe(engine::Fields& f) override;

    // Every physics step: the push.
    void fixedUpdate() override;

    float radius = 2.0f;  // reach, units
    float power = 2.0f;   // strength of the push
};

}  // namespace valdora
