/*
 * Drives the camera views of the sailing phase and the hand-over to the rescue. The five view
 * handlers differ only in the index they pass to show(), which leaves a single camera rig and
 * button panel chosen. start() holds the rescue script back, and SKIP() releases it after trying
 * to put lifeboats at the liner's position.
 */
#include "rescue/EnableDissable.h"

#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "rescue/ViewPairs.h"

namespace valdora {

namespace {
constexpr const char* kRescueScript = "RESCUEmission";
}  // namespace

void EnableDissable::describe(engine::Fields& f) {
    f.field("Cam1", Cam1);
    f.field("Cam2", Cam2);
    f.field("Cam3", Cam3);
    f.field("Cam4", Cam4);
    f.field("Cam5", Cam5);
    f.field("Cav1", Cav1);
    f.field("Cav2", Cav2);
    f.field("Cav3", Cav3);
    f.field("Cav4", Cav4);
    f.field("Cav5", Cav5);
    f.field("LifeBoats", LifeBoats);
    f.field("RescueMission", RescueMission);
    f.field("ValdoraPos", ValdoraPos);
    f.handler("TopView", [this] { TopView(); });
    f.handler("SideView", [this] { SideView(); });
    f.handler("CamRotate", [this] { CamRotate(); });
    f.handler("CamClose", [this] { CamClose(); });
    f.handler("CamFlyBy", [this] { CamFlyBy(); });
    f.handler("SKIP", [this] { SKIP(); });
}

void EnableDissable::start() {
    setEnabled(object().componentByType(kRescueScript), false);
    TopView();
}

void EnableDissable::TopView() { show(0); }
void EnableDissable::SideView() { show(1); }
void EnableDissable::CamRotate() { show(2); }
void EnableDissable::CamClose() { show(3); }
void EnableDissable::CamFlyBy() { show(4); }

void EnableDissable::show(std::size_t pair) {
    // Array order fixes the index: show(2) selects Cam3 with Cav3.
    const ViewPair pairs[] = {{Cam1, Cav1}, {Cam2, Cav2}, {Cam3, Cav3}, {Cam4, Cav4}, {Cam5, Cav5}};
    showViewPair(pairs, pair);
}

void EnableDissable::SKIP() {
    engine::RigidBody* liner = ValdoraPos.get();
    // With both the liner and the list missing, control goes on to randomElement, which must
    // return null for an empty list because the spawn below dereferences liner.
    if (!liner && !LifeBoats.empty()) {
        app().warn("EnableDissable on " + object().path() + ": ValdoraPos is not set, no place for the lifeboats");
    } else if (const engine::TemplateRef* group =
                   randomElement(LifeBoats, "LifeBoats", "no lifeboats to put on the water")) {
        spawn(*group, liner->object().position(), liner->object().rotation());
    }
    // Outside the branches above, so the rescue starts even when no boats were spawned.
    if (engine::GameObject* ocean = RescueMission.get()) setEnabled(ocean->componentByType(kRescueScript), true);
}

}  // namespace valdora
