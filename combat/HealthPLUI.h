#pragma once
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// The craft's three bars on screen, sized from the widths Heathbar leaves in the preference
// store, five times a game second from the first second on.
class HealthPLUI : public engine::Script {
public:
    const char* typeName() const override { return "HealthPLUI"; }
    void describe(engine::Fields& f) override;

    // Once: the first refresh waits a game second.
    void start() override;
    // Every frame: the refresh timer.
    void update() override;

    engine::ObjectRef loadbarH, loadbarA, loadbarF;  // health, armour and fuel bars (RectTransform)

private:
    void size(const engine::ObjectRef& bar, const char* key);

    float timer = 1.0f;  // game seconds to the next refresh
};

}  // namespace valdora
