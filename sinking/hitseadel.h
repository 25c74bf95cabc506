#pragma once
#include "engine/world/script.h"

namespace valdora {

// A falling thing that is cleared away 2 game seconds after it reaches the sea.
class hitseadel : public engine::Script {
public:
    const char* typeName() const override { return "hitseadel"; }
    void describe(engine::Fields& f) override;

    // After a physics step, enabled or not, for each volume entry.
    void onTriggerEnter(engine::GameObject& other) override;
};

}  // namespace valdora
