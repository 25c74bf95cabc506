#pragma once
#include "engine/world/script.h"

namespace valdora {

// The challenge level's counter: starts the run at 0 ice fields and shows the count.
class IceChallengePointsAdd : public engine::Script {
public:
    const char* typeName() const override { return "IceChallengePointsAdd"; }

    // Once, when the challenge level starts.
    void start() override;
    // Every frame.
    void update() override;
};

}  // namespace valdora
