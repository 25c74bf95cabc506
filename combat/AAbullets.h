#pragma once
#include "engine/base/asset_refs.h"
#include "engine/world/script.h"

namespace valdora {

// A gun's shell: lives 2 game seconds and bursts at every impact on the way.
class AAbullets : public engine::Script {
public:
    const char* typeName() const override { return "AAbullets"; }
    void describe(engine::Fields& f) override;

    // Once: the shell's end is set 2 game seconds ahead.
    void start() override;
    // Each collision spawns one burst; the shell flies on.
    void onCollisionEnter(engine::GameObject& other) override;

    engine::TemplateRef Explosion;

private:
    bool warned_ = false;  // one warning for a shell with no burst set
};

}  // namespace valdora
