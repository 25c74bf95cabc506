#pragma once
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// On an iceberg's trigger volume: the liner ploughing into it shows the breaking water,
// once.
class IceBurgTrigger : public engine::Script {
public:
    const char* typeName() const override { return "IceBurgTrigger"; }
    void describe(engine::Fields& f) override;

    // The first time something tagged "Ship" enters, BrakeWater is shown.
    void onTriggerEnter(engine::GameObject& other) override;

    engine::ObjectRef BrakeWater;  // inactive in the level data

private:
    bool onoff = true;  // not yet set off
};

}  // namespace valdora
