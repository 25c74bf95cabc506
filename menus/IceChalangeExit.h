#pragma once
#include "engine/world/script.h"

namespace valdora {

// The challenge course's exit volume: the liner reaching it ends the run.
class IceChalangeExit : public engine::Script {
public:
    const char* typeName() const override { return "IceChalangeExit"; }

    // The liner, known by its name, opens the menu.
    void onTriggerEnter(engine::GameObject& other) override;
};

}  // namespace valdora
