#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "sinking/SpawningScript.h"

namespace valdora {

// A falling thing meeting the sea: one splash where it hit, and the thing itself goes a
// moment later.
class Splash : public SpawningScript {
public:
    const char* typeName() const override { return "Splash"; }
    void describe(engine::Fields& f) override;

    // The first sea-surface contact makes the splash and sets the removal.
    void onTriggerEnter(engine::GameObject& other) override;

    std::vector<engine::TemplateRef> Water1;  // splash effects to pick from

private:
    bool onoff = true;  // not yet set off
};

}  // namespace valdora
