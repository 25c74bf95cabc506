#pragma once
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// Switches an object on when its own object reaches the sea surface.
class OnTriggerEnable : public engine::Script {
public:
    const char* typeName() const override { return "OnTriggerEnable"; }
    void describe(engine::Fields& f) override;

    void onTriggerEnter(engine::GameObject& other) override;

    engine::ObjectRef EnableObj1;
};

}  // namespace valdora
