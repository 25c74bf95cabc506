#pragma once
#include "engine/world/script.h"

namespace valdora {

// Escape takes the player back to the main menu from any scene that carries this.
class ExitGame : public engine::Script {
public:
    const char* typeName() const override { return "ExitGame"; }

    // Every physics step: a frame without a step never sees that frame's Escape.
    void fixedUpdate() override;
};

}  // namespace valdora
