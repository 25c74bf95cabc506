#pragma once
#include "engine/world/ref.h"
#include "engine/world/script.h"

namespace valdora {

// Switches four objects on one after another at set intervals and can finally switch a fifth
// one off: spark lights, the stern's effects, any staged reveal the level data wants.
class EnableTimer : public engine::Script {
public:
    const char* typeName() const override { return "EnableTimer"; }
    void describe(engine::Fields& f) override;

    // With OnAWAKE a run begins here, even on a disabled script.
    void awake() override;

    // Starts a run of Timer; for on-screen controls, animations and the sinking timeline.
    void Manuallights();
    // One switching run. Each start is a run of its own: two started close together run side
    // by side, each switching the objects again.
    engine::Sequence Timer();

    engine::ObjectRef enablesomething1, enablesomething2, enablesomething3, enablesomething4;
    engine::ObjectRef Disableomething;  // switched off at the end when DisableZone is set
    bool DisableZone = false;
    bool OnAWAKE = false;   // begin a run when the object first becomes active
    float timerEN1 = 0.0f;  // game seconds before enablesomething1
    float timerEN2 = 0.0f;  // from enablesomething1 to enablesomething2
    float timerEN3 = 0.0f;  // from enablesomething2 to enablesomething3
    float timerEN4 = 0.0f;  // from enablesomething3 to enablesomething4, and again to the end
};

}  // namespace valdora
