#pragma once
#include <vector>

#include "engine/base/math.h"
#include "engine/world/component.h"
#include "engine/world/ticking.h"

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
//
// A plain clip writes the local placement outright, so on an object that scripts also move
// it would undo their work every frame. An `additive` clip plays as though on a child of
// the object: each frame it adds the change of its keys since the frame before (turns in
// the object's own axes; moves in those axes as they stand without the clip's own turn),
// so the scripts' displacements and turns and the clip's all show. Only the differences
// between keys count: the first key stands for the placement the clip finds.
class Animation : public Component, public Ticking {
public:
    const char* typeName() const override { return "Animation"; }
    void describe(Fields& fields) override;
    void tick(float dt) override;

    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Vec3> rotations;
    bool loop = false;
    bool additive = false;

    // Game seconds played since the clip last started.
    double elapsed() const { return elapsed_; }

private:
    void onLiveChanged(bool live) override;
    // Keys that cannot be played are reported once, with the object's path, and left alone.
    bool playable();
    void apply();
    // The keys' placement at `elapsed_`; false when nothing can play.
    bool sample(Vec3& position, Quat& rotation);

    double elapsed_ = 0.0;
    // What an additive clip last added up to, to take the next frame's change from.
    Vec3 lastPosition_{0.0f};
    Quat lastRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    bool sampled_ = false;
    bool reported_ = false;
};

}  // namespace engine
