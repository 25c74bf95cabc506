#pragma once
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/scene.h"

namespace engine {

// Keyframed motion of an object as level data: key times in seconds, and for each key a local
// position and/or a local rotation (Euler degrees). A channel left empty is not animated; a
// filled one holds one key per time. Values between keys are linear; rotations interpolate
// their Euler angles, so a key pair 0 -> 360 is a full turn, not none.
//
// The clip plays from its start every time the component becomes live (enabled on an active
// object) and advances by the frame's game time; level data usually leaves it disabled and
// the sinking timeline enables it. Without `loop` the last key is held once reached; with it
// the clip wraps at its last key time.
class Animation : public Component, public Ticking {
public:
    const char* typeName() const override { return "Animation"; }
    void describe(Fields& fields) override;
    void tick(float dt) override;

    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Vec3> rotations;
    bool loop = false;

    // Game seconds played since the clip last started.
    double elapsed() const { return elapsed_; }

private:
    void onLiveChanged(bool live) override;
    // Keys that cannot be played are reported once, with the object's path, and left alone.
    bool playable();
    void apply();

    double elapsed_ = 0.0;
    bool reported_ = false;
};

}  // namespace engine
