#pragma once
#include "engine/world/script.h"

namespace valdora {

// Something that reached the sea fading from sight in small steps at random intervals,
// through its own copy of its material's "_Transparency" (1 is gone), and optionally
// removed when it has.
class FadeOut : public engine::Script {
public:
    const char* typeName() const override { return "FadeOut"; }
    void describe(engine::Fields& f) override;

    void awake() override;
    void fixedUpdate() override;
    // The sea surface starts the fade.
    void onTriggerEnter(engine::GameObject& other) override;

    float cutOffValue = 0.0f;   // the material's transparency now; 1 or more ends the fade
    float Randomno = 0.0f;      // step-clock threshold of the next fade step
    float timmer = 0.0f;        // step clock, 0.01 per physics step
    float StopAmount = 0.0f;    // fade steps happen only while cutOffValue is above this
    float DissaperRate = 0.0f;  // added to cutOffValue at each fade step
    bool DestroyOB = false;     // remove the object when the fade ends
    bool onoff = false;         // fading; cleared on creation whatever the level data says

private:
    void show();
    bool warnedNoRenderer_ = false;
};

}  // namespace valdora
