#pragma once
#include "engine/world/script.h"

namespace valdora {

// Clears away its object (a spent casing, say) when it strikes the sea named "Ocean".
class DestroyGameOBJ : public engine::Script {
public:
    const char* typeName() const override { return "DestroyGameOBJ"; }
    void onCollisionEnter(engine::GameObject& other) override;
};

}  // namespace valdora
