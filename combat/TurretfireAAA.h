#pragma once
#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// An anti-aircraft gun that never turns: while an "Enemy" is in its range volume it fires a
// shell along its own forward axis, throws a casing out to its right and shows a muzzle
// flash, at most once per `coolDown`.
class TurretfireAAA : public engine::Script {
public:
    const char* typeName() const override { return "TurretfireAAA"; }
    void describe(engine::Fields& f) override;

    // Every frame: the cool-down, and a shot when a target is set and it has passed.
    void update() override;
    // An "Enemy" entering or staying in the range volume becomes the target; one leaving it
    // clears the target, whichever enemy that was.
    void onTriggerEnter(engine::GameObject& other) override;
    void onTriggerStay(engine::GameObject& other) override;
    void onTriggerExit(engine::GameObject& other) override;

    engine::TemplateRef projectile;      // the shell, with a rigid body
    float projectileSpeed = 0.0f;        // units per game second
    engine::TemplateRef emptyshell;      // the casing, with a rigid body
    float emptyshellspeed = 0.0f;        // units per game second
    engine::ObjectRef shellcasepos;      // where casings appear, and their rotation
    engine::TemplateRef particlePrefab;  // the muzzle flash
    float coolDown = 0.0f;               // least game seconds between two shots
    float timer = 0.0f;                  // game seconds since the last shot

private:
    void fire();
    void aimAt(engine::GameObject& other);
    engine::GameObject* launch(const engine::TemplateRef& templ, const engine::GameObject& from,
                               const engine::Vec3& velocity);

    engine::ObjectRef mytarget;
};

}  // namespace valdora
