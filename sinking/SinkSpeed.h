#pragma once
#include "engine/world/script.h"

namespace valdora {

// The hull's slow settling after the liner is frozen: a descent along its own down axis whose
// speed grows without limit for as long as the script runs.
class SinkSpeed : public engine::Script {
public:
    const char* typeName() const override { return "SinkSpeed"; }
    void describe(engine::Fields& f) override;

    // The speed grows by its fixed amount, then the object sinks by it.
    void fixedUpdate() override;

    float SinkSpeed1 = 0.0001f;  // units per game second; grows by a fixed amount each step
};

}  // namespace valdora
