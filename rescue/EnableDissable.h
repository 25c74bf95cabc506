#pragma once
#include <cstddef>
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace engine {
class RigidBody;
}

namespace valdora {

// The five views of the sailing and sinking phase, one active at a time, and the skip
// straight to the rescue mission. Sits on the ocean object beside RESCUEmission.
class EnableDissable : public engine::Script {
public:
    const char* typeName() const override { return "EnableDissable"; }
    void describe(engine::Fields& f) override;

    // Once, when the scene starts: the rescue waits for the sinking (or SKIP); top view.
    void start() override;

    void TopView();
    void SideView();
    void CamRotate();
    void CamClose();
    void CamFlyBy();
    // Puts a group of lifeboats on the water where the liner is and starts the rescue.
    void SKIP();

    engine::ObjectRef Cam1, Cam2, Cam3, Cam4, Cam5;      // camera rigs
    engine::ObjectRef Cav1, Cav2, Cav3, Cav4, Cav5;      // their button panels
    std::vector<engine::TemplateRef> LifeBoats;          // groups of on-water lifeboats
    engine::ObjectRef RescueMission;                     // carries RESCUEmission
    engine::ComponentRef<engine::RigidBody> ValdoraPos;  // the liner's body

private:
    void show(std::size_t pair);
};

}  // namespace valdora
