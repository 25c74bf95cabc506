#pragma once
#include "engine/world/script.h"

namespace valdora {

// Removes its object a fixed time after the script has started.
class DeleteObjecttimer : public engine::Script {
public:
    const char* typeName() const override { return "DeleteObjecttimer"; }
    void describe(engine::Fields& f) override;

    // Once, the first time the script is enabled: the countdown runs from here.
    void start() override;

    float timerdel = 11.0f;  // game seconds from start to removal
};

}  // namespace valdora
