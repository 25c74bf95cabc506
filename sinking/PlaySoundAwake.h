#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/script.h"

namespace valdora {

// Plays one random sound, and optionally a second one with it, when it starts: the voice of an
// object that appears in the scene.
class PlaySoundAwake : public engine::Script {
public:
    const char* typeName() const override { return "PlaySoundAwake"; }
    void describe(engine::Fields& f) override;

    // The first sound, and with SecondSound the second, played here.
    void start() override;

    float Volume = 1.0f;                          // of both sounds
    std::vector<engine::ClipRef> playsoundclip;   // the first sound, one drawn at random
    std::vector<engine::ClipRef> playsoundclip2;  // the second sound, one drawn at random
    bool SecondSound = false;                     // also play the second sound

private:
    void playOneOf(const std::vector<engine::ClipRef>& clips, const char* field);
};

}  // namespace valdora
