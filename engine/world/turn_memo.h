#pragma once
#include <cstring>

#include "engine/base/math.h"
#include "engine/world/game_object.h"

namespace engine {

// A script that turns its object step after step mostly turns it by the angle of the step
// before (a steady rate at the fixed step, or no turn at all), and the sine and cosine behind
// the turn cost more than the turn itself. This keeps the last turn and works it out again
// only when the angle or the axis differs, bit for bit, so the object ends exactly where
// GameObject::rotateOwn(axis, degrees) would put it.
class TurnMemo {
public:
    void rotateOwn(GameObject& object, const Vec3& axis, float degrees) {
        if (!known_ || std::memcmp(&degrees, &degrees_, sizeof degrees) != 0 ||
            std::memcmp(&axis, &axis_, sizeof axis) != 0) {
            turn_ = angleAxisDegrees(degrees, axis);
            degrees_ = degrees;
            axis_ = axis;
            known_ = true;
        }
        object.rotateOwn(turn_);
    }

private:
    Quat turn_{1, 0, 0, 0};
    Vec3 axis_{0.0f};
    float degrees_ = 0.0f;
    bool known_ = false;
};

}  // namespace engine
