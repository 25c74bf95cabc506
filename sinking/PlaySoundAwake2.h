#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/script.h"

namespace valdora {

// Plays one random sound once, a set time after the script starts, then idles.
class PlaySoundAwake2 : public engine::Script {
public:
    const char* typeName() const override { return "PlaySoundAwake2"; }
    void describe(engine::Fields& f) override;

    // Counts Timers down; the sound plays once it passes zero.
    void update() override;

    float Volume = 1.0f;
    float Timers = 0.0f;                         // game seconds left until the sound; counts on below 0 afterwards
    std::vector<engine::ClipRef> playsoundclip;  // one drawn at random

private:
    bool onoff = true;  // the sound has not been played yet
};

}  // namespace valdora
