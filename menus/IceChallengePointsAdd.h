#pragma once
#include "engine/world/script.h"

namespace valdora {

// The challenge level's counter: starts the run at 0 ice fields and shows the count.
class IceChallengePointsAdd : public engine::Script {
public:
    const char* typeName() const override { return "IceChallengePointsAdd"; }

    // The stored count set to 0.
    void start() override;
    // The stored count shown in the object's text.
    void update() override;
};

}  // namespace valdora
