#pragma once
#include "engine/world/script.h"

namespace valdora {

// On the liner: until its first iceberg strike the liner collides as its first collider, the
// square-ended box whose reach decides when it strikes and when it crosses a line; from
// that strike on, as the colliders after it, which follow the drawn hull's plan, so that a
// bow that met the ice at an angle closes on it and rides along it instead of standing off.
class StruckShape : public engine::Script {
public:
    const char* typeName() const override { return "StruckShape"; }
    void onCollisionEnter(engine::GameObject& other) override;

private:
    bool struck_ = false;
};

}  // namespace valdora
