#pragma once
#include <cstddef>
#include <optional>

#include "engine/base/asset_refs.h"
#include "engine/physics/physics_world.h"
#include "engine/world/camera.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// The rescue phase: swaps the liner for the rescue ship and its three views, then counts
// every lifeboat the player taps into Countdown's rescues. Sits on the ocean object,
// disabled until the sinking ends or the player skips it.
class RESCUEmission : public engine::Script {
public:
    const char* typeName() const override { return "RESCUEmission"; }
    void describe(engine::Fields& f) override;

    // Once, the first time the script is enabled: the mission is set up.
    void start() override;
    // Every frame while enabled: a new press on a lifeboat rescues it.
    void update() override;

    void TopView();
    void SideView();
    void CamRotate();

    engine::ObjectRef Cam1, Cam2, Cam3;                       // camera rigs of the rescue views
    engine::ObjectRef Cav1, Cav2, Cav3;                       // their button panels
    engine::ObjectRef valdora;                                // the liner
    engine::ObjectRef rescueboat;                             // inactive until the mission starts
    engine::ObjectRef Cav1orginal, Cav2orginal, Cav3orginal;  // sinking-phase panels to hide
    engine::LayerMask Maskedlayers;                           // what a tap can hit

private:
    void show(std::size_t pair);

    engine::Camera::Ray ray{engine::Vec3(0.0f), engine::Vec3(0.0f)};
    std::optional<engine::RaycastHit> hit;
};

}  // namespace valdora
