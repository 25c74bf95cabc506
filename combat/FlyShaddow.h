#pragma once
#include <vector>

#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// A helicopter's shadow on the ground: follows the nearest object tagged "Heli", looking
// for it anew every 0.4 game seconds, and goes when there is none to follow or when it
// enters a "DeleteShaddow" volume.
class FlyShaddow : public engine::Script {
public:
    const char* typeName() const override { return "FlyShaddow"; }

    // Every frame: the search, then the shadow under its helicopter.
    void update() override;
    void onTriggerEnter(engine::GameObject& other) override;

private:
    void search();

    engine::ObjectRef myTarget;             // the helicopter followed
    std::vector<engine::ObjectRef> target;  // the latest search result
    float timeUpdate = 0.0f;                // game seconds to the next search
};

}  // namespace valdora
