#pragma once
#include "engine/world/script.h"

namespace valdora {

// A falling thing that is cleared away 2 game seconds after it reaches the sea.
class hitseadel : public engine::Script {
public:
    const char* typeName() const override { return "hitseadel"; }
    void describe(engine::Fields& f) override;

    // Every sea-surface contact asks for the removal; the earliest request stands.
    void onTriggerEnter(engine::GameObject& other) override;
};

}  // namespace valdora
