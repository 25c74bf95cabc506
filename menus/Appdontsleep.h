#pragma once
#include "engine/world/script.h"

namespace valdora {

// Keeps the display from dimming or locking for the rest of the session.
class Appdontsleep : public engine::Script {
public:
    const char* typeName() const override { return "Appdontsleep"; }

    // Once; the setting belongs to the application and outlives this scene.
    void start() override;
};

}  // namespace valdora
