/*
 * Sets up the rescue scene once, then turns presses into rescues. start() swaps the ships and
 * hides the old panels before choosing the first view, and the view handlers go through show() to
 * the shared showViewPair(). update() casts a ray from the main camera through the pointer and
 * counts a tagged hit in Countdown's class-wide values.
 */
#include "rescue/RESCUEmission.h"

#include "engine/physics/collider.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/input.h"
#include "menus/vocabulary.h"
#include "rescue/Countdown.h"
#include "rescue/ViewPairs.h"

namespace valdora {

void RESCUEmission::describe(engine::Fields& f) {
    f.field("Cam1", Cam1);
    f.field("Cam2", Cam2);
    f.field("Cam3", Cam3);
    f.field("Cav1", Cav1);
    f.field("Cav2", Cav2);
    f.field("Cav3", Cav3);
    f.field("valdora", valdora);
    f.field("rescueboat", rescueboat);
    f.field("Cav1orginal", Cav1orginal);
    f.field("Cav2orginal", Cav2orginal);
    f.field("Cav3orginal", Cav3orginal);
    f.field("Maskedlayers", Maskedlayers);
    f.handler("TopView", [this] { TopView(); });
    f.handler("SideView", [this] { SideView(); });
    f.handler("CamRotate", [this] { CamRotate(); });
}

void RESCUEmission::start() {
    // The sinking switched the ocean's collider off when the hull went under; the rescue
    // ship needs the sea back.
    setEnabled(object().getComponent<engine::Collider>(), true);
    // Ends a sinking timeline that a skip left running.
    setActive(valdora, false);
    setActive(rescueboat, true);
    // Hidden before TopView() so that a panel shared with the first rescue view is switched back
    // on.
    setActive(Cav1orginal, false);
    setActive(Cav2orginal, false);
    setActive(Cav3orginal, false);
    TopView();
}

void RESCUEmission::update() {
    // Only the frame in which a press begins counts, so holding the pointer down rescues one boat
    // at most.
    if (!input().pointerWentDown()) return;
    engine::Camera* camera = mainCamera();
    if (!camera) return;
    ray = camera->screenPointToRay(input().pointerPosition(), app().config().screenSize);
    hit = raycast(ray.origin, ray.direction, Maskedlayers);
    // The mask may let other objects be hit; the tag decides what counts as a boat, and a hit
    // without an object is ignored.
    if (!hit || !hit->object || hit->object->tag() != tags::AntHome) return;
    Countdown::statics(app()).Lifeboatrescues += 1.0f;
    destroy(hit->object);
}

void RESCUEmission::TopView() { show(0); }
void RESCUEmission::SideView() { show(1); }
void RESCUEmission::CamRotate() { show(2); }

void RESCUEmission::show(std::size_t pair) {
    const ViewPair pairs[] = {{Cam1, Cav1}, {Cam2, Cav2}, {Cam3, Cav3}};
    showViewPair(pairs, pair);
}

}  // namespace valdora
