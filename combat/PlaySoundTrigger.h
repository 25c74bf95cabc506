#pragma once
#include <vector>

#include "engine/base/asset_refs.h"
#include "engine/world/script.h"

namespace valdora {

// The impact sound of a falling thing: once on an iceberg (which also takes its collider
// away), on the ground only when it is a nuke, and on the object named "AAA" every time.
class PlaySoundTrigger : public engine::Script {
public:
    const char* typeName() const override { return "PlaySoundTrigger"; }
    void describe(engine::Fields& f) override;

    void onCollisionEnter(engine::GameObject& other) override;

    std::vector<engine::ClipRef> playsoundclip;  // impact sounds, one drawn at random
    bool Nuke = false;                           // also sound on the ground

private:
    void play();

    bool onoffsound = true;  // the iceberg sound has not played yet
};

}  // namespace valdora
