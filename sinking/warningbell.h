#pragma once
#include "engine/base/asset_refs.h"
#include "engine/world/script.h"

namespace valdora {

// The lookout's bell: rings once as the first iceberg enters its volume, on the copies the
// level data arms.
class warningbell : public engine::Script {
public:
    const char* typeName() const override { return "warningbell"; }
    void describe(engine::Fields& f) override;

    // The first thing tagged "IceBurg" to enter rings an armed copy.
    void onTriggerEnter(engine::GameObject& other) override;

    engine::ClipRef warningbells;
    bool onoff = false;  // armed; a copy left unarmed never rings
};

}  // namespace valdora
