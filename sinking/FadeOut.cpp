#include "sinking/FadeOut.h"

#include "engine/world/application.h"
#include "engine/world/fields.h"
#include "engine/world/game_object.h"
#include "engine/world/renderer.h"
#include "menus/vocabulary.h"

namespace valdora {

namespace {
// The step clock counts physics steps, not game time: a fade step every 11 to 16 steps.
constexpr float kClockPerStep = 0.01f;
constexpr float kThresholdLow = 0.1f;
constexpr float kThresholdHigh = 0.15f;
constexpr float kGone = 1.0f;
}  // namespace

void FadeOut::describe(engine::Fields& f) {
    f.field("cutOffValue", cutOffValue);
    f.field("Randomno", Randomno);
    f.field("timmer", timmer);
    f.field("StopAmount", StopAmount);
    f.field("DissaperRate", DissaperRate);
    f.field("DestroyOB", DestroyOB);
    f.field("onoff", onoff);
}

void FadeOut::awake() {
    onoff = false;
    show();
    Randomno = randomRange(kThresholdLow, kThresholdHigh);
}

void FadeOut::onTriggerEnter(engine::GameObject& other) {
    if (other.tag() == tags::SeaSurface) onoff = true;
}

void FadeOut::fixedUpdate() {
    if (!onoff) return;
    timmer += kClockPerStep;
    if (timmer <= Randomno) return;
    // At or below StopAmount the fade stalls, still fading, until a rate takes it back up.
    if (cutOffValue > StopAmount) {
        Randomno = randomRange(kThresholdLow, kThresholdHigh);
        cutOffValue += DissaperRate;
        show();
        if (cutOffValue >= kGone) {
            onoff = false;
            if (DestroyOB) destroy(&object());
        }
    }
    timmer = 0.0f;
}

void FadeOut::show() {
    if (auto* look = object().getComponent<engine::MeshRenderer>()) {
        look->setMaterialFloat(material::Transparency, cutOffValue);
    } else if (!warnedNoRenderer_) {
        warnedNoRenderer_ = true;
        app().warn("FadeOut on " + object().path() + ": no MeshRenderer, so nothing is seen to fade");
    }
}

}  // namespace valdora
