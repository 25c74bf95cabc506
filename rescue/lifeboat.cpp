#include "rescue/lifeboat.h"

#include <algorithm>
#include <cstddef>

#include "engine/physics/rigid_body.h"
#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
constexpr double kSettleSeconds = 10.0;  // afloat this long before the height and trim are locked
constexpr float kReplaceDelay = 0.05f;   // a lowered boat lingers this long after its copy
constexpr float kTurnKick = 2.0f;
constexpr float kTurnDecay = 0.005f;  // per physics step, whatever the step length
const engine::Vec3 kDown{0.0f, -1.0f, 0.0f};
}  // namespace

void lifeboat::describe(engine::Fields& f) {
    f.field("lifeboataway", lifeboataway);
    f.field("Boat", Boat);
    f.field("Speed2", Speed2);
    f.field("TurnS", TurnS);
    f.field("lifeboatdeploy", lifeboatdeploy);
    f.field("OnWater", OnWater);
    f.field("LBoriginal", LBoriginal);
    f.field("Neg", Neg);
    f.field("Pos", Pos);
}

void lifeboat::start() {
    if (OnWater) startSequence(LightFilck());
}

engine::Sequence lifeboat::LightFilck() {
    co_await wait(kSettleSeconds);
    // Its height and trim stay put; it may still turn and drift. Nothing in this sea rights a
    // boat, so one rolled by a funnel coming down on it would lie rolled for good, a gunwale
    // under water and touching the sea's bodies on every step.
    if (auto* body = object().getComponent<engine::RigidBody>())
        body->setConstraints(
            engine::RigidBody::Constraints{.freezePositionY = true, .freezeRotationX = true, .freezeRotationZ = true});
}

void lifeboat::onTriggerEnter(engine::GameObject& other) {
    if (LBoriginal && other.tag() == tags::LifeBoat) destroy(&object());

    if (lifeboatdeploy && other.tag() == tags::SeaSurface && onoff) {
        onoff = false;
        if (const engine::TemplateRef* boat =
                randomElement(lifeboataway, "lifeboataway", "no boat to put on the water"))
            spawn(*boat, object().position(), object().rotation());
        destroy(&object(), kReplaceDelay);
    }

    if (OnWater && other.tag() == tags::AntHome) {
        if (Neg) TurnS = kTurnKick;
        if (Pos) TurnS = -kTurnKick;
    }
}

void lifeboat::fixedUpdate() {
    if (!OnWater) return;
    if (Neg) TurnS = std::max(TurnS - kTurnDecay, 0.0f);
    if (Pos) TurnS = std::min(TurnS + kTurnDecay, 0.0f);
    if (engine::RigidBody* body = Boat.get()) body->addRelativeForce({Speed2, 0.0f, 0.0f});
    turn_.rotateOwn(object(), kDown, TurnS * deltaTime());
}

}  // namespace valdora
